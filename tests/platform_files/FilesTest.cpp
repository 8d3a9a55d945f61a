/*
 * Tests the platform file helpers against a real temporary folder: finding and creating the
 * per-user state folder, making scratch files, replacing a file's bytes atomically, refusing FIFOs
 * and devices, appending under a file-size limit, and sweeping scratch files left by dead
 * processes. The fixture saves HOME and XDG_STATE_HOME before each test and restores or unsets
 * them afterwards, so a test may change them freely. Several tests end by listing the folder,
 * which checks that no temporary file was left beside the target.
 */
#include "platform/files/Files.h"
#include "platform/files/ReplacementFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::CreateScratchFile;
using platform::WindowsFolder;
using platform::WriteFileAtomically;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  // Records the two variables the state-folder lookup reads, so TearDown can put them back
  // whatever a test sets.
  void SetUp() override {
    SaveEnv("HOME");
    SaveEnv("XDG_STATE_HOME");
  }
  void TearDown() override {
    // A variable that was unset at SetUp is unset again rather than set to an empty string, since
    // the lookup tests treat unset and present differently.
    for (const auto& [name, value] : savedEnv_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void SaveEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // nullopt stands for an unset variable, kept apart from one set to the empty string.
    savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // Binary mode, so embedded NUL, CR and high bytes compare exactly.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sorted so the result can be compared with a fixed expected list whatever order the directory
  // yields.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempFolder folder_;
  // Declared after folder_, so member order builds it from a folder that already exists.
  const fs::path dir_{folder_.Path()};
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(FilesTest, WindowsFolderFollowsXdgStateHomeAndCreatesIt) {
  // The intermediate folders do not exist yet, so the call must create them with owner-only
  // permissions. The trailing slash shows that the name is appended without a doubled separator.
  setenv("XDG_STATE_HOME", (dir_ / "state/deep/").c_str(), 1);
  const std::string folder = WindowsFolder();
  EXPECT_EQ(folder, (dir_ / "state/deep/solvane").string());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FilesTest, WindowsFolderFallsBackToHomeWhenXdgStateHomeIsUnsetOrRelative) {
  setenv("HOME", dir_.c_str(), 1);
  // Runs once with the variable unset and once with a relative value; both must fall back to HOME.
  for (const char* state : {static_cast<const char*>(nullptr), "relative/state"}) {
    if (state)
      setenv("XDG_STATE_HOME", state, 1);
    else
      unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(WindowsFolder(), (dir_ / ".local/state/solvane").string());
  }
}

TEST_F(FilesTest, WindowsFolderIsEmptyWhenAFileIsInTheWay) {
  // A regular file where the folder would go makes the lookup report failure as an empty string.
  std::ofstream(dir_ / "solvane") << "not a folder";
  setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  EXPECT_EQ(WindowsFolder(), "");
}

TEST_F(FilesTest, ScratchFilesAreNewEmptyAndUnique) {
  // Two calls with the same prefix must give different, empty files.
  const std::string a = CreateScratchFile(dir_.string(), "mt");
  const std::string b = CreateScratchFile(dir_.string(), "mt");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (const fs::path p : {a, b}) {
    // Compared with the canonical folder, so the returned path is expected in resolved form.
    EXPECT_EQ(p.parent_path(), fs::canonical(dir_));
    // rfind from position 0 checks that the file name begins with the prefix.
    EXPECT_EQ(p.filename().string().rfind("mt", 0), 0u);
    EXPECT_EQ(fs::file_size(p), 0u);
  }
}

TEST_F(FilesTest, ScratchFilesAreRefusedAtTheRootAndInMissingFolders) {
  // The root in three spellings, an empty folder and a folder that does not exist; each must fail
  // with a non-empty message.
  for (const std::string& folder :
       std::vector<std::string>{"/", "//", "/tmp/..", "", (dir_ / "missing").string()}) {
    std::string error;
    EXPECT_EQ(CreateScratchFile(folder, "x", &error), "") << folder;
    EXPECT_FALSE(error.empty()) << folder;
  }
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesWithExactBytes) {
  const fs::path target = dir_ / "results.htm";
  // Nine bytes holding a CRLF, a NUL and a high byte; the explicit length keeps the NUL from
  // ending the string.
  const std::string first("first\r\n\0\xe9", 9);
  ASSERT_TRUE(WriteFileAtomically(target, first));
  EXPECT_EQ(Read(target), first);
  const std::string second(100000, 'x');
  ASSERT_TRUE(WriteFileAtomically(target, second));
  EXPECT_EQ(Read(target), second);
  // An empty write still replaces the content, leaving a zero-length file.
  ASSERT_TRUE(WriteFileAtomically(target, ""));
  EXPECT_EQ(fs::file_size(target), 0u);
  // Three replacements leave no temporary file beside the target.
  EXPECT_EQ(Entries(), std::vector<std::string>{"results.htm"});
}

TEST_F(FilesTest, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
  const fs::path target = dir_ / "data.txt";
  std::ofstream(target) << "old";
  // Mode 0640, which differs from the default, so the check shows the new file takes the replaced
  // file's mode.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomically(target, "new"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FilesTest, FailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
  // A folder in the place of the file cannot be replaced by a file.
  fs::create_directory(dir_ / "busy");
  // A file inside the folder, which must survive the failed write.
  std::ofstream(dir_ / "busy/keep") << "kept";
  std::string error;
  EXPECT_FALSE(WriteFileAtomically((dir_ / "busy").string(), "data", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read(dir_ / "busy/keep"), "kept");
  EXPECT_EQ(Entries(), std::vector<std::string>{"busy"});

  // A missing parent, an empty path and a path ending in a slash each fail, and still nothing new
  // appears.
  EXPECT_FALSE(WriteFileAtomically((dir_ / "missing/file").string(), "data", &error));
  EXPECT_FALSE(WriteFileAtomically("", "data", &error));
  EXPECT_FALSE(WriteFileAtomically((dir_ / "folder/").string(), "data", &error));
  EXPECT_EQ(Entries(), std::vector<std::string>{"busy"});
}

TEST_F(FilesTest, AtomicWriteThroughALinkReplacesItsFileAndKeepsTheLink) {
  std::ofstream(dir_ / "real.txt") << "old";
  fs::create_symlink(dir_ / "real.txt", dir_ / "link.txt");
  // Writing through the link must change the linked file and leave link.txt a symlink, not a
  // regular file.
  ASSERT_TRUE(WriteFileAtomically((dir_ / "link.txt").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Read(dir_ / "real.txt"), "new");
}

// A device or a FIFO at the path, or behind a link, is never replaced by a regular file.
TEST_F(FilesTest, DevicePathIsRefusedNotReplaced) {
  ASSERT_EQ(::mkfifo((dir_ / "tube").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir_ / "null");
  fs::create_symlink(dir_ / "tube", dir_ / "to-tube");
  // A FIFO itself, a link to a character device and a link to a FIFO.
  for (const char* name : {"tube", "null", "to-tube"}) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically((dir_ / name).string(), "data", &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "tube"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The links and the FIFO remain and no temporary file was created.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"null", "to-tube", "tube"}));
}

// What took the target's place between Create and Commit is left alone.
TEST_F(FilesTest, TargetSwappedBeforeTheRenameIsLeftAlone) {
  // Covers a target that existed before Create and one that did not.
  for (const bool existed : {true, false}) {
    const fs::path target = dir_ / (existed ? "old.txt" : "new.txt");
    if (existed) std::ofstream(target) << "first";
    platform::ReplacementFile out;
    ASSERT_TRUE(out.Create(target.string()));
    ASSERT_TRUE(out.Write("replacement"));
    // Between Create and Commit the target is replaced by a FIFO; Commit must fail and leave the
    // FIFO where it is.
    fs::remove(target);
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(fs::is_fifo(target));
    fs::remove(target);
  }
  // Each iteration removed its FIFO, so an empty folder shows no temporary file was left.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, OpenRegularFileRefusesFifosAndDevicesWithoutBlocking) {
  ASSERT_EQ(::mkfifo((dir_ / "tube").c_str(), 0600), 0);
  std::ofstream(dir_ / "file") << "x";
  int fd = -1;
  // Read-only, append and create flags alike: none may open a FIFO, a device or a folder, none may
  // block on the FIFO, and fd stays -1.
  for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR | O_APPEND | O_CREAT}) {
    EXPECT_EQ(platform::OpenRegularFile((dir_ / "tube").string(), flags, fd),
              platform::OpenStatus::NotRegular);
    EXPECT_EQ(platform::OpenRegularFile("/dev/zero", flags, fd), platform::OpenStatus::NotRegular);
    EXPECT_EQ(platform::OpenRegularFile(dir_.string(), flags, fd),
              platform::OpenStatus::NotRegular);
    EXPECT_EQ(fd, -1);
  }
  EXPECT_EQ(platform::OpenRegularFile((dir_ / "absent").string(), O_RDONLY, fd),
            platform::OpenStatus::Missing);
  ASSERT_EQ(platform::OpenRegularFile((dir_ / "file").string(), O_RDONLY, fd),
            platform::OpenStatus::Ok);
  // The descriptor returned for a regular file must not carry O_NONBLOCK.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

TEST_F(FilesTest, RemoveFileRemovesFilesOnly) {
  std::ofstream(dir_ / "file") << "x";
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(platform::RemoveFile((dir_ / "file").string()));
  // Removing the now missing file again still succeeds, so a missing file counts as removed.
  EXPECT_TRUE(platform::RemoveFile((dir_ / "file").string()));
  EXPECT_FALSE(platform::RemoveFile((dir_ / "folder").string()));
  EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

// Run in a child with a 64 KiB file-size limit and SIGXFSZ at its default action.
int UnderFileSizeLimit(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // At the default action SIGXFSZ ends the process, so a write past the limit that is not turned
    // into an error shows as a signal.
    std::signal(SIGXFSZ, SIG_DFL);
    // 64 << 10 is 65 536 bytes, used as both the soft and the hard limit.
    const rlimit limit{64 << 10, 64 << 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal maps to 100 plus its number, so a SIGXFSZ death cannot be mistaken for the 0 or 1
  // that body returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(FilesTest, FileSizeLimitIsAnErrorNotASignal) {
  const fs::path target = dir_ / "big.txt";
  std::ofstream(target) << "kept";
  // A 1 MiB write is past the 64 KiB limit; the call must return false, giving exit code 1, rather
  // than the child dying of SIGXFSZ.
  EXPECT_EQ(UnderFileSizeLimit(
                [&] { return WriteFileAtomically(target, std::string(1 << 20, 'x')) ? 0 : 1; }),
            1);
  EXPECT_EQ(Read(target), "kept");
  EXPECT_EQ(Entries(), std::vector<std::string>{"big.txt"});
}

// A short append is taken back; a whole one lands in one piece after what is there.
TEST_F(FilesTest, AppendInOneWriteIsWholeOrNothing) {
  const fs::path target = dir_ / "data";
  // 60 KiB, so an 8 KiB append would end at 68 KiB, past the 64 KiB limit, and can only land in
  // part.
  const std::string start(60 << 10, 'a');
  std::ofstream(target) << start;
  // Opened in the parent and inherited by the child, so both append through the same descriptor.
  const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(UnderFileSizeLimit([&] {
              return static_cast<int>(platform::AppendInOneWrite(fd, std::string(8 << 10, 'b')));
            }),
            static_cast<int>(platform::AppendResult::NotWritten));
  // The part of the append that fit was taken back, leaving the original 60 KiB.
  EXPECT_EQ(Read(target), start);
  // The parent has no limit, so the same descriptor now appends in full.
  EXPECT_EQ(platform::AppendInOneWrite(fd, "tail"), platform::AppendResult::Appended);
  EXPECT_EQ(Read(target), start + "tail");
  ::close(fd);
}

// Scratch files of ours whose process is gone are removed by the next writer in the folder;
// others stay.
TEST_F(FilesTest, AbandonedScratchFilesGoAtTheNextWrite) {
  // Forks and reaps a child so its pid names a process that no longer exists.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::vector<std::string> kept{
      ".a.txt.solvane-" + std::to_string(::getpid()) + "-0.tmp", // live owner
      ".a.txt." + std::to_string(gone) + "-0.tmp",               // not unmistakably ours
      ".a.txt.solvane-" + std::to_string(gone) + "-x.tmp",
  };
  for (const std::string& name : kept) std::ofstream(dir_ / name) << "x";
  // Only this name has the marker, a dead pid and a numeric counter, so it is the one expected to
  // go.
  std::ofstream(dir_ / (".a.txt.solvane-" + std::to_string(gone) + "-3.tmp")) << "x";
  EXPECT_TRUE(platform::IsAbandonedScratchName(".b.solvane-" + std::to_string(gone) + "-0.tmp"));
  // Writing an unrelated file in the same folder triggers the sweep.
  ASSERT_TRUE(WriteFileAtomically((dir_ / "other.txt").string(), "new"));
  std::vector<std::string> expected = kept;
  expected.push_back("other.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

TEST_F(FilesTest, RunningExecutablePathNamesThisTest) {
  EXPECT_EQ(fs::path(platform::RunningExecutablePath()).filename(), "platform_files_test");
}

} // namespace
