// Writes everything a data file shows and exports, for each of the 12 arrangements in both score
// units: the counts, the tree, the rows of every node as a click lists them and the four exports.
// Run with one build and then another, the two outputs compare byte for byte (cmp): an
// optimisation that changes what the user sees shows up there.
//
//   bench_tallyra_dump DATAFILE OUTFILE

#include "tallyra/core/Export.h"
#include "tallyra/core/Results.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_tallyra_dump DATAFILE OUTFILE\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string out;
  for (int order = 0; order < tallyra::kSortOrderCount; ++order) {
    for (const tallyra::ScoreUnit unit :
         {tallyra::ScoreUnit::OutOf20, tallyra::ScoreUnit::Percent}) {
      const tallyra::LoadOutcome load = tallyra::LoadResults(path, order, unit);
      out += "== arrangement " + std::to_string(order) + " unit " +
             std::to_string(static_cast<int>(unit)) + " status " +
             std::to_string(static_cast<int>(load.status)) + " " +
             tallyra::StatusBarText(load.students, load.quizzes) + "\n";
      const auto& nodes = load.tree.Nodes();
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        out += "node " + std::to_string(i) + " parent " + std::to_string(nodes[i].parent) + " [" +
               nodes[i].text + "]\n";
        const tallyra::NodeRows rows =
            tallyra::ResultRowsOf(path, order, unit, load.tree, static_cast<int>(i));
        out += " any " + std::to_string(rows.anyRecord) + " graph " +
               std::to_string(rows.graphEnabled) + "\n";
        for (const tallyra::ResultRow& row : rows.rows) {
          out += " [" + row.column1 + "] [" + row.column2 + "] " +
                 std::to_string(static_cast<int>(row.colour)) + "\n";
        }
      }
      for (const tallyra::ExportFormat format :
           {tallyra::ExportFormat::TxtTabbed, tallyra::ExportFormat::TxtAligned,
            tallyra::ExportFormat::Html, tallyra::ExportFormat::Csv}) {
        out += "-- export " + std::to_string(static_cast<int>(format)) + "\n";
        out += tallyra::ExportResults(path, order, unit, format);
        const std::string file = std::string(argv[2]) + ".export";
        std::string error;
        if (tallyra::ExportResultsTo(path, order, unit, format, file, &error)) {
          std::FILE* in = std::fopen(file.c_str(), "rb");
          std::string written;
          char buffer[65536];
          for (std::size_t n;
               in != nullptr && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            written.append(buffer, n);
          }
          if (in != nullptr) std::fclose(in);
          std::remove(file.c_str());
          out += written == tallyra::ExportResults(path, order, unit, format) ? "-- file same\n"
                                                                              : "-- file differs\n";
        } else {
          out += "-- file not written\n";
        }
      }
    }
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size()) return 1;
  return std::fclose(file) == 0 ? 0 : 1;
}
