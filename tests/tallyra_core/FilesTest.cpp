// Whole-file operations: conversion of old files, import and copy, and what a failure leaves.

#include "tallyra/core/Conversion.h"
#include "tallyra/core/Import.h"
#include "tallyra/core/RecordReader.h"
#include "tallyra/core/Results.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tallyra {
namespace {

using test::DataText;
using test::FileHash;
using test::MakeRecord;
using test::ReadFile;
using test::RecordText;
using test::WriteFile;

// An old-format file: version line "1.0", then two records of six lines each (name, a number,
// quiz, aux text, score and date-time). Numbers appear with and without a leading blank, and
// Durand's aux line is empty.
const char kOldFile[] =
    "1.0\r\n"
    "Dupont\r\n1\r\nCalcul\r\naux\r\n75\r\n12/05/2004 14:30:00\r\n"
    "Durand\r\n 0\r\nLecture\r\n\r\n 40\r\n13/05/2004 09:00:00\r\n";

// What the conversion makes of one old record: numbers in number form, four empty flag lines,
// index 0 and one empty entry.
std::string Converted(const std::string& name, const std::string& type, const std::string& quiz,
                      const std::string& aux, const std::string& score, const std::string& taken) {
  // The six header lines keep their values, with numbers passed already in the blank-led form the
  // conversion writes. Then come four empty lines, the index " 0", and kQuestionLines empty lines
  // for the single empty entry.
  std::string text = name + "\r\n" + type + "\r\n" + quiz + "\r\n" + aux + "\r\n" + score + "\r\n" +
                     taken + "\r\n\r\n\r\n\r\n\r\n 0\r\n";
  for (int i = 0; i < kQuestionLines; ++i) {
    text += "\r\n";
  }
  return text;
}

// Counts the records read as Ok with their entries skipped, or gives -1 when the file cannot be
// opened. Counting stops at the first status other than Ok, so a damaged record ends the count
// early.
int CountRecords(const std::string& path) {
  RecordReader reader;
  ResultRecord record;
  int count = 0;
  if (!reader.Open(path)) {
    return -1;
  }
  while (reader.Next(record, QuestionMode::Skip) == ReadStatus::Ok) {
    ++count;
  }
  return count;
}

// The path members are declared after dir_, so they are built once the temporary folder exists.
class FilesTest : public ::testing::Test {
 protected:
  test_support::TempFolder dir_;
  std::string data_ = dir_.File("mt.dat");
  std::string source_ = dir_.File("autre.dat");
};

TEST_F(FilesTest, OldFileIsRewrittenInPlaceWithTheOriginalKeptBeside) {
  WriteFile(source_, kOldFile);
  ::chmod(source_.c_str(), 0640);
  // The conversion keeps the original bytes under the name plus ".old" and rewrites the file as
  // version 1.4, giving each number a leading blank, as " 1" and " 75". The mode 0640 must survive
  // the rewrite.
  std::string backup;
  ASSERT_EQ(ConvertOldDataFile(source_, &backup), ConversionResult::Converted);
  EXPECT_EQ(backup, source_ + ".old");
  EXPECT_EQ(ReadFile(backup), kOldFile);
  EXPECT_EQ(ReadFile(source_),
            "1.4\r\n" + Converted("Dupont", " 1", "Calcul", "aux", " 75", "12/05/2004 14:30:00") +
                Converted("Durand", " 0", "Lecture", "", " 40", "13/05/2004 09:00:00"));
  struct stat st {};
  ::stat(source_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside the two.
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{"autre.dat", "autre.dat.old"}));
  // A file already in the current form is reported NotOld, and a missing one Unreadable.
  EXPECT_EQ(ConvertOldDataFile(source_), ConversionResult::NotOld);
  EXPECT_EQ(ConvertOldDataFile(dir_.File("absent.dat")), ConversionResult::Unreadable);
}

