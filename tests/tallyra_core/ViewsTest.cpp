// What the window shows: arrangements, scores and colours, the tree and counts of a load, the
// rows of a node and the record behind a row.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/Results.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace tallyra {
namespace {

using test::DataText;
using test::MakeRecord;

// Across every sort order, the graph flag is set exactly where the second column shows the score.
// Six orders have it, and orders outside the range (12 and -1) give null.
TEST(Arrangement, GraphMarkIsExactlyTheArrangementsWithTheScoreInColumnTwo) {
  int graphs = 0;
  for (int order = 0; order < kSortOrderCount; ++order) {
    const Arrangement* a = ArrangementOf(order);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->graph, a->column2 == Field::Score) << order;
    graphs += a->graph;
  }
  EXPECT_EQ(graphs, 6);
  EXPECT_EQ(ArrangementOf(12), nullptr);
  EXPECT_EQ(ArrangementOf(-1), nullptr);
  EXPECT_EQ(ColumnHeader(Field::Score, ScoreUnit::OutOf20), "Note /20");
  // The percent header has two blanks, so it is as wide as "Note /20".
  EXPECT_EQ(ColumnHeader(Field::Score, ScoreUnit::Percent), "Note  %");
  EXPECT_EQ(ColumnHeader(Field::TakenAt, ScoreUnit::Percent), "Date");
}

TEST(Arrangement, ScoresAndColours) {
  const struct {
    int percent;
    ScoreUnit unit;
    const char* shown;
    RowColour colour;
  } cases[] = {
      {79, ScoreUnit::OutOf20, "15", RowColour::Orange},
      {75, ScoreUnit::OutOf20, "15", RowColour::Orange},
      {80, ScoreUnit::OutOf20, "16", RowColour::Green},
      {50, ScoreUnit::OutOf20, "10", RowColour::Red},
      {51, ScoreUnit::Percent, "51", RowColour::Orange},
      {100, ScoreUnit::Percent, "100", RowColour::Green},
      {0, ScoreUnit::OutOf20, "0", RowColour::Red},
  };
  // 79% shows as "15" out of 20, truncated rather than rounded. In the cases here, 0 and 50 are
  // red, 51 and 75 are orange, and 80 and above are green.
  for (const auto& c : cases) {
    const std::string shown = DisplayScore(c.percent, c.unit);
    EXPECT_EQ(shown, c.shown) << c.percent;
    // The colour comes from the percent read back from the shown text, so 79% shown as 15 takes
    // the colour of 75%.
    EXPECT_EQ(ColourOfPercent(PercentOf(shown, c.unit)), c.colour) << c.percent;
  }
  EXPECT_EQ(RgbOf(RowColour::Orange), (Rgb{192, 140, 0}));
  // DateOnly keeps the text up to the first blank. Text with no blank comes back whole.
  EXPECT_EQ(DateOnly("12/05/2004 14:30:00"), "12/05/2004");
  EXPECT_EQ(DateOnly("sansblanc"), "sansblanc");
}

class ViewsTest : public ::testing::Test {
 protected:
  void Write(const std::vector<ResultRecord>& records) {
    // Each call replaces the whole data file with these records.
    test::WriteFile(path_, DataText(records));
  }
  // The tree as "first>second" texts in creation order.
  std::vector<std::string> Pairs(const LoadOutcome& load) {
    std::vector<std::string> pairs;
    for (const TreeNode& node : load.tree.Nodes()) {
      // Nodes() gives creation order. Second-level nodes are marked with a leading ">" so each
      // parent's children can be read in sequence.
      pairs.push_back(node.IsFirstLevel() ? node.text : ">" + node.text);
    }
    return pairs;
  }

  test_support::TempFolder dir_;
  std::string path_ = dir_.File("mt.dat");
};

