/*
 * Tests InstanceLock, a named lock that allows one holder at a time and is kept in a file
 * "<name>.lock" inside the folder that LockFolder picks. The fixture points XDG_RUNTIME_DIR at a
 * fresh temporary folder, so every lock file a test makes lands in folder_ unless the test picks
 * another folder. The fixture also wraps TMPDIR, which the fallback tests set. The tests cover
 * these cases: two holders, a holder killed outright, a holder that spawns a program, the fallback
 * folder and its permissions, foreign locks, and names or files that must be refused.
 */
#include "platform/process/InstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

// posix_spawn below passes the test's own environment to the spawned program.
extern char** environ;

namespace {

using platform::InstanceLock;
using platform::InstanceLockResult;

// Used as an opaque lock name; most tests lock it.
constexpr const char* kName = "KAVELREPAIR-088FA840-B10D-11D3-BC36-006067709674";

class InstanceLockTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder_;
  // Declared after folder_, so the folder already exists when its path is copied into the
  // variable.
  test_support::EnvironmentValue runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  test_support::EnvironmentValue tmp_{"TMPDIR"};
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire(kName), InstanceLockResult::Acquired);
  EXPECT_TRUE(first.IsHeld());
  // Two objects in one process still shut each other out, so the lock belongs to each InstanceLock
  // rather than to the process.
  EXPECT_EQ(second.Acquire(kName), InstanceLockResult::HeldElsewhere);
  EXPECT_FALSE(second.IsHeld());
  // Another name is another mutex.
  EXPECT_EQ(second.Acquire("KAVELUPDATE-088FA840-B10D-11D3-BC36-006067709674"),
            InstanceLockResult::Acquired);
  first.Release();
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::Acquired);
  // Neither Release nor the temporary's destruction deletes the lock file; only the lock on it is
  // dropped.
  EXPECT_TRUE(std::filesystem::exists(folder_.File(std::string(kName) + ".lock")));
}

TEST_F(InstanceLockTest, HolderKilledWithSigkillNeverBlocksTheNextStart) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    // The child reports its own result, because only the parent's assertions count.
    const char held = lock.Acquire(kName) == InstanceLockResult::Acquired ? 'y' : 'n';
    // The parent blocks on this byte, so its own Acquire at the next check cannot run before the
    // child holds the lock.
    [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
    // The child stays alive holding the lock until SIGKILL, so no destructor or Release ever runs
    // in it.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(held, 'y');
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::HeldElsewhere);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The kernel dropped the lock with the dead process's descriptors, so the file left behind
  // blocks nothing.
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::Acquired);
}

TEST_F(InstanceLockTest, ProgramStartedByTheHolderDoesNotKeepTheLock) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(kName), InstanceLockResult::Acquired);
  char sleepPath[] = "/bin/sleep", seconds[] = "30";
  char* argv[] = {sleepPath, seconds, nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
  // If the spawned sleep had inherited the lock's descriptor, it would still hold the lock here
  // and the next Acquire would report HeldElsewhere.
  lock.Release();
  const InstanceLockResult next = InstanceLock().Acquire(kName);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child is killed before the check, so a failure never leaves sleep running past the test.
  EXPECT_EQ(next, InstanceLockResult::Acquired);
}

TEST_F(InstanceLockTest, WithoutRuntimeFolderAPrivateTemporaryFolderIsUsed) {
  ::setenv("TMPDIR", folder_.Path().c_str(), 1);
  // The fallback is a folder under TMPDIR named with the effective user id.
  const std::string own = folder_.File("solvane-" + std::to_string(::geteuid()));
  // The three unusable runtime values are unset, relative and absolute-but-missing.
  for (const char* runtime : {"", "relative/run", "/nonexistent-solvane-run"}) {
    SCOPED_TRACE(runtime);
    if (*runtime)
      ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::LockFolder(), own);
  }
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  // The fallback folder is created readable only by its owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  InstanceLock first;
  EXPECT_EQ(first.Acquire(kName), InstanceLockResult::Acquired);
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::HeldElsewhere);
  first.Release();

  // A folder of that name that others may write to is not ours to trust.
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  // A fallback folder that anyone may write to yields an empty path, and Acquire then reports
  // Unavailable instead of taking a lock there.
  EXPECT_EQ(InstanceLock::LockFolder(), "");
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::Unavailable);
}

// Another user's lock file in a runtime folder they could write to made the wizard say it was
// already running.
TEST_F(InstanceLockTest, ForeignLockInASharedRuntimeFolderBlocksNothing) {
  const std::string shared = folder_.MakeFolder("shared-run");
  const std::string fallback = folder_.MakeFolder("tmp");
  ::setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
  ::setenv("TMPDIR", fallback.c_str(), 1);
  const std::string foreign = shared + "/" + kName + ".lock";
  const int fd = ::open(foreign.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  // The test itself holds an exclusive flock on the file in the shared folder.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  // A folder writable by group, by others, or by others with the sticky bit is passed over for the
  // fallback, where kName is still free.
  for (mode_t mode : {0777, 0770, 01777}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
    EXPECT_EQ(InstanceLock::LockFolder(), fallback + "/solvane-" + std::to_string(::geteuid()));
    EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::Acquired);
  }
  ASSERT_EQ(::chmod(shared.c_str(), 0700), 0);
  // At mode 0700 the runtime folder is used again and the test's lock is seen.
  EXPECT_EQ(InstanceLock::LockFolder(), shared);
  EXPECT_EQ(InstanceLock().Acquire(kName), InstanceLockResult::HeldElsewhere);
  ::close(fd);
}

TEST_F(InstanceLockTest, NamesThatLeaveTheFolderAreRefused) {
  for (std::string_view name :
       {std::string_view(""), std::string_view("."), std::string_view(".."),
        std::string_view("../escape"), std::string_view("a/b"), std::string_view("a\0b", 3)}) {
    // The last name carries an embedded NUL; a C path would cut it short at "a".
    EXPECT_EQ(InstanceLock().Acquire(name), InstanceLockResult::Unavailable) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.File("escape.lock")));
}

TEST_F(InstanceLockTest, LockFileThatIsNotARegularFileIsUnavailable) {
  ASSERT_EQ(::mkfifo(folder_.File("PIPE.lock").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(folder_.File("target").c_str(), folder_.File("LINK.lock").c_str()), 0);
  EXPECT_EQ(InstanceLock().Acquire("PIPE"), InstanceLockResult::Unavailable);
  EXPECT_EQ(InstanceLock().Acquire("LINK"), InstanceLockResult::Unavailable);
  // The symlink is not followed: its target is never created.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("target")));
}

} // namespace
