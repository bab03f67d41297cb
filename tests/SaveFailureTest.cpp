// A save that fails or is cut off must never lose a board: afterwards the file holds, byte for
// byte, either the board as it was or the board as saved, and no temporary file of ours stays
// behind. The saves run in forked children, which can be limited and killed.

#include "bench/TBoardGenerator.h"
#include "format/TFileDescriptor.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testing_support::NewEmptyTavlin;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
constexpr int SavedExit = 10;
constexpr int WarnedExit = 11;

std::unique_ptr<TTavlin> Board(int64_t points, uint64_t seed) {
  auto t = NewEmptyTavlin();
  TBoardGenerator({points, points, 40, 200, seed}).Fill(*t);
  return t;
}

// Saves over an existing file, answering Yes to the question; returns the last message.
std::string Save(TTavlin& t, const std::string& file) {
  TRecordingMessageHandler messages;
  messages.Answer(mbYes);
  TMessageHandlerScope scope(messages);
  t.SaveToFile(file);
  return messages.Messages().empty() ? std::string() : messages.Messages().back().Text;
}

// Forks a child that saves the board to the file and exits with SavedExit or WarnedExit after
// the save's own message; `prepare` runs in the child first.
template <typename Prepare>
pid_t SaveInChild(TTavlin& t, const std::string& file, Prepare prepare) {
  const pid_t child = fork();
  if (child != 0)
    return child;
  prepare();
  const std::string last = Save(t, file);
  if (last == "Soubor \"" + file + "\" byl uložen.")
    _exit(SavedExit);
  _exit(last == "Není možné vytvořit soubor \"" + file + "\"" ? WarnedExit : 1);
}

// Dates the file back two hours, past the age at which a leftover counts as stale.
void MakeOld(const std::string& file) {
  const timespec twoHoursAgo{time(nullptr) - 2 * 60 * 60, 0};
  const timespec times[2] = {twoHoursAgo, twoHoursAgo};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class SaveFailureTest : public ::testing::Test {
protected:
  void SetUp() override {
    board = Board(25000, 2);
    // The new text, as the board saves it; the old one is a smaller board of other content.
    ASSERT_EQ(Save(*board, target), "Soubor \"" + target + "\" byl uložen.");
    newBytes = ReadFile(target);
    ASSERT_EQ(Save(*Board(18000, 1), target), "Soubor \"" + target + "\" byl uložen.");
    oldBytes = ReadFile(target);
    ASSERT_GT(newBytes.size(), size_t(3) << 19); // more than the writer's 1 MiB buffer
    ASSERT_NE(oldBytes, newBytes);
  }

  // The target holds one whole version and nothing else is in the folder but temporary
  // files of ours.
  void ExpectOldOrNew(const char* when) {
    SCOPED_TRACE(when);
    const std::string bytes = ReadFile(target);
    EXPECT_TRUE(bytes == oldBytes || bytes == newBytes)
        << "a partial file of " << bytes.size() << " bytes";
    for (const std::string& name : FilesIn(dir.Path()))
      EXPECT_TRUE(name == "board.tvl" || (name.starts_with(".tavlin-") && name.ends_with(".tmp")))
          << name;
  }

  TempDir dir;
  const std::string target = dir.File("board.tvl");
  std::unique_ptr<TTavlin> board;
  std::string oldBytes;
  std::string newBytes;
};
} // namespace

// The file may not grow beyond a limit, from nothing to just short of the whole text, at the
// edges of the writer's blocks and at random offsets: the save reports that it could not write
// the file, which keeps the old text and gets no leftover. With room for the whole text the
// save succeeds.
TEST_F(SaveFailureTest, AWriteFailingAtAnyOffsetKeepsTheOldFile) {
  const rlim_t size = newBytes.size();
  std::vector<rlim_t> limits = {0, 1, 2, 4095, 4096, 65536, size - 1, size, size + 1};
  for (int near : {-1, 0, 1}) // the edge of the writer's first 1 MiB block
    limits.push_back(rlim_t((1 << 20) + near));
  std::mt19937 random(7);
  for (int i = 0; i < 8; ++i)
    limits.push_back(std::uniform_int_distribution<rlim_t>(0, size - 1)(random));

  for (const rlim_t limit : limits) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    const pid_t child = SaveInChild(*board, target, [limit] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
    });
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), limit >= size ? SavedExit : WarnedExit);
    EXPECT_EQ(ReadFile(target), limit >= size ? newBytes : oldBytes);
    EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"board.tvl"});
    WriteFile(target, oldBytes);
  }
}