TEST(ResultTree, ValuesKeepTheirNumbersAsTheTableGrows) {
  // Enough values to grow the value table several times, each met again in another case and
  // with blanks once all are in.
  ResultTree tree;
  constexpr int kValues = 3000;
  for (int i = 0; i < kValues; ++i) {
    // Ids are handed out from 0 in first-seen order. 3000 values make the table grow several
    // times, and each id must survive every growth.
    ASSERT_EQ(tree.Intern("\xC9l\xE8ve " + std::to_string(i)), i);
  }
  EXPECT_EQ(tree.ValueCount(), kValues);
  for (int i = 0; i < kValues; ++i) {
    // The same names with blanks around them and their accented letters in the other case get
    // their old ids back, so no new value is added.
    ASSERT_EQ(tree.Intern(" \xE9L\xC8VE " + std::to_string(i) + "  "), i);
  }
  EXPECT_EQ(tree.ValueCount(), kValues);
  // The empty text is a value of its own and gets the next id. Blanks alone trim to the same empty
  // value.
  EXPECT_EQ(tree.Intern(""), kValues);
  EXPECT_EQ(tree.Intern("  "), kValues);

  for (int i = 0; i < kValues; i += 7) {
    // Each pair makes a parent node and a child node, so pair k has its parent at 2k and its child
    // at 2k + 1.
    tree.AddTreePair("\xC9l\xE8ve " + std::to_string(i), "Calcul");
  }
  // 700 is the 100th pair (700 / 7), so its parent is node 200 and its child is node 201. 701 was
  // interned but never paired, and 30000 was never interned, so both give -1.
  EXPECT_EQ(tree.FindFirstLevel("\xE9L\xC8VE 700"), 200);
  EXPECT_EQ(tree.FindSecondLevel(200, "CALCUL "), 201);
  EXPECT_EQ(tree.FindFirstLevel("\xC9l\xE8ve 701"), -1);
  EXPECT_EQ(tree.FindFirstLevel("\xC9l\xE8ve 30000"), -1);
}

TEST(ResultTree, ChildrenInCreationOrderUnderInterleavedParents) {
  ResultTree tree;
  tree.AddTreePair("A", "x");
  tree.AddTreePair("B", "y");
  // "a " merges into A and adds child z as node 4. A>X then matches the existing A>x, so no node
  // is made. B>x becomes node 5.
  tree.AddTreePair("a ", "z");
  tree.AddTreePair("A", "X");
  tree.AddTreePair("B", "x");
  // A, A>x, B, B>y, A>z, B>x
  EXPECT_EQ(tree.Children(0), (std::vector<int>{1, 4}));
  EXPECT_EQ(tree.Children(2), (std::vector<int>{3, 5}));
  EXPECT_TRUE(tree.Children(1).empty());
  EXPECT_TRUE(tree.Children(6).empty());
  EXPECT_TRUE(tree.Children(-1).empty());
  // A second-level node is no parent, whatever value is asked under it.
  EXPECT_EQ(tree.FindSecondLevel(2, "x"), 5);
  // Node 1 is second level and node 3 is second level, so neither finds children; node 2 (B) does
  // find x.
  EXPECT_EQ(tree.FindSecondLevel(1, "x"), -1);
  EXPECT_EQ(tree.FindSecondLevel(3, "y"), -1);
}

TEST_F(ViewsTest, FileOfManyReadBuffersLoadsLikeAShortOne) {
  // Question texts long enough that the file spans several of the reader's buffers, records and
  // lines crossing their ends, and a last record still being written.
  std::vector<ResultRecord> records;
  // Each record has 8 questions with texts of 2000 + i bytes, which takes the file past 3 MiB.
  // Half of one more record is appended to stand for a record still being written.
  for (int i = 0; i < 240; ++i) {
    ResultRecord record =
        MakeRecord("\xC9l\xE8ve " + std::to_string(i % 13), "Quiz " + std::to_string(i % 7),
                   i % 101, "12/05/2004 14:30:00", 8);
    for (QuestionEntry& entry : record.Questions) entry.QuestionText.assign(2000 + i, 'q');
    records.push_back(record);
  }
  const std::string late = test::RecordText(MakeRecord("Retardataire", "Quiz 0", 50));
  const std::string text = DataText(records) + late.substr(0, late.size() / 2);
  ASSERT_GT(text.size(), std::size_t{3} << 20);
  test::WriteFile(path_, text);

  // The nodes a short file of the same records gives, in creation order.
  std::vector<std::string> expected;
  // The expected nodes come from the first appearance of each student and of each student-and-quiz
  // pair, in file order.
  std::set<std::string> seen;
  for (const ResultRecord& r : records) {
    if (seen.insert(r.StudentName).second) expected.push_back(r.StudentName);
    if (seen.insert(r.StudentName + ">" + r.QuizName).second) expected.push_back(">" + r.QuizName);
  }
  const LoadOutcome load = LoadResults(path_, 0, ScoreUnit::Percent);
  ASSERT_EQ(load.status, LoadStatus::Ok);
  EXPECT_EQ(load.students, 13);
  EXPECT_EQ(load.quizzes, 7);
  EXPECT_EQ(Pairs(load), expected);

  // Élève 5 and Quiz 1 meet at i = 57, 148 and 239, the last one past the third MiB.
  const std::vector<std::string> scores{"57", "47", "37"};
  const NodeRows rows = ResultRows(path_, 0, ScoreUnit::Percent, "\xC9l\xE8ve 5", "Quiz 1");
  ASSERT_EQ(rows.rows.size(), scores.size());
  for (std::size_t r = 0; r < scores.size(); ++r) EXPECT_EQ(rows.rows[r].column2, scores[r]);

  ResultRecord found;
  // The key is given in order 0: student, quiz, date, then the score as shown. The record found is
  // i = 239, so its last question text is 2239 bytes long.
  ASSERT_TRUE(FindResult(path_, 0, ScoreUnit::Percent,
                         {"\xC9l\xE8ve 5", "Quiz 1", "12/05/2004 14:30:00", "37"}, found));
  ASSERT_EQ(found.Questions.size(), 8u);
  EXPECT_EQ(found.Questions[7].QuestionText.size(), 2000u + 239);
}