// Only what really is an old data file is converted; the rest is damaged and stays as it was,
// for the load and the import alike.
TEST_F(FilesTest, WhatIsNotAnOldDataFileIsLeftByteForByte) {
  // The old file with bare line feeds still converts. The cases below are each damaged: a cut
  // record, an unterminated last line, a type that is not a number, line ends of carriage returns
  // only, a byte order mark before the version line, and 3 << 20 = 3145728 zero bytes.
  std::string lfOnly = kOldFile;
  std::erase(lfOnly, '\r');
  ASSERT_EQ(ConvertOldDataFile((WriteFile(source_, lfOnly), source_)), ConversionResult::Converted);
  const std::string current =
      DataText({MakeRecord("Dupont", "Calcul", 75), MakeRecord("Durand", "Q", 5)});
  std::string crOnly = current;
  std::erase(crOnly, '\n');
  const std::string cases[] = {
      "Nom\r\nDupont\r\n 2\r\nCalcul",                          // cut inside a record
      "1.0\r\nDupont\r\n 1\r\nCalcul\r\naux\r\n 75\r\n12/05",   // last line unterminated
      "1.0\r\nDupont\r\nun\r\nCalcul\r\naux\r\n 75\r\nd t\r\n", // no number as type
      crOnly,
      "\xEF\xBB\xBF" + current,
      std::string(3 << 20, '\0'),
  };
  // The source holds a valid current file, so an import into data_ can fail only because of data_
  // itself.
  WriteFile(source_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  for (const std::string& bytes : cases) {
    WriteFile(data_, bytes);
    const auto hash = FileHash(data_);
    EXPECT_EQ(ConvertOldDataFile(data_), ConversionResult::Damaged) << bytes.substr(0, 20);
    EXPECT_EQ(LoadResults(data_, 0, ScoreUnit::OutOf20).status, LoadStatus::Damaged);
    EXPECT_EQ(ImportDataFile(data_, source_), ImportResult::DataDamaged);
    EXPECT_EQ(ImportDataFile(source_, data_), ImportResult::SourceDamaged);
    // Whatever was refused, the damaged file keeps its exact bytes.
    EXPECT_EQ(FileHash(data_), hash);
  }
  // Only the .old of the converted file stays beside the two data files; no temporary file
  // remains.
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{"autre.dat", "autre.dat.old", "mt.dat"}));
}

TEST_F(FilesTest, ImportCreatesTheDataFileAndTwiceDoublesTheRecords) {
  const std::string records = RecordText(MakeRecord("Dupont", "Calcul", 75, "d t", 2)) +
                              RecordText(MakeRecord("Durand", "Lecture", 40));
  WriteFile(source_, "1.4\r\n" + records);
  int count = 0;
  // With no data file present, the import creates it from the version line and the records, and
  // reports the two records through count.
  ASSERT_EQ(ImportDataFile(data_, source_, &count), ImportResult::Ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReadFile(data_), "1.4\r\n" + records);
  // A second import appends the same records again without another version line, and both Dupont
  // records then list under Dupont and Calcul.
  ASSERT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  EXPECT_EQ(ReadFile(data_), "1.4\r\n" + records + records);
  const LoadOutcome load = LoadResults(data_, 0, ScoreUnit::OutOf20);
  EXPECT_EQ(ResultRows(data_, 0, ScoreUnit::OutOf20, "Dupont", "Calcul").rows.size(), 2u);
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"autre.dat", "mt.dat"}));
}

TEST_F(FilesTest, ImportOfAnOldFileConvertsItOnDiskFirst) {
  WriteFile(data_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  WriteFile(source_, kOldFile);
  // The old source is converted on disk first, then its records are appended after Martin's.
  ASSERT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  const std::string converted =
      Converted("Dupont", " 1", "Calcul", "aux", " 75", "12/05/2004 14:30:00") +
      Converted("Durand", " 0", "Lecture", "", " 40", "13/05/2004 09:00:00");
  // The import writes the records in its own form: flags and the entry's score as numbers.
  ResultRecord dupont = MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00");
  ResultRecord durand = MakeRecord("Durand", "Lecture", 40, "13/05/2004 09:00:00");
  dupont.QuizType = 1;
  durand.AuxText.clear();
  dupont.Questions[0] = durand.Questions[0] = QuestionEntry{};
  EXPECT_EQ(ReadFile(source_), "1.4\r\n" + converted);
  EXPECT_EQ(ReadFile(data_), DataText({MakeRecord("Martin", "Calcul", 90), dupont, durand}));
}

TEST_F(FilesTest, RefusedImportsLeaveTheDataFileAsItWas) {
  WriteFile(data_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  const auto hash = FileHash(data_);
  const std::string good = RecordText(MakeRecord("Dupont", "Calcul", 75));
  // Each case is refused with the data file unchanged. Version 2.0 is too new, and a good record
  // followed by one missing its last 20 bytes is damaged. A record of 402 entries, whose index 401
  // is out of range, is damaged too.
  const struct {
    std::string source;
    ImportResult result;
  } cases[] = {
      {"2.0\r\n" + good, ImportResult::SourceTooNew},
      {"1.4\r\n" + good + good.substr(0, good.size() - 20), ImportResult::SourceDamaged},
      {"1.4\r\n" + good + RecordText(MakeRecord("Gros", "Q", 1, "d t", 402)),
       ImportResult::SourceDamaged},
  };
  for (const auto& c : cases) {
    WriteFile(source_, c.source);
    EXPECT_EQ(ImportDataFile(data_, source_), c.result);
    EXPECT_EQ(FileHash(data_), hash);
  }
  // A missing source gives SourceUnreadable.
  EXPECT_EQ(ImportDataFile(data_, dir_.File("absent.dat")), ImportResult::SourceUnreadable);
  EXPECT_EQ(FileHash(data_), hash);
  // A data file of a newer version is refused before anything is written, and keeps its text.
  WriteFile(data_, "2.0\r\n");
  WriteFile(source_, "1.4\r\n" + good);
  EXPECT_EQ(ImportDataFile(data_, source_), ImportResult::DataTooNew);
  EXPECT_EQ(ReadFile(data_), "2.0\r\n");
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"autre.dat", "mt.dat"}));
}

