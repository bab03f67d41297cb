// What a save does to the file it replaces and to the folder around it, for every kind of
// file, folder and user: a board stays private while it is written, keeps its mode, owner and
// group, is saved only onto a plain file or a new name, under any legal name, and a file size
// limit fails the save instead of killing the process. Root runs the cases of other users in
// child processes switched to their ids; without root they are skipped.

#include "bench/TBoardGenerator.h"
#include "format/TSafeFileWriter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
namespace fs = std::filesystem;

// Ids that need no entry in the user database: a file owner, a member of its group, and
// three groups (the shared one and each user's own).
constexpr uid_t Owner = 61001;
constexpr uid_t Member = 61002;
constexpr gid_t Shared = 61010;
constexpr gid_t OwnersGroup = 61011;
constexpr gid_t MembersGroup = 61012;
constexpr uid_t Nobody = 65534;

struct TUser {
  uid_t Uid;
  gid_t Gid;
  std::vector<gid_t> Groups;
};
const TUser Root{0, 0, {0}};
const TUser OwnerUser{Owner, OwnersGroup, {OwnersGroup, Shared}};
const TUser MemberUser{Member, MembersGroup, {MembersGroup, Shared}};
const TUser NobodyUser{Nobody, Nobody, {Nobody}};

constexpr int CannotSwitch = 77;

std::string Saved(const std::string& file) {
  return "Soubor \"" + file + "\" byl uložen.";
}
std::string CannotCreate(const std::string& file) {
  return "Není možné vytvořit soubor \"" + file + "\"";
}

// Saves, answering Yes to the question; returns every message shown.
std::vector<std::string> Save(TTavlin& t, const std::string& file) {
  TRecordingMessageHandler messages;
  messages.Answer(mbYes);
  TMessageHandlerScope scope(messages);
  t.SaveToFile(file);
  std::vector<std::string> texts;
  for (const auto& m : messages.Messages())
    texts.push_back(m.Text);
  return texts;
}

// Runs the function in a child process switched to the user; its result is the child's exit
// status (CannotSwitch when the ids could not be taken, 128 + N when signal N ended it).
template <typename Function> int RunAs(const TUser& user, Function function) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(user.Groups.size(), user.Groups.data()) != 0 || setgid(user.Gid) != 0 ||
        setuid(user.Uid) != 0)
      _exit(CannotSwitch);
    _exit(function());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Saves in a child as the user; 0 when the last message is the expected one.
int SaveAs(const TUser& user, TTavlin& t, const std::string& file, const std::string& expected) {
  return RunAs(user, [&] {
    const std::vector<std::string> shown = Save(t, file);
    return !shown.empty() && shown.back() == expected ? 0 : 1;
  });
}

std::unique_ptr<TTavlin> Board(int64_t points, uint64_t seed) {
  auto t = NewEmptyTavlin();
  TBoardGenerator({points, points, 10, 20, seed}).Fill(*t);
  return t;
}

// The text the board saves as.
std::string TextOf(TTavlin& t, const TempDir& dir) {
  const std::string file = dir.File("text-of-board.tvl");
  EXPECT_EQ(Save(t, file).back(), Saved(file));
  std::string text = ReadFile(file);
  fs::remove(file);
  return text;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

struct stat StatusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

#define SKIP_UNLESS_ROOT()                                                                         \
  if (geteuid() != 0)                                                                              \
  GTEST_SKIP() << "needs root, to save as other users in child processes"

class SafeSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    board = Board(3000, 3);
    newText = TextOf(*board, dir);
  }

  // Puts the old board in place with the given owner, group and mode.
  void PlaceOld(const std::string& file, uid_t uid, gid_t gid, mode_t mode) {
    WriteFile(file, oldText);
    ASSERT_EQ(chown(file.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
  }

  TempDir dir;
  std::unique_ptr<TTavlin> board;
  std::string newText;
  const std::string oldText = "<TAVLIN><NAZEV>Stara</NAZEV></TAVLIN>";
};
} // namespace