TEST_F(ViewsTest, NamesDifferingInCaseMergeAndTheFirstKeepsItsCase) {
  Write({MakeRecord("Dupont", "Calcul", 75), MakeRecord("DUPONT ", "calcul", 40),
         MakeRecord("Durand", "", 90), MakeRecord("dupont", "Lecture", 60)});
  const LoadOutcome load = LoadResults(path_, 0, ScoreUnit::OutOf20);
  ASSERT_EQ(load.status, LoadStatus::Ok);
  EXPECT_EQ(load.students, 2);
  // An empty quiz name is a quiz of its own. It shows in the tree as a single blank.
  EXPECT_EQ(load.quizzes, 3); // Calcul, "", Lecture
  EXPECT_EQ(Pairs(load),
            (std::vector<std::string>{"Dupont", ">Calcul", "Durand", "> ", ">Lecture"}));
  EXPECT_EQ(StatusBarText(load.students, load.quizzes),
            "2 \xE9l\xE8ve(s) - 3 questionnaire(s) effectu\xE9(s).");

  // The node is found regardless of case. 75% shows as 15 (orange) and 40% as 8 (red). Order 0
  // puts the score in column two, so the graph is enabled.
  const NodeRows rows = ResultRows(path_, 0, ScoreUnit::OutOf20, "DUPONT", "CALCUL");
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].column2, "15");
  EXPECT_EQ(rows.rows[0].colour, RowColour::Orange);
  EXPECT_EQ(rows.rows[1].column2, "8");
  EXPECT_EQ(rows.rows[1].colour, RowColour::Red);
  EXPECT_TRUE(rows.graphEnabled);
  EXPECT_EQ(ResultRows(path_, 0, ScoreUnit::OutOf20, "Durand", " ").rows.size(), 1u);
}

TEST_F(ViewsTest, EachArrangementGroupsByItsLevels) {
  Write({MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00"),
         MakeRecord("Durand", "Calcul", 80, "12/05/2004 15:00:00")});
  // Order 9 groups by the date part of TakenAt, then by student. Order 6 groups by the score shown
  // in the asked unit, then by student.
  EXPECT_EQ(Pairs(LoadResults(path_, 9, ScoreUnit::OutOf20)),
            (std::vector<std::string>{"12/05/2004", ">Dupont", ">Durand"}));
  EXPECT_EQ(Pairs(LoadResults(path_, 6, ScoreUnit::Percent)),
            (std::vector<std::string>{"75", ">Dupont", "80", ">Durand"}));

  // Order 11 groups by date, then by the score out of 20 (80% shows as "16"). Its rows show
  // student and quiz, with no colour and no graph, since column two is not the score.
  const NodeRows byDate = ResultRows(path_, 11, ScoreUnit::OutOf20, "12/05/2004", "16");
  ASSERT_EQ(byDate.rows.size(), 1u);
  EXPECT_EQ(byDate.rows[0].column1, "Durand");
  EXPECT_EQ(byDate.rows[0].column2, "Calcul");
  EXPECT_EQ(byDate.rows[0].colour, RowColour::None);
  EXPECT_FALSE(byDate.graphEnabled);
}

