/*
 * Checks that a folder's lock has one holder at a time, within a process and between processes,
 * and that a lock held elsewhere is told apart from one that can't be taken at all. The
 * constructor tries for the lock and the object keeps it until it is destroyed or its process
 * ends.
 */
#include "platform/store/InstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/FaultyFileSystem.h"
#include "support/ScratchFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without its folder.
    ASSERT_TRUE(scratch_.Made());
    dir_ = scratch_.Path();
  }
  ScratchFolder scratch_{"lock"};
  fs::path dir_;
};

TEST_F(InstanceLockTest, OneHolderPerFolderUntilItLetsGo) {
  auto first = std::make_unique<InstanceLock>(dir_);
  ASSERT_TRUE(first->Held()) << first->Error();
  EXPECT_TRUE(first->Error().empty());
  EXPECT_EQ(first->LockFile(), dir_ / InstanceLock::kFileName);

  InstanceLock second(dir_);
  EXPECT_EQ(second.GetState(), InstanceLock::State::HeldByOther);
  EXPECT_NE(second.Error().find(first->LockFile().string()), std::string::npos);

  InstanceLock elsewhere(dir_ / "other");  // another folder is another game
  EXPECT_TRUE(elsewhere.Held());

  first.reset();
  InstanceLock third(dir_);
  EXPECT_TRUE(third.Held());
}

TEST_F(InstanceLockTest, AnotherProcessHoldsItUntilItIsKilled) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child takes the lock itself, reports the result as one byte and then sleeps, still
    // holding it.
    InstanceLock lock(dir_);
    const char held = lock.Held() ? 1 : 0;
    if (::write(pipeFds[1], &held, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char held = 0;
  // Waits until the child has tried for the lock, so no timing guess is needed. With the parent's
  // write end closed, a child that dies early ends the read instead of blocking it.
  ASSERT_EQ(::read(pipeFds[0], &held, 1), 1);
  ::close(pipeFds[0]);
  ASSERT_EQ(held, 1);
  {
    InstanceLock mine(dir_);
    EXPECT_EQ(mine.GetState(), InstanceLock::State::HeldByOther);
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  // The child must be gone before the next attempt; SIGKILL runs no destructor, so the system has
  // to release the lock.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  InstanceLock after(dir_);
  EXPECT_TRUE(after.Held()) << "a killed holder leaves no lock behind";
}

TEST_F(InstanceLockTest, ALockFileThatCannotBeOpenedOrLockedIsReported) {
  store_test::FaultyFileSystem faulty;
  faulty.Arm({store_test::Call::Open, store_test::Target::Lock, EROFS});
  InstanceLock readOnly(dir_, faulty);
  EXPECT_EQ(readOnly.GetState(), InstanceLock::State::Unavailable);
  EXPECT_NE(readOnly.Error().find("Read-only file system"), std::string::npos) << readOnly.Error();

  faulty.Arm({store_test::Call::Flock, store_test::Target::Lock, ENOLCK});
  InstanceLock noLocks(dir_, faulty);
  EXPECT_EQ(noLocks.GetState(), InstanceLock::State::Unavailable);
  EXPECT_NE(noLocks.Error().find("cannot lock"), std::string::npos) << noLocks.Error();
  // The armed fault was used up by the attempt before, so the same file system now lets the lock
  // through.
  InstanceLock fine(dir_, faulty);
  EXPECT_TRUE(fine.Held());
}

}  // namespace
}  // namespace platform