// A save killed at a random moment leaves one whole version. The temporary files the killed
// saves could not remove stay while they are fresh (a save elsewhere might still be writing
// them); once an hour old, the next save in the folder removes them.
TEST_F(SaveFailureTest, ASaveKilledAtAnyMomentKeepsOneWholeVersion) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Save(*board, dir.File("timing.tvl")),
            "Soubor \"" + dir.File("timing.tvl") + "\" byl uložen.");
  const auto saveTime = std::chrono::steady_clock::now() - start;
  std::filesystem::remove(dir.File("timing.tvl"));

  std::mt19937 random(11);
  int killedWithOld = 0;
  int killedWithNew = 0;
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    WriteFile(target, oldBytes);
    const pid_t child = SaveInChild(*board, target, [] {});
    ASSERT_GT(child, 0);
    const auto delay = std::uniform_int_distribution<int64_t>(0, 12)(random) * saveTime / 10;
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ExpectOldOrNew("after the kill");
    (ReadFile(target) == oldBytes ? killedWithOld : killedWithNew)++;
  }
  RecordProperty("killed_with_old", killedWithOld);
  RecordProperty("killed_with_new", killedWithNew);

  ASSERT_EQ(Save(*board, target), "Soubor \"" + target + "\" byl uložen.");
  EXPECT_EQ(ReadFile(target), newBytes);
  const std::set<std::string> leftovers = FilesIn(dir.Path());
  for (const std::string& name : leftovers)
    if (name != "board.tvl")
      MakeOld(dir.File(name));
  ASSERT_EQ(Save(*board, target), "Soubor \"" + target + "\" byl uložen.");
  EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"board.tvl"});
}

// A leftover is removed only when nothing may still want it: its process is gone, it is
// over an hour old and nobody holds its lock. Copies kept by a write in place and names not
// ours are never touched.
TEST(StaleTemporaryFiles, OnlyOldUnlockedOnesOfFinishedProcessesAreRemoved) {
  TempDir dir;
  const pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  struct TCase {
    std::string Name;
    bool Old;
    bool Locked;
    bool Removed;
  };
  const std::vector<TCase> cases = {
      {".tavlin-" + dead + "-0123abcd.tmp", true, false, true},
      {".tavlin-" + dead + "-fedc9876.tmp", true, false, true},
      {".tavlin-" + dead + "-00000001.tmp", false, false, false}, // fresh: maybe elsewhere
      {".tavlin-" + dead + "-00000002.tmp", true, true, false},   // a save holds it
      {".tavlin-" + alive + "-00000003.tmp", true, false, false}, // a running program's
      {".tavlin-" + own + "-00000004.tmp", true, false, false},   // this process's own
      {".tavlin-kopie-00000005.tvl", true, false, false},         // a kept copy
      {".tavlin-" + dead + "-0000006.tmp", true, false, false},   // not our name
      {".tavlin-" + dead + "-0000000g.tmp", true, false, false},
      {".tavlin-" + dead + "-00000007.tmp.bak", true, false, false},
      {"tavlin-" + dead + "-00000008.tmp", true, false, false},
      {".board.tvl.tmp-" + dead + "-0", true, false, false}};
  std::vector<std::unique_ptr<TFileDescriptor>> locks;
  for (const TCase& c : cases) {
    WriteFile(dir.File(c.Name), "leftover");
    if (c.Old)
      MakeOld(dir.File(c.Name));
    if (c.Locked) {
      locks.push_back(std::make_unique<TFileDescriptor>(open(dir.File(c.Name).c_str(), O_RDONLY)));
      ASSERT_EQ(flock(locks.back()->Get(), LOCK_EX), 0);
    }
  }

  auto t = NewEmptyTavlin();
  ASSERT_EQ(Save(*t, dir.File("board.tvl")),
            "Soubor \"" + dir.File("board.tvl") + "\" byl uložen.");

  std::set<std::string> expected = {"board.tvl"};
  for (const TCase& c : cases)
    if (!c.Removed)
      expected.insert(c.Name);
  EXPECT_EQ(FilesIn(dir.Path()), expected);
}
