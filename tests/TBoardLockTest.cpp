// The lock beside an open board and the identity of a file on the disk: who holds a board is
// told, a lock of a process that is gone is ignored, only the lock a process made is removed,
// and a file written by another program is told apart from the one read, even with the same
// size and time.

#include "format/TBoardLock.h"
#include "format/TFileIdentity.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
namespace fs = std::filesystem;

std::string Host() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

std::string LockText(const std::string& host, long pid) {
  return "TAVLIN-LOCK 1\nuser=eva\nhost=" + host + "\npid=" + std::to_string(pid) + "\nsince=1-0\n";
}

// A process of this host that has ended.
pid_t GonePid() {
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}
} // namespace

TEST(BoardLock, ClaimsTheBoardAndTellsWhoHoldsIt) {
  TempDir dir;
  const std::string board = dir.File("deska.tvl");
  const std::string lock = dir.File(".~lock.deska.tvl#");
  WriteFile(board, "<TAVLIN></TAVLIN>");
  ASSERT_EQ(TBoardLock::PathFor(board), lock);
  fs::create_symlink(board, dir.File("link.tvl"));
  EXPECT_EQ(TBoardLock::PathFor(dir.File("link.tvl")), lock) << "beside the file itself";

  {
    TBoardLock mine;
    ASSERT_TRUE(mine.Acquire(board));
    EXPECT_NE(ReadFile(lock).find("\npid=" + std::to_string(getpid()) + "\n"), std::string::npos);
    EXPECT_NE(ReadFile(lock).find("\nhost=" + Host() + "\n"), std::string::npos);
    EXPECT_FALSE(TBoardLock::HolderOf(board)) << "this process's own lock holds nothing back";
    // A live process elsewhere: its lock is seen from a child, which is another process.
    const pid_t child = fork();
    if (child == 0) {
      const auto holder = TBoardLock::HolderOf(board);
      TBoardLock other;
      _exit(holder && holder->Pid == long(getppid()) && !other.Acquire(board) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(lock));
  }
  EXPECT_FALSE(fs::exists(lock)) << "released with the board";

  // A stale lock of a process gone from this host is ignored and replaced; one of another
  // host is not.
  WriteFile(lock, LockText(Host(), GonePid()));
  EXPECT_FALSE(TBoardLock::HolderOf(board));
  {
    TBoardLock mine;
    EXPECT_TRUE(mine.Acquire(board));
  }
  WriteFile(lock, LockText("jiny-pocitac", 1234));
  const auto remote = TBoardLock::HolderOf(board);
  ASSERT_TRUE(remote);
  EXPECT_EQ(TBoardLock::Describe(*remote), "eva na počítači jiny-pocitac (proces 1234)");
  TBoardLock refused;
  EXPECT_FALSE(refused.Acquire(board));
  EXPECT_EQ(ReadFile(lock), LockText("jiny-pocitac", 1234));
}

// Whatever stands in the lock's place that is no lock of ours (another program's file, a
// link, a pipe) is left as it is; a lock that was replaced meanwhile is not removed.
TEST(BoardLock, LeavesAloneWhatItDidNotMake) {
  TempDir dir;
  const std::string board = dir.File("deska.tvl");
  const std::string lock = dir.File(".~lock.deska.tvl#");
  WriteFile(dir.File("target"), "someone's file");
  fs::create_symlink(dir.File("target"), lock);
  TBoardLock mine;
  EXPECT_FALSE(mine.Acquire(board));
  EXPECT_TRUE(fs::is_symlink(lock));
  EXPECT_EQ(ReadFile(dir.File("target")), "someone's file");
  fs::remove(lock);
  ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
  EXPECT_FALSE(mine.Acquire(board));
  EXPECT_FALSE(TBoardLock::HolderOf(board));
  fs::remove(lock);

  ASSERT_TRUE(mine.Acquire(board));
  WriteFile(lock, LockText("jiny-pocitac", 99)); // taken over by hand
  mine.Release();
  EXPECT_EQ(ReadFile(lock), LockText("jiny-pocitac", 99));
}

TEST(FileIdentity, TellsAFileWrittenElsewhereFromTheOneRead) {
  TempDir dir;
  const std::string file = dir.File("deska.tvl");
  WriteFile(file, "<TAVLIN>first</TAVLIN>");
  const auto read = TFileIdentity::Of(file);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->SameAs(*TFileIdentity::Of(file)));
  EXPECT_TRUE(read->SameAs(*TFileIdentity::StatusOf(file)));

  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  // Rewritten in place with the same size, its time put back: only the bytes tell.
  WriteFile(file, "<TAVLIN>other</TAVLIN>");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_TRUE(read->SameAs(*TFileIdentity::StatusOf(file))) << "the cheap look cannot tell";
  EXPECT_FALSE(read->SameAs(*TFileIdentity::Of(file)));
  // Replaced by a rename (as saves do), or grown.
  const auto second = TFileIdentity::Of(file);
  WriteFile(dir.File("new"), "<TAVLIN>other</TAVLIN>");
  fs::rename(dir.File("new"), file);
  EXPECT_FALSE(second->SameAs(*TFileIdentity::StatusOf(file)));
  WriteFile(file, "<TAVLIN>other, longer</TAVLIN>");
  EXPECT_FALSE(second->SameAs(*TFileIdentity::StatusOf(file)));
  fs::remove(file);
  EXPECT_FALSE(TFileIdentity::Of(file));
}