// The saved file keeps the old one's mode, owner and group, whoever saves it: root saving a
// user's file, a member of the file's group saving a group-shared file (the system lets no new
// file of the member's be the owner's, so the file is written in place, which also keeps its
// hard links; a rename-based save gives the name a new file and leaves a hard link with the
// old text), the owner saving a file of another of its groups. Set-user-id and set-group-id
// never stay on a board file.
TEST_F(SafeSaveTest, ModeOwnerAndGroupAreKept) {
  SKIP_UNLESS_ROOT();
  struct TCase {
    const char* What;
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
    TUser Saver;
    mode_t Folder;
    bool InPlace;
    mode_t Expected;
  };
  const TCase cases[] = {
      {"root saves a user's file", Owner, OwnersGroup, 0644, Root, 0755, false, 0644},
      {"root saves a private file", Owner, OwnersGroup, 0600, Root, 0755, false, 0600},
      {"a member saves a group-shared file", Owner, Shared, 0664, MemberUser, 0777, true, 0664},
      {"... in a sticky shared folder", Owner, Shared, 0660, MemberUser, 01777, true, 0660},
      {"the owner saves a file of another of its groups", Owner, Shared, 0640, OwnerUser, 0777,
       false, 0640},
      {"the owner saves its private file", Owner, OwnersGroup, 0600, OwnerUser, 0777, false, 0600},
      {"root drops set-user-id and set-group-id", Owner, OwnersGroup, 06755, Root, 0755, false,
       0755},
      {"a member's save drops set-user-id", Owner, Shared, 04775, MemberUser, 0777, true, 0775},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TempDir folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), c.Folder), 0);
    const std::string file = folder.File("board.tvl");
    const std::string link = folder.File("link.tvl");
    PlaceOld(file, c.Uid, c.Gid, c.Mode);
    ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    const ino_t inode = StatusOf(file).st_ino;

    const int result = SaveAs(c.Saver, *board, file, Saved(file));
    ASSERT_NE(result, CannotSwitch) << "cannot switch to the user ids";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ReadFile(file) == newText);
    const struct stat st = StatusOf(file);
    EXPECT_EQ(st.st_uid, c.Uid);
    EXPECT_EQ(st.st_gid, c.Gid);
    EXPECT_EQ(st.st_mode & 07777, c.Expected);
    EXPECT_EQ(st.st_ino == inode, c.InPlace);
    EXPECT_TRUE(ReadFile(link) == (c.InPlace ? newText : oldText));
    EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"board.tvl", "link.tvl"}));
  }
}

// A write in place that fails part-way (here a file size limit between the old and the new
// size) writes the old text back from its copy: the file is as it was, and the copy goes.
TEST_F(SafeSaveTest, AFailedWriteInPlacePutsTheOldTextBack) {
  SKIP_UNLESS_ROOT();
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  const std::string file = dir.File("board.tvl");
  PlaceOld(file, Owner, Shared, 0664);
  const int result = RunAs(MemberUser, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{oldText.size() + 100, oldText.size() + 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::vector<std::string> shown = Save(*board, file);
    return !shown.empty() && shown.back() == CannotCreate(file) ? 0 : 1;
  });
  ASSERT_NE(result, CannotSwitch);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(file), oldText);
  EXPECT_EQ(StatusOf(file).st_uid, Owner);
  EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"board.tvl"});
}

