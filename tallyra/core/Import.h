#pragma once
// The two menu commands that work on whole data files: "Importer..." appends the records of
// another data file to the data file, "Exporter..." copies the data file.
//
// The import appends in place, as Mentiva does, and never replaces the data file: a record
// Mentiva appends at any moment stays where it is. First the source is read whole and every record
// checked, into a nameless scratch file; then the data file is checked (a regular file, current
// format, ending after a whole record) and the checked records are appended with ONE write to the
// data file opened with O_APPEND. Mentiva takes no lock; a record it appends with one write lands
// wholly before or wholly after the imported ones, never inside them. The write runs in a child
// process (platform::AppendInOneWrite), so even killing the import with SIGKILL leaves either all
// the imported records or none.
//
// A failed import leaves the data file as it was: a refused or unreadable source stops before
// the data file is touched, and a short write (disk full, file-size limit) is cut back to the old
// end, provided nothing was appended after it in the meantime. If something was, those bytes are
// left as they are (removing them would take the other program's record along) and the import
// reports the failure.

#include <string>

namespace tallyra {

enum class [[nodiscard]] ImportResult{
    Ok,
    NoDataFile,       // no data file path: nothing appended (an old source is still converted)
    SourceUnreadable, // the chosen file cannot be opened or read
    SourceTooNew,     // "Version du fichier de données incorrecte ou fichier endommagé !"
    SourceDamaged,    // not a regular file, a record cut short (its last line end included), a line
                      // too long, LastQuestionIndex outside 0..400, or an old file that is not one
    DataTooNew,       // the data file itself was written by a newer program
    DataDamaged,      // the data file is no regular file, or cannot be read as a data file
    WriteFailed,      // the records could not be appended (disk full, no permission)
};

// Appends the records of sourcePath to the data file at dataPath; an old-format source is first
// converted on disk, and so is an old-format data file. imported, when given, receives the number
// of records appended.
ImportResult ImportDataFile(const std::string& dataPath, const std::string& sourcePath,
                            int* imported = nullptr);

enum class [[nodiscard]] CopyResult{Ok, NoDataFile, WriteFailed};

// Copies the data file to target, replacing target atomically; a data path that is no regular
// file counts as no data file.
CopyResult CopyDataFile(const std::string& dataPath, const std::string& target);

} // namespace tallyra