TEST_F(FilesTest, WithoutDataPathNothingIsAppendedButAnOldSourceIsConverted) {
  WriteFile(source_, kOldFile);
  // An empty data path appends nothing, but the old source is still converted, with its .old copy
  // beside it.
  EXPECT_EQ(ImportDataFile("", source_), ImportResult::NoDataFile);
  EXPECT_EQ(ReadFile(source_).substr(0, 5), "1.4\r\n");
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{"autre.dat", "autre.dat.old"}));
}

TEST_F(FilesTest, SourceCutOffHalfWayChangesNothing) {
  WriteFile(data_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  const auto hash = FileHash(data_);
  const std::string whole = DataText({MakeRecord("Dupont", "Calcul", 75, "d t", 20),
                                      MakeRecord("Durand", "Lecture", 40, "d t", 20)});
  // Only half of the source's bytes are kept, so its last record is incomplete, and none of its
  // records reach the data file.
  WriteFile(source_, whole.substr(0, whole.size() / 2));
  EXPECT_EQ(ImportDataFile(data_, source_), ImportResult::SourceDamaged);
  EXPECT_EQ(FileHash(data_), hash);
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"autre.dat", "mt.dat"}));
}

// The limit is first below the data file's size, then between the staged records' size and the
// size the data file would reach: the one write comes out short and is cut back.
TEST_F(FilesTest, DiskFullDuringImportChangesNothing) {
  // Each limit runs in a forked child so that RLIMIT_FSIZE binds only that process. The child
  // reports the import's result as its exit status, through _exit so that it leaves without
  // running the parent's exit handlers.
  std::vector<ResultRecord> existing(200, MakeRecord("Martin", "Calcul", 90, "d t", 5));
  WriteFile(data_, DataText(existing));
  WriteFile(source_,
            DataText(std::vector<ResultRecord>(50, MakeRecord("Dupont", "Calcul", 75, "d t", 5))));
  const auto hash = FileHash(data_);
  const off_t dataSize = static_cast<off_t>(ReadFile(data_).size());
  for (const off_t limit : {dataSize / 2, dataSize + 1000}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(RLIMIT_FSIZE, &small);
      ::_exit(static_cast<int>(ImportDataFile(data_, source_)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must end normally: writing past RLIMIT_FSIZE sends SIGXFSZ, whose default action
    // ends the process.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ImportResult::WriteFailed)) << limit;
    // Neither limit may change the data file's bytes or leave a file behind.
    EXPECT_EQ(FileHash(data_), hash) << limit;
    EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"autre.dat", "mt.dat"}));
  }
}