// A write in place killed at any moment leaves a whole board on the disk: the file old or new,
// or, while it was being rewritten, the synced copy of the old one beside it.
TEST_F(SafeSaveTest, AWriteInPlaceKilledAtAnyMomentLeavesAWholeBoard) {
  SKIP_UNLESS_ROOT();
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  auto large = Board(40000, 4);
  const std::string largeText = TextOf(*large, dir);
  const std::string file = dir.File("board.tvl");
  const auto saveInChild = [&] {
    const pid_t child = fork();
    if (child == 0) {
      if (setgroups(MemberUser.Groups.size(), MemberUser.Groups.data()) != 0 ||
          setgid(Member) != 0 || setuid(Member) != 0)
        _exit(CannotSwitch);
      _exit(Save(*large, file).back() == Saved(file) ? 0 : 1);
    }
    return child;
  };
  PlaceOld(file, Owner, Shared, 0664);
  const auto start = std::chrono::steady_clock::now();
  const pid_t timed = saveInChild();
  int status = 0;
  ASSERT_EQ(waitpid(timed, &status, 0), timed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto saveTime = std::chrono::steady_clock::now() - start;

  std::mt19937 random(13);
  int copiesKept = 0;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    for (const std::string& name : FilesIn(dir.Path()))
      fs::remove(dir.File(name));
    PlaceOld(file, Owner, Shared, 0664);
    const pid_t child = saveInChild();
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::uniform_int_distribution<int64_t>(0, 12)(random) * saveTime /
                                10);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string text = ReadFile(file);
    EXPECT_EQ(StatusOf(file).st_uid, Owner);
    if (text == oldText || text == largeText)
      continue;
    bool copyHoldsOld = false;
    for (const std::string& name : FilesIn(dir.Path()))
      copyHoldsOld = copyHoldsOld ||
                     (name.starts_with(".tavlin-kopie-") && ReadFile(dir.File(name)) == oldText);
    EXPECT_TRUE(copyHoldsOld) << "a partial file of " << text.size() << " bytes and no copy";
    ++copiesKept;
  }
  RecordProperty("killed_while_rewriting", copiesKept);
}

// While a save is under way the temporary file is private (0600), whatever the old file's
// mode or the umask; it gets the final mode only just before it takes the target's place.
TEST_F(SafeSaveTest, TheTemporaryFileIsPrivateUntilTheRename) {
  const mode_t umaskBefore = umask(0);
  for (const mode_t old : {mode_t(0644), mode_t(0666), mode_t(0600), mode_t(0)}) {
    SCOPED_TRACE(old);
    const std::string file = dir.File("board.tvl");
    fs::remove(file);
    if (old != 0)
      PlaceOld(file, geteuid(), getegid(), old);
    TSafeFileWriter out(file);
    ASSERT_TRUE(out.Open());
    out.Write(newText);
    std::string temporary;
    for (const std::string& name : FilesIn(dir.Path()))
      if (name.starts_with(".tavlin-"))
        temporary = dir.File(name);
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(StatusOf(temporary).st_mode & 07777, 0600u);
    if (geteuid() == 0) {
      ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
      const int result = RunAs(NobodyUser, [&] { return access(temporary.c_str(), R_OK); });
      EXPECT_NE(result, 0) << "another user could read the temporary file";
    }
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(StatusOf(file).st_mode & 07777, old == 0 ? 0666u : old); // umask 0
    EXPECT_TRUE(ReadFile(file) == newText);
  }
  umask(umaskBefore);
}

