// What the tool's other outputs do to the files they replace, in real processes: a drawing
// (export as PDF, SVG or PNG, and render) under a file size limit or on a full disk fails with
// the reason and leaves the old file whole; a drawing and the fabrication folder's files are
// never written onto a device, a pipe or a link to one.

#include "bench/TBoardGenerator.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
namespace fs = std::filesystem;

std::string CannotCreate(const std::string& file) {
  return "Není možné vytvořit soubor \"" + file + "\"";
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A tool command that writes `out` (the target is the command's last word).
struct TWriter {
  const char* What;
  std::string Suffix;
  std::string Arguments; // after the board and the target
  std::string Command;
};
const TWriter Writers[] = {
    {"export as PDF", "pdf", "", "export"},
    {"export as SVG", "svg", "", "export"},
    {"export as PNG", "png", "", "export"},
    {"render", "png", " --size 2000x2000 --zoom 20 --points all", "render"},
};

class DrawingSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto t = NewEmptyTavlin();
    TBoardGenerator({1000, 1000, 10, 20, 7}).Fill(*t);
    TRecordingMessageHandler quiet;
    TMessageHandlerScope scope(quiet);
    ASSERT_TRUE(t->SaveToFile(board).Saved());
  }

  // Runs the writer onto the target with the shell's prefix (a limit, a namespace); the exit
  // status, the output in `said`.
  int Run(const TWriter& w, const std::string& target, const std::string& prefix = "") {
    const std::string command = prefix + "timeout 120 '" TAVLIN_TOOL "' " + w.Command + " '" +
                                board + "' '" + target + "'" + w.Arguments;
    const std::string log = logs.File("out.txt");
    const int status = std::system(("(" + command + ") >'" + log + "' 2>&1").c_str());
    said = ReadFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  TempDir dir, logs;
  const std::string board = logs.File("board.tvl");
  std::string said;
  const std::string oldText = "the old drawing";
};
} // namespace

// Under a file size limit each writer fails with the reason, exit 1, and leaves the old file
// whole and nothing beside it; without the limit the same command writes the file.
TEST_F(DrawingSaveTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  for (const TWriter& w : Writers) {
    SCOPED_TRACE(w.What);
    const std::string target = dir.File("drawing." + w.Suffix);
    ASSERT_EQ(Run(w, target), 0) << said;
    const std::string limit = std::to_string(std::max<uintmax_t>(1, fs::file_size(target) / 2048));
    WriteFile(target, oldText);
    EXPECT_EQ(Run(w, target, "ulimit -f " + limit + " && "), 1) << said;
    EXPECT_NE(said.find(CannotCreate(target) + " (File too large)"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(target), oldText);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"drawing." + w.Suffix});
    fs::remove(target);
  }
}

// On a full file system (a small tmpfs in a mount namespace of its own, as root) the same.
TEST_F(DrawingSaveTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to mount a small file system";
  const std::string full = dir.Path().string();
  for (const TWriter& w : Writers) {
    SCOPED_TRACE(w.What);
    const std::string target = full + "/drawing." + w.Suffix;
    // The temporary folders have no spaces or quotes in their names.
    const std::string inner = "mount -t tmpfs -o size=8k tavlin-full " + full +
                              " || exit 99; printf \"" + oldText + "\" >" + target +
                              "; " TAVLIN_TOOL " " + w.Command + " " + board + " " + target +
                              w.Arguments + " 2>&1; echo \"exit $?\"; echo \"old: $(cat " + target +
                              ")\"; echo \"files: $(ls -A " + full + ")\"";
    const std::string log = logs.File("out.txt");
    const int status = std::system(("unshare -m sh -c '" + inner + "' >" + log + " 2>&1").c_str());
    said = ReadFile(log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      GTEST_SKIP() << "cannot mount a file system here: " << said;
    EXPECT_NE(said.find(CannotCreate(target) + " (No space left on device)"), std::string::npos)
        << said;
    EXPECT_NE(said.find("exit 1\n"), std::string::npos) << said;
    EXPECT_NE(said.find("old: " + oldText + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("files: drawing." + w.Suffix + "\n"), std::string::npos) << said;
  }
}

// Makes a node of the kind at the path: a pipe, a link to one, a link to a device, or (root
// only) a device of our own that stands in for /dev/null.
void Plant(const std::string& kind, const std::string& path, const TempDir& dir) {
  if (kind == "pipe") {
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  } else if (kind == "link to a pipe") {
    const std::string fifo = dir.File("the-pipe");
    if (!fs::exists(fs::symlink_status(fifo))) {
      ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    }
    fs::create_symlink(fifo, path);
  } else if (kind == "link to a device") {
    // Root could replace the system's /dev/null: its links lead to a device of our own.
    const std::string null = dir.File("the-null");
    if (geteuid() == 0 && !fs::exists(fs::symlink_status(null))) {
      ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    fs::create_symlink(geteuid() == 0 ? null : "/dev/null", path);
  } else {
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
}

std::vector<std::string> Kinds() {
  std::vector<std::string> kinds = {"pipe", "link to a pipe", "link to a device"};
  if (geteuid() == 0) // root would replace a device
    kinds.push_back("device");
  return kinds;
}

struct stat StatusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A pipe, a device and links to them are refused with the board save's warning and stay as
// they are, for every drawing and for each file of the fabrication folder.
TEST_F(DrawingSaveTest, DevicesPipesAndLinksToThemAreLeftAlone) {
  int n = 0;
  for (const TWriter& w : Writers)
    for (const std::string& kind : Kinds()) {
      SCOPED_TRACE(std::string(w.What) + " onto a " + kind);
      const std::string target = dir.File(std::to_string(++n) + "." + w.Suffix);
      Plant(kind, target, dir);
      const struct stat before = StatusOf(target);
      EXPECT_EQ(Run(w, target), 1) << said;
      EXPECT_NE(said.find(CannotCreate(target)), std::string::npos) << said;
      const struct stat after = StatusOf(target);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  EXPECT_TRUE(fs::is_fifo(dir.File("the-pipe")));

  const std::string out = dir.File("fab");
  for (const std::string& kind : Kinds()) {
    SCOPED_TRACE("a fabrication file onto a " + kind);
    fs::remove_all(out);
    fs::create_directory(out);
    const std::string copper = out + "/deska-copper.gbr";
    Plant(kind, copper, dir);
    const struct stat before = StatusOf(copper);
    const TWriter gerber{"gerber", "", " --name deska", "gerber"};
    EXPECT_EQ(Run(gerber, out), 1) << said;
    EXPECT_NE(said.find(CannotCreate(copper)), std::string::npos) << said;
    EXPECT_EQ(StatusOf(copper).st_ino, before.st_ino);
    EXPECT_EQ(NamesIn(out), std::set<std::string>{"deska-copper.gbr"});
  }
}