// Appending in place after a record cut short would glue the two together: the import waits
// until the record is whole.
TEST_F(FilesTest, ImportIntoAFileEndingInsideARecordWaitsForItsEnd) {
  const std::string partner = RecordText(MakeRecord("EnCours", "Calcul", 60));
  const std::string before = DataText({MakeRecord("Martin", "Calcul", 90)}) + partner.substr(0, 40);
  WriteFile(data_, before);
  WriteFile(source_, DataText({MakeRecord("Dupont", "Calcul", 75)}));
  // The data file ends 40 bytes into a record, so the import is refused and the file kept.
  EXPECT_EQ(ImportDataFile(data_, source_), ImportResult::DataDamaged);
  EXPECT_EQ(ReadFile(data_), before);
  WriteFile(data_, before + partner.substr(40));
  // Once that record is whole, the new record is appended after it.
  ASSERT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  EXPECT_EQ(ReadFile(data_), DataText({MakeRecord("Martin", "Calcul", 90)}) + partner +
                                 RecordText(MakeRecord("Dupont", "Calcul", 75)));
  WriteFile(data_, "1.4");
  // A data file holding only the version line, without its line end, gets that line end before the
  // appended record.
  ASSERT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  EXPECT_EQ(ReadFile(data_), DataText({MakeRecord("Dupont", "Calcul", 75)}));
}

TEST_F(FilesTest, RecordsAppendedDuringImportsAreKept) {
  WriteFile(data_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  WriteFile(source_,
            DataText(std::vector<ResultRecord>(30, MakeRecord("Dupont", "Calcul", 75, "d t", 20))));
  constexpr int kAppended = 200;
  constexpr int kImports = 5;
  const std::string record = RecordText(MakeRecord("Mentiva", "Calcul", 55, "d t", 3));
  // Appends as Mentiva does: no lock, one write per record.
  std::thread appender([&] {
    for (int i = 0; i < kAppended; ++i) {
      const int fd = ::open(data_.c_str(), O_WRONLY | O_APPEND);
      EXPECT_EQ(::write(fd, record.data(), record.size()), static_cast<ssize_t>(record.size()));
      ::close(fd);
    }
  });
  // The imports run while the thread appends, so they must keep every record written in between.
  for (int i = 0; i < kImports; ++i) {
    EXPECT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  }
  appender.join();
  // 1 + 5 × 30 + 200 = 351 records. Since CountRecords stops at the first record not read as Ok, a
  // lost or interleaved write lowers the count.
  EXPECT_EQ(CountRecords(data_), 1 + kImports * 30 + kAppended);
}

TEST_F(FilesTest, ImportThroughALinkKeepsTheLink) {
  const std::string target = dir_.File("vrai.dat");
  WriteFile(target, DataText({MakeRecord("Martin", "Calcul", 90)}));
  // data_ is made a symbolic link to vrai.dat. After the import it is still a link, and the target
  // holds both records.
  ASSERT_EQ(::symlink(target.c_str(), data_.c_str()), 0);
  WriteFile(source_, DataText({MakeRecord("Dupont", "Calcul", 75)}));
  ASSERT_EQ(ImportDataFile(data_, source_), ImportResult::Ok);
  struct stat st {};
  ASSERT_EQ(::lstat(data_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(CountRecords(target), 2);
}

TEST_F(FilesTest, CopyOfTheDataFile) {
  const std::string copy = dir_.File("copie.dat");
  // A missing data file or an empty path gives NoDataFile.
  EXPECT_EQ(CopyDataFile(data_, copy), CopyResult::NoDataFile);
  EXPECT_EQ(CopyDataFile("", copy), CopyResult::NoDataFile);
  WriteFile(data_, DataText({MakeRecord("Martin", "Calcul", 90)}));
  WriteFile(copy, "ancien contenu");
  // An existing copy is overwritten with the data file's bytes.
  EXPECT_EQ(CopyDataFile(data_, copy), CopyResult::Ok);
  EXPECT_EQ(ReadFile(copy), ReadFile(data_));
  // Copying the file onto itself succeeds.
  EXPECT_EQ(CopyDataFile(data_, data_), CopyResult::Ok);
  EXPECT_EQ(CopyDataFile(data_, dir_.File("absent/copie.dat")), CopyResult::WriteFailed);
  // A FIFO is accepted neither as the data file nor as the target.
  ASSERT_EQ(::mkfifo(dir_.File("tube").c_str(), 0600), 0);
  EXPECT_EQ(CopyDataFile(dir_.File("tube"), copy), CopyResult::NoDataFile);
  EXPECT_EQ(CopyDataFile(data_, dir_.File("tube")), CopyResult::WriteFailed);
  ::unlink(dir_.File("tube").c_str());
  // The FIFO was removed, so only the copy and the data file remain.
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"copie.dat", "mt.dat"}));
}

} // namespace
} // namespace tallyra