// Only a plain file or a new name is saved to. A pipe, a device, a symbolic link to one, a
// loop of links, a dangling link and a folder get the warning at once (no overwrite question)
// and stay as they are; the same through the tool with --force.
TEST_F(SafeSaveTest, WhatIsNoPlainFileIsLeftAlone) {
  const std::string fifo = dir.File("pipe.tvl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::vector<std::string> targets = {fifo, dir.File("folder.tvl"), dir.File("to-pipe.tvl"),
                                      dir.File("loop.tvl"), dir.File("dangling.tvl")};
  fs::create_directory(targets[1]);
  fs::create_symlink(fifo, targets[2]);
  fs::create_symlink("loop.tvl", targets[3]);
  fs::create_symlink("nothing-here.tvl", targets[4]);
  // Root would replace a device: one of our own, the same as /dev/null, stands in for it.
  if (geteuid() == 0) {
    targets.push_back(dir.File("null.tvl"));
    ASSERT_EQ(mknod(targets.back().c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    targets.push_back(dir.File("to-null.tvl"));
    fs::create_symlink(dir.File("null.tvl"), targets.back());
  }
  const std::string source = dir.File("source.tvl");
  WriteFile(source, newText);
  const std::set<std::string> before = FilesIn(dir.Path());

  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const struct stat st = StatusOf(target);
    EXPECT_EQ(Save(*board, target), std::vector<std::string>{CannotCreate(target)});
    const std::string command = "'" TAVLIN_TOOL "' convert '" + source + "' '" + target +
                                "' --force >'" + dir.File("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(ReadFile(dir.File("out.txt")).find(CannotCreate(target)), std::string::npos);
    fs::remove(dir.File("out.txt"));
    const struct stat after = StatusOf(target);
    EXPECT_EQ(after.st_mode, st.st_mode);
    EXPECT_EQ(after.st_ino, st.st_ino);
    EXPECT_EQ(after.st_rdev, st.st_rdev);
  }
  EXPECT_EQ(fs::read_symlink(targets[4]), "nothing-here.tvl");
  EXPECT_EQ(FilesIn(dir.Path()), before);
}

// A link to a plain file is saved through: the file gets the new text, the link stays.
TEST_F(SafeSaveTest, ALinkToAPlainFileIsSavedThrough) {
  const std::string file = dir.File("board.tvl");
  const std::string link = dir.File("link.tvl");
  WriteFile(file, oldText);
  fs::create_symlink("board.tvl", link);
  EXPECT_EQ(Save(*board, link).back(), Saved(link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(ReadFile(file) == newText);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"board.tvl", "link.tvl"}));
}

// Every legal name saves, new and over an old file: the temporary name does not grow with
// the target's. Names a save once used for its temporary files, made by someone else, block
// nothing.
TEST_F(SafeSaveTest, NamesOfAnyLegalLengthSave) {
  for (int i = 0; i < 300; ++i)
    WriteFile(dir.File(".board.tvl.tmp-" + std::to_string(getpid()) + "-" + std::to_string(i)),
              "someone else's");
  const std::set<std::string> others = FilesIn(dir.Path());
  for (const size_t length : {size_t(9), size_t(242), size_t(243), size_t(250), size_t(255)}) {
    SCOPED_TRACE(length);
    const std::string file = dir.File(std::string(length - 4, 'd') + ".tvl");
    ASSERT_EQ(Save(*board, file).back(), Saved(file));
    WriteFile(file, oldText);
    EXPECT_EQ(Save(*board, file).back(), Saved(file));
    EXPECT_TRUE(ReadFile(file) == newText);
    fs::remove(file);
    EXPECT_EQ(FilesIn(dir.Path()), others);
  }
}

// In a folder the user cannot write, neither a new file nor a writable old one can be saved
// (its replacement is made beside it); the message says that the folder is the reason.
TEST_F(SafeSaveTest, AReadOnlyFolderIsNamed) {
  const std::string folder = dir.File("read-only");
  fs::create_directory(folder);
  const std::string file = folder + "/board.tvl";
  const std::string newFile = folder + "/new.tvl";
  WriteFile(file, oldText);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::string message = "Do složky \"" + folder + "\" není možné zapisovat";
  const auto check = [&] {
    return Save(*board, file).back() == message && Save(*board, newFile).back() == message &&
                   ReadFile(file) == oldText && !fs::exists(newFile)
               ? 0
               : 1;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(check(), 0);
  } else {
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const int result = RunAs(NobodyUser, check);
    ASSERT_NE(result, CannotSwitch);
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"board.tvl"});
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

// Under a file size limit the tool is not killed: the save fails with the warning, the old
// file stays and nothing is left beside it.
TEST_F(SafeSaveTest, AFileSizeLimitFailsTheToolsSave) {
  const std::string source = dir.File("source.tvl");
  const std::string target = dir.File("target.tvl");
  WriteFile(source, newText);
  WriteFile(target, oldText);
  ASSERT_GT(newText.size(), size_t(8) << 10);
  const std::string command = "ulimit -f 8 && '" TAVLIN_TOOL "' convert '" + source + "' '" +
                              target + "' --force >'" + dir.File("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(dir.File("out.txt")).find(CannotCreate(target)), std::string::npos);
  EXPECT_EQ(ReadFile(target), oldText);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"out.txt", "source.tvl", "target.tvl"}));
}
