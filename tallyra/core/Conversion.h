#pragma once
// Upgrade of a data file written by an old version (6-line records without flags or questions)
// to the current format, in place, keeping the original beside it.

#include <string>

namespace tallyra {

enum class [[nodiscard]] ConversionResult{
    Converted,
    NotOld,      // the version line reads as the current format: nothing to do
    Damaged,     // not an old data file (see below): left byte for byte as it was
    Unreadable,  // missing, or a read error
    WriteFailed, // the new file or the backup could not be written
};

// Rewrites the file at path into the current format: the version line "1.4", then each old
// record with four empty flag lines, LastQuestionIndex 0 and one empty question entry.
//
// Only a file that really is an old data file is converted: a regular file whose version line
// reads as 1199 or less (ended by LF, no control bytes), and whose lines after it form complete
// 6-line old records, each line ended by LF, none holding a CR other than before its LF, the type
// and score lines holding a number. Anything else (line ends other than LF or CR LF, a byte-order
// mark, a current file cut or padded, zeros) is Damaged: reading it as old would turn its records
// into garbage.
//
// The new file is written beside the old one and renamed over it, so a failure at any point leaves
// the old file untouched. The original is kept as "<name>.old" in the same folder (".old.2",
// ".old.3"... when that name is taken, unless it already names the original itself, as a
// conversion killed before its rename leaves it), linked rather than copied where the filesystem
// allows;
// *backup, when given, receives its path. An empty file holds nothing to convert: NotOld.
ConversionResult ConvertOldDataFile(const std::string& path, std::string* backup = nullptr);

} // namespace tallyra
