// The fabrication folder is replaced wherever mv would manage, in real processes: a folder of
// the longest names, a link to a folder on another file system, a folder whose parent may not
// be written, a shared folder holding another user's files; where mv would fail too (another
// user's file in a sticky folder) the message names the cause. A killed run's temporary folder
// is removed by a later run once it is stale. Root runs the cases of other users and file
// systems in child processes; without root they are skipped.

#include "fabrication/TFabricationOutput.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
namespace fs = std::filesystem;

constexpr uid_t Owner = 61001, Member = 61002;
constexpr gid_t Shared = 61010;
constexpr int CannotSwitch = 77;

// Runs the function in a child process (as the user when uid is set); its exit status.
template <typename Function> int InChild(Function function, uid_t uid = 0, gid_t gid = 0) {
  const pid_t child = fork();
  if (child == 0) {
    if (uid != 0) {
      const gid_t groups[] = {gid, Shared};
      if (setgroups(2, groups) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
        _exit(CannotSwitch);
    }
    _exit(function());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define SKIP_UNLESS_ROOT()                                                                         \
  if (geteuid() != 0)                                                                              \
  GTEST_SKIP() << "needs root, for other users and file systems in child processes"

class FabricationFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    board = NewEmptyTavlin();
    TBod* a = board->AddBod(nullptr, 0.0L, 0.0L, 1);
    a->HoleOut = 1000;
    TBod* b = board->AddBod(nullptr, 10000.0L, 0.0L, 2);
    b->HoleOut = 1000;
    board->AddSpoj(a, b)->Thickness = 500;
  }
  // Writes into the folder; "" when written, else the error.
  std::string Write(const std::string& outDir) {
    TFabricationOptions options;
    options.OutDir = outDir;
    options.BaseName = "b";
    const auto result = TFabricationOutput::Write(*board, options);
    return result.Written ? "" : result.Error;
  }
  bool IsNewCopper(const std::string& file) {
    return ReadFile(file).starts_with("%TF.GenerationSoftware,Tavlin");
  }

  TempDir dir;
  std::unique_ptr<TTavlin> board;
};
} // namespace

TEST_F(FabricationFolderTest, FoldersOfTheLongestNamesAreWrittenAndReplaced) {
  for (const size_t length : {size_t(244), size_t(245), size_t(255)}) {
    SCOPED_TRACE(length);
    const std::string out = dir.File(std::string(length, 'v'));
    EXPECT_EQ(Write(out), "");
    WriteFile(out + "/b-copper.gbr", "old copper");
    EXPECT_EQ(Write(out), "");
    EXPECT_TRUE(IsNewCopper(out + "/b-copper.gbr"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5);
    fs::remove_all(out);
  }
}

// A link to a folder on another file system (a tmpfs mounted in a namespace of the child's
// own) is written through: the files go into the folder it leads to, the link stays.
TEST_F(FabricationFolderTest, ALinkToAnotherFileSystemIsWrittenThrough) {
  SKIP_UNLESS_ROOT();
  const std::string other = dir.File("other"), link = dir.File("link");
  fs::create_directory(other);
  const int status = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tavlin-other", other.c_str(), "tmpfs", 0, "size=1m") != 0)
      return 99;
    fs::create_directory(other + "/out");
    WriteFile(other + "/out/b-copper.gbr", "old copper");
    fs::create_directory_symlink(other + "/out", link);
    const std::string error = Write(link);
    return error.empty() && IsNewCopper(other + "/out/b-copper.gbr") && fs::is_symlink(link) &&
                   std::distance(fs::directory_iterator(other + "/out"),
                                 fs::directory_iterator()) == 5
               ? 0
               : 1;
  });
  if (status == 99)
    GTEST_SKIP() << "cannot mount a file system here";
  EXPECT_EQ(status, 0);
}

// The parent folder may be read-only: the existing folder is all that must be writable. In a
// shared folder another user's old files are replaced (as mv does); in a sticky shared folder
// they cannot be, and the message says why, with the old file kept.
TEST_F(FabricationFolderTest, AReadOnlyParentAndAnotherUsersFilesInASharedFolder) {
  SKIP_UNLESS_ROOT();
  const std::string parent = dir.File("parent"), out = parent + "/out";
  fs::create_directories(out);
  ASSERT_EQ(chmod(out.c_str(), 0777), 0);
  ASSERT_EQ(chmod(parent.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  WriteFile(out + "/b-copper.gbr", "another user's copper");
  ASSERT_EQ(chown((out + "/b-copper.gbr").c_str(), Owner, Shared), 0);
  ASSERT_EQ(chmod((out + "/b-copper.gbr").c_str(), 0664), 0);
  const auto writeAsMember = [&] { return Write(out).empty() ? 0 : 1; };
  const int result = InChild(writeAsMember, Member, Member);
  ASSERT_NE(result, CannotSwitch);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsNewCopper(out + "/b-copper.gbr"));

  ASSERT_EQ(chmod(out.c_str(), 01777), 0);
  WriteFile(out + "/b-legend.gbr", "another user's legend");
  ASSERT_EQ(chown((out + "/b-legend.gbr").c_str(), Owner, Shared), 0);
  const int sticky = InChild(
      [&] {
        const std::string error = Write(out);
        return error.find("b-legend.gbr patří jinému uživateli") != std::string::npos &&
                       error.find("sticky") != std::string::npos
                   ? 0
                   : 1;
      },
      Member, Member);
  EXPECT_EQ(sticky, 0);
  EXPECT_EQ(ReadFile(out + "/b-legend.gbr"), "another user's legend");
  ASSERT_EQ(chmod(parent.c_str(), 0755), 0);
}

// A temporary folder left by a killed run is removed by the next run once its process is gone
// and it is an hour old; a fresh one, or one of a live process, stays.
TEST_F(FabricationFolderTest, AKilledRunsLeftoversAreRemovedOnceStale) {
  const std::string out = dir.File("out");
  fs::create_directory(out);
  const pid_t gone = fork(); // a process that is gone
  if (gone == 0)
    _exit(0);
  waitpid(gone, nullptr, 0);
  ASSERT_GT(gone, 0);
  const std::string stale = out + "/.tavlin-vyroba-" + std::to_string(gone) + "-abcdef";
  const std::string fresh = out + "/.tavlin-vyroba-" + std::to_string(gone) + "-ghijkl";
  const std::string live = out + "/.tavlin-vyroba-1-mnopqr";
  for (const std::string& leftover : {stale, fresh, live}) {
    fs::create_directory(leftover);
    WriteFile(leftover + "/b-copper.gbr", "half a move");
  }
  const timespec old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, live.c_str(), old, 0), 0);
  EXPECT_EQ(Write(out), "");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(live));
}