TEST_F(ViewsTest, FirstLevelNodeHasNoRowsAndRowsByNodeMatchesEachClick) {
  Write({MakeRecord("Dupont", "Calcul", 75), MakeRecord("Durand", "Calcul", 80),
         MakeRecord("Dupont", "Lecture", 30), MakeRecord("DUPONT", "calcul", 100)});
  const LoadOutcome load = LoadResults(path_, 0, ScoreUnit::Percent);
  // Node 0 is a student: it lists no rows of its own, yet reports that records exist.
  const NodeRows first = ResultRowsOf(path_, 0, ScoreUnit::Percent, load.tree, 0);
  EXPECT_TRUE(first.rows.empty());
  EXPECT_TRUE(first.anyRecord);
  EXPECT_FALSE(first.graphEnabled);

  // RowsByNode must give, for each node in one call, the same rows in the same order as clicking
  // that node alone.
  const auto all = RowsByNode(path_, 0, ScoreUnit::Percent, load.tree);
  for (std::size_t i = 0; i < load.tree.Nodes().size(); ++i) {
    const NodeRows click =
        ResultRowsOf(path_, 0, ScoreUnit::Percent, load.tree, static_cast<int>(i));
    ASSERT_EQ(all[i].size(), click.rows.size()) << i;
    for (std::size_t r = 0; r < click.rows.size(); ++r) {
      EXPECT_EQ(all[i][r].column2, click.rows[r].column2);
    }
  }
  EXPECT_EQ(all[1].size(), 2u); // Dupont > Calcul: 75 and 100, in file order
}

TEST_F(ViewsTest, RecordBeingWrittenIsLeftOutUntilComplete) {
  const std::string whole =
      DataText({MakeRecord("Dupont", "Calcul", 75), MakeRecord("Durand", "Lecture", 80)});
  // Cutting 30 bytes leaves the second record incomplete. It adds no student and no nodes until
  // the file is whole again.
  test::WriteFile(path_, whole.substr(0, whole.size() - 30));
  LoadOutcome load = LoadResults(path_, 0, ScoreUnit::OutOf20);
  EXPECT_EQ(load.students, 1);
  EXPECT_EQ(load.tree.Nodes().size(), 2u);
  test::WriteFile(path_, whole);
  load = LoadResults(path_, 0, ScoreUnit::OutOf20);
  EXPECT_EQ(load.students, 2);
  EXPECT_EQ(load.tree.Nodes().size(), 4u);
}

TEST_F(ViewsTest, LoadFailuresLeaveTheFileAlone) {
  // An empty path, a missing file, and a "2.0" header each give their own status. A file that is
  // too new yields an empty tree and its bytes stay unchanged.
  EXPECT_EQ(LoadResults("", 0, ScoreUnit::OutOf20).status, LoadStatus::NoDataPath);
  EXPECT_EQ(LoadResults(path_, 0, ScoreUnit::OutOf20).status, LoadStatus::CannotOpen);
  test::WriteFile(path_, "2.0\r\n" + test::RecordText(MakeRecord("A", "B", 1)));
  const auto hash = test::FileHash(path_);
  const LoadOutcome tooNew = LoadResults(path_, 0, ScoreUnit::OutOf20);
  EXPECT_EQ(tooNew.status, LoadStatus::TooNew);
  EXPECT_TRUE(tooNew.tree.Nodes().empty());
  EXPECT_EQ(test::FileHash(path_), hash);
}

TEST_F(ViewsTest, ReloadingKeepsTheCounts) {
  Write({MakeRecord("Dupont", "Calcul", 75), MakeRecord("Durand", "Lecture", 80)});
  // Counts start afresh on each load instead of adding to the previous one.
  for (int i = 0; i < 3; ++i) {
    const LoadOutcome load = LoadResults(path_, 0, ScoreUnit::OutOf20);
    EXPECT_EQ(load.students, 2);
    EXPECT_EQ(load.quizzes, 2);
  }
}

TEST_F(ViewsTest, FindResultTakesTheFirstMatchWithItsQuestions) {
  ResultRecord first = MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00", 3);
  ResultRecord twin = MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00", 1);
  // The two Dupont records differ only in their number of questions, so the three found prove the
  // first match in file order wins.
  Write({MakeRecord("Autre", "Calcul", 75), first, twin});
  ResultRecord found;
  // Score, then date: found although the tree holds only the date part of TakenAt.
  ASSERT_TRUE(
      FindResult(path_, 8, ScoreUnit::OutOf20, {"15", "12/05/2004", " dupont ", "CALCUL"}, found));
  EXPECT_EQ(found.StudentName, "Dupont");
  EXPECT_EQ(found.Questions.size(), 3u);
  EXPECT_FALSE(
      FindResult(path_, 8, ScoreUnit::OutOf20, {"16", "12/05/2004", "Dupont", "Calcul"}, found));
}

} // namespace
} // namespace tallyra
