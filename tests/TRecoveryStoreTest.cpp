// The recovery copies of a program that crashed or was killed are offered at the next start,
// whole and to one program only; those of a running program and of a clean end never are.
// The other programs are child processes that leave by _exit or SIGKILL, so their stores are
// never destroyed and their locks die with them, as in a real crash.

#include "format/TRecoveryStore.h"
#include "format/TSafeFileWriter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {
namespace fs = std::filesystem;

using TBoardWriter = std::function<bool(const std::string&)>;

// Writes the board as the program's saves do: through a temporary file renamed over the path.
TBoardWriter Writes(const std::string& text) {
  return [text](const std::string& path) {
    TSafeFileWriter out(path);
    if (!out.Open())
      return false;
    out.Write(text);
    return out.Commit();
  };
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsPlainAscii(const std::string& text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7e)
      return false;
  return !text.empty();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// An entry as the user would see it restored: where it lies, the board and the original path.
using TOffer = std::tuple<std::string, std::string, std::string>;

std::vector<TOffer> Offers(const std::vector<TRecoveryEntry>& entries) {
  std::vector<TOffer> offers;
  for (const TRecoveryEntry& entry : entries)
    offers.emplace_back(entry.Board, ReadFile(entry.Board), entry.OriginalPath);
  return offers;
}

// Another program on the same recovery folder. `body` runs in a child process with the
// child's store; its text comes back through Report(). The child then waits until it is told
// to leave, and leaves by _exit or SIGKILL, never destroying its store.
class TOtherProgram {
public:
  TOtherProgram(const std::string& folder, std::function<std::string(TRecoveryStore&)> body) {
    int report[2], go[2];
    if (pipe(report) != 0 || pipe(go) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    FPid = fork();
    if (FPid == 0) {
      close(report[0]);
      close(go[1]);
      TRecoveryStore store(folder);
      const std::string text = body(store);
      for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(report[1], text.data() + done, text.size() - done);
        if (n <= 0)
          _exit(1);
        done += size_t(n);
      }
      close(report[1]);
      char c;
      while (read(go[0], &c, 1) < 0 && errno == EINTR) {
      }
      _exit(0);
    }
    close(report[1]);
    close(go[0]);
    FReport = report[0];
    FGo = go[1];
    EXPECT_GT(FPid, 0) << "fork: " << std::strerror(errno);
  }
  ~TOtherProgram() {
    if (FPid > 0)
      Kill();
    close(FReport);
    close(FGo);
  }
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;

  bool HasReported() const {
    pollfd p{FReport, POLLIN, 0};
    return FReported || poll(&p, 1, 0) > 0;
  }
  // Waits until the body has run.
  const std::string& Report() {
    char buffer[4096];
    while (!FReported) {
      const ssize_t n = read(FReport, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      FReported = n <= 0;
      if (n > 0)
        FText.append(buffer, size_t(n));
    }
    return FText;
  }
  void Exit() {
    Report();
    EXPECT_EQ(write(FGo, "x", 1), 1);
    Wait();
  }
  void Kill() {
    kill(FPid, SIGKILL);
    Wait();
  }

private:
  void Wait() {
    int status = 0;
    while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
  }

  pid_t FPid = -1;
  int FReport = -1;
  int FGo = -1;
  bool FReported = false;
  std::string FText;
};

enum class TEnd { Exit, Kill };

struct TCopy {
  std::string Id, OriginalPath, Board;
};

class RecoveryStoreTest : public ::testing::Test {
protected:
  // A program that wrote these copies and then ended without a clean exit; returns its
  // session folder.
  std::string Crashed(const std::vector<TCopy>& copies, TEnd end = TEnd::Kill,
                      const std::string& where = "") {
    TOtherProgram program(where.empty() ? folder : where, [&copies](TRecoveryStore& store) {
      std::string failures;
      for (const TCopy& copy : copies)
        if (!store.Write(copy.Id, copy.OriginalPath, Writes(copy.Board)))
          failures += "\n" + copy.Id + ": " + store.LastError();
      return store.SessionFolder() + failures;
    });
    const std::string session = program.Report();
    EXPECT_EQ(Lines(session).size(), 1u) << session;
    end == TEnd::Exit ? program.Exit() : program.Kill();
    return session;
  }

  TempDir dir;
  const std::string folder = dir.File("recovery");
};
} // namespace

TEST_F(RecoveryStoreTest, WritesReplacesAndRemovesPrivateCopiesAndACleanEndLeavesNothing) {
  const std::string nested = dir.File("data/tavlin/recovery");
  {
    TRecoveryStore store(nested);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    const std::string session = store.SessionFolder();
    EXPECT_EQ(store.Folder(), nested);
    EXPECT_EQ(fs::path(session).parent_path(), fs::path(nested));
    for (const std::string& made : {dir.File("data"), dir.File("data/tavlin"), nested, session})
      EXPECT_EQ(Mode(made), 0700u) << made;

    EXPECT_FALSE(store.Has("doc-1"));
    ASSERT_TRUE(store.Write("doc-1", "/boards/a.tvl", Writes("first"))) << store.LastError();
    EXPECT_EQ(store.LastError(), "");
    ASSERT_TRUE(store.Write("doc-1", "/boards/a.tvl", Writes("second"))) << store.LastError();
    ASSERT_TRUE(store.Write("doc-2", "/boards/b.tvl", Writes("other"))) << store.LastError();
    EXPECT_TRUE(store.Has("doc-1"));
    EXPECT_TRUE(store.Has("doc-2"));
    EXPECT_FALSE(store.Has("doc-3"));
    EXPECT_EQ(ReadFile(session + "/doc-1.tvl"), "second");
    EXPECT_EQ(FilesIn(session),
              (std::set<std::string>{"lock", "doc-1.tvl", "doc-1.rec", "doc-2.tvl", "doc-2.rec"}));
    for (const char* name : {"doc-1.tvl", "doc-1.rec"})
      EXPECT_EQ(Mode(session + "/" + name), 0600u) << name;

    store.Remove("doc-1");
    store.Remove("doc-3");
    EXPECT_FALSE(store.Has("doc-1"));
    EXPECT_TRUE(store.Has("doc-2"));
    EXPECT_EQ(FilesIn(session), (std::set<std::string>{"lock", "doc-2.tvl", "doc-2.rec"}));
  }
  EXPECT_TRUE(FilesIn(nested).empty());
}

// Whether the program called _exit or was killed, its last copy of each document is offered
// with the board byte for byte and the original path as written, whatever bytes it holds.
TEST_F(RecoveryStoreTest, ACrashedProgramsCopiesAreOfferedWholeAndOnce) {
  const std::vector<TCopy> copies = {
      {"doc-1", "/home/jan/Plo\xc5\xa1n\xc3\xa9 spoje/deska 1.tvl", "one"},
      {"doc-2", "/tmp/dva\n\xc5\x99\xc3\xa1\x64ky.tvl", std::string("two\0\xff\r\n", 7)},
      {"doc-3", "", "never saved"},
      {"doc-4", "relativni.tvl\r\n", "four"},
      {"doc-5", "/" + std::string(3000, 'x'), std::string(3 << 19, 'b')},
  };
  std::vector<TCopy> written = {{"doc-1", "/boards/older name.tvl", "older board"}};
  written.insert(written.end(), copies.begin(), copies.end());

  for (const TEnd end : {TEnd::Exit, TEnd::Kill}) {
    SCOPED_TRACE(end == TEnd::Exit ? "_exit" : "SIGKILL");
    const std::string where = dir.File(end == TEnd::Exit ? "exit" : "kill");
    const std::string session = Crashed(written, end, where);

    TRecoveryStore store(where);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    std::vector<TOffer> expected;
    for (const TCopy& copy : copies)
      expected.emplace_back(session + "/" + copy.Id + ".tvl", copy.Board, copy.OriginalPath);
    EXPECT_EQ(Offers(store.ClaimOrphans()), expected);
    EXPECT_TRUE(store.ClaimOrphans().empty());

    TRecoveryStore startingMeanwhile(where);
    EXPECT_TRUE(startingMeanwhile.ClaimOrphans().empty());
  }
}

TEST_F(RecoveryStoreTest, ARunningProgramsCopiesAreNeverOffered) {
  TOtherProgram running(folder, [](TRecoveryStore& store) {
    return store.Write("doc-1", "/boards/a.tvl", Writes("live")) ? store.SessionFolder()
                                                                 : "failed: " + store.LastError();
  });
  const std::string session = running.Report();
  ASSERT_TRUE(session.starts_with(folder + "/")) << session;

  // Two programs in one process are two sessions too.
  TRecoveryStore first(folder);
  TRecoveryStore second(folder);
  ASSERT_TRUE(first.Write("doc-1", "/boards/first.tvl", Writes("first")));
  ASSERT_TRUE(second.Write("doc-1", "/boards/second.tvl", Writes("second")));
  EXPECT_NE(first.SessionFolder(), second.SessionFolder());
  EXPECT_TRUE(first.ClaimOrphans().empty());
  EXPECT_TRUE(second.ClaimOrphans().empty());

  // Once the program is gone its copy is offered, to the first who asks.
  running.Kill();
  EXPECT_EQ(Offers(second.ClaimOrphans()),
            (std::vector<TOffer>{{session + "/doc-1.tvl", "live", "/boards/a.tvl"}}));
  EXPECT_TRUE(first.ClaimOrphans().empty());
}

// The time a session started orders the offers, not the ids and not the order of the folder.
TEST_F(RecoveryStoreTest, OffersTheOldestSessionFirstThenById) {
  const std::vector<std::vector<std::string>> sessions = {
      {"doc-9", "doc-8"}, {"doc-7"}, {"doc-6", "doc-5"}, {"doc-4"}, {"doc-3"}, {"doc-2"}};
  std::vector<std::string> expected;
  for (const auto& ids : sessions) {
    std::vector<TCopy> copies;
    for (const std::string& id : ids)
      copies.push_back({id, "/boards/" + id + ".tvl", id});
    const std::string session = Crashed(copies);
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
      expected.push_back(session + "/" + *id + ".tvl");
  }
  TRecoveryStore store(folder);
  std::vector<std::string> offered;
  for (const TRecoveryEntry& entry : store.ClaimOrphans())
    offered.push_back(entry.Board);
  EXPECT_EQ(offered, expected);
}

// A restored copy becomes the restoring program's own: when that program crashes too, the copy
// is offered again, from its session and under its new id.
TEST_F(RecoveryStoreTest, AnAdoptedCopyOutlivesTheCrashOfTheAdoptingProgram) {
  const std::string crashed = Crashed({{"doc-1", "/boards/deska.tvl", "restored board"}});
  TOtherProgram restoring(folder, [](TRecoveryStore& store) {
    const std::vector<TRecoveryEntry> entries = store.ClaimOrphans();
    if (entries.size() != 1)
      return "offered " + std::to_string(entries.size());
    if (!store.Adopt(entries[0], "doc-7"))
      return "not adopted: " + store.LastError();
    return store.Has("doc-7") ? store.SessionFolder() : "adopted but missing";
  });
  const std::string adopter = restoring.Report();
  ASSERT_TRUE(adopter.starts_with(folder + "/")) << adopter;
  EXPECT_EQ(FilesIn(crashed), std::set<std::string>{"lock"});
  restoring.Kill();

  TRecoveryStore store(folder);
  EXPECT_EQ(Offers(store.ClaimOrphans()),
            (std::vector<TOffer>{{adopter + "/doc-7.tvl", "restored board", "/boards/deska.tvl"}}));
}

TEST_F(RecoveryStoreTest, AdoptAndDiscardTouchOnlyClaimedEntries) {
  const std::string crashed = Crashed({{"doc-1", "/boards/r.tvl", "restored"}});
  TRecoveryStore store(folder);
  ASSERT_TRUE(store.Write("doc-3", "/boards/mine.tvl", Writes("mine")));
  const std::string session = store.SessionFolder();
  WriteFile(dir.File("elsewhere.tvl"), "a user's board");

  const std::vector<TRecoveryEntry> unclaimed = {
      {crashed + "/doc-1.tvl", "/boards/r.tvl"}, // not claimed yet
      {session + "/doc-3.tvl", "/boards/mine.tvl"},
      {dir.File("elsewhere.tvl"), ""},
  };
  for (const TRecoveryEntry& entry : unclaimed) {
    SCOPED_TRACE(entry.Board);
    EXPECT_FALSE(store.Adopt(entry, "doc-4"));
    EXPECT_TRUE(IsPlainAscii(store.LastError())) << store.LastError();
    store.Discard(entry);
    EXPECT_TRUE(fs::exists(entry.Board));
  }
  EXPECT_FALSE(store.Has("doc-4"));

  const std::vector<TRecoveryEntry> entries = store.ClaimOrphans();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(store.Adopt(entries[0], "../doc-4"));
  EXPECT_TRUE(fs::exists(entries[0].Board));
  // Restored into a document that already has a copy: the restored board replaces it.
  ASSERT_TRUE(store.Adopt(entries[0], "doc-3")) << store.LastError();
  EXPECT_EQ(ReadFile(session + "/doc-3.tvl"), "restored");
  EXPECT_FALSE(store.Adopt(entries[0], "doc-4"));
  EXPECT_FALSE(store.Has("doc-4"));
  EXPECT_EQ(FilesIn(session), (std::set<std::string>{"lock", "doc-3.tvl", "doc-3.rec"}));
}

TEST_F(RecoveryStoreTest, ReleaseRemovesEmptiedSessionsAndLeavesKeptCopiesForLater) {
  const std::string a = Crashed({{"doc-1", "/boards/a1.tvl", "a1"}});
  const std::string b = Crashed({{"doc-1", "/boards/b1.tvl", "b1"}, {"doc-2", "/b2.tvl", "b2"}});
  {
    TRecoveryStore store(folder);
    const std::vector<TRecoveryEntry> entries = store.ClaimOrphans();
    ASSERT_EQ(entries.size(), 3u);
    store.Discard(entries[0]);
    store.Discard(entries[1]);
    EXPECT_EQ(FilesIn(a), std::set<std::string>{"lock"});
    EXPECT_EQ(FilesIn(b), (std::set<std::string>{"lock", "doc-2.tvl", "doc-2.rec"}));
    {
      TRecoveryStore meanwhile(folder);
      EXPECT_TRUE(meanwhile.ClaimOrphans().empty());
    }

    store.ReleaseOrphans();
    EXPECT_FALSE(fs::exists(a));
    TRecoveryStore later(folder);
    EXPECT_EQ(Offers(later.ClaimOrphans()),
              (std::vector<TOffer>{{b + "/doc-2.tvl", "b2", "/b2.tvl"}}));
  }
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{fs::path(b).filename().string()});
}

// A failed write keeps the document's previous copy and adds no entry, neither for that
// document nor for a new one, and leaves no temporary file behind.
class RecoveryStoreWriteFailureTest : public RecoveryStoreTest {
protected:
  void ExpectFailedWritesKeepTheOldCopy(const std::string& where,
                                        std::function<void(TRecoveryStore&)> prepare,
                                        const TBoardWriter& board) {
    TOtherProgram program(where, [&](TRecoveryStore& store) {
      if (!store.Write("doc-1", "/boards/old.tvl", Writes("old")))
        return "not written: " + store.LastError();
      prepare(store);
      std::string report = store.SessionFolder();
      for (const char* id : {"doc-1", "doc-2"}) {
        const bool written = store.Write(id, "/boards/" + std::string(100, 'n') + ".tvl", board);
        report += "\n" + std::string(written ? "written" : "failed") + ": " + store.LastError();
      }
      chmod(store.SessionFolder().c_str(), 0700);
      return report;
    });
    const std::vector<std::string> report = Lines(program.Report());
    ASSERT_EQ(report.size(), 3u) << program.Report();
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_TRUE(report[i].starts_with("failed: ")) << report[i];
      EXPECT_TRUE(IsPlainAscii(report[i].substr(std::min<size_t>(8, report[i].size()))))
          << report[i];
    }
    program.Kill();

    const std::string session = report[0];
    EXPECT_EQ(FilesIn(session), (std::set<std::string>{"lock", "doc-1.tvl", "doc-1.rec"}));
    TRecoveryStore store(where);
    EXPECT_EQ(Offers(store.ClaimOrphans()),
              (std::vector<TOffer>{{session + "/doc-1.tvl", "old", "/boards/old.tvl"}}));
  }
};

TEST_F(RecoveryStoreWriteFailureTest, AFailedWriteKeepsThePreviousCopyAndAddsNoEntry) {
  struct TCase {
    const char* Name;
    std::function<void(TRecoveryStore&)> Prepare;
    TBoardWriter Board;
  };
  const auto nothing = [](TRecoveryStore&) {};
  const TCase cases[] = {
      {"the board writer fails halfway", nothing,
       [](const std::string& path) {
         WriteFile(path, "half a bo");
         return false;
       }},
      {"the board writer throws", nothing,
       [](const std::string&) -> bool {
         throw std::runtime_error(
             "disk \xc4\x8d\x61ste\xc4\x8dn\xc4\x9b vadn\xc3\xbd\nsecond line");
       }},
      {"the board writer reports success but writes nothing", nothing,
       [](const std::string&) { return true; }},
      {"the record does not fit the file size limit",
       [](TRecoveryStore&) {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64, 64};
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       Writes("new")},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectFailedWritesKeepTheOldCopy(dir.File("case-" + std::to_string(n++)), c.Prepare, c.Board);
  }
}

TEST_F(RecoveryStoreWriteFailureTest, UnwritableFolders) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes into any folder";
  ExpectFailedWritesKeepTheOldCopy(
      folder, [](TRecoveryStore& store) { chmod(store.SessionFolder().c_str(), 0500); },
      Writes("new"));

  fs::create_directory(dir.File("read-only"));
  chmod(dir.File("read-only").c_str(), 0500);
  TRecoveryStore store(dir.File("read-only/recovery"));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(IsPlainAscii(store.LastError())) << store.LastError();
  EXPECT_FALSE(store.Write("doc-1", "/boards/a.tvl", Writes("board")));
  chmod(dir.File("read-only").c_str(), 0700);
}

TEST_F(RecoveryStoreTest, RejectsIdsThatAreNotPlainNames) {
  TRecoveryStore store(folder);
  ASSERT_TRUE(store.IsOpen()) << store.LastError();
  int boardWrites = 0;
  const TBoardWriter counting = [&boardWrites](const std::string& path) {
    ++boardWrites;
    return Writes("board")(path);
  };
  for (const std::string& id :
       {std::string(), std::string("a/b"), std::string("/doc"), std::string(".doc"),
        std::string("."), std::string(".."), std::string("doc\0x", 5), std::string(200, 'd')}) {
    SCOPED_TRACE("id \"" + id + "\"");
    EXPECT_FALSE(store.Write(id, "/boards/a.tvl", counting));
    EXPECT_TRUE(IsPlainAscii(store.LastError())) << store.LastError();
    EXPECT_FALSE(store.Has(id));
    store.Remove(id);
  }
  EXPECT_EQ(boardWrites, 0);
  EXPECT_EQ(FilesIn(store.SessionFolder()), std::set<std::string>{"lock"});
}

TEST_F(RecoveryStoreTest, AStoreThatCannotMakeItsFolderIsClosedAndRefusesEveryWrite) {
  WriteFile(dir.File("file"), "not a folder");
  for (const std::string& where : {dir.File("file"), dir.File("file/recovery"), std::string()}) {
    SCOPED_TRACE(where);
    TRecoveryStore store(where);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(IsPlainAscii(store.LastError())) << store.LastError();
    EXPECT_FALSE(store.Write("doc-1", "/boards/a.tvl", Writes("board")));
    EXPECT_TRUE(IsPlainAscii(store.LastError())) << store.LastError();
    EXPECT_FALSE(store.Has("doc-1"));
    EXPECT_TRUE(store.ClaimOrphans().empty());
  }
  EXPECT_EQ(ReadFile(dir.File("file")), "not a folder");
}

// What a write cut short leaves (a board without its record, a record without its board,
// temporary files) is removed by the program that claims the session, and a session that
// lost its lock file or was killed while it was being made is an orphan too.
TEST_F(RecoveryStoreTest, LeftoversAreRemovedAndNeverOffered) {
  const std::string cut = Crashed({{"doc-1", "/boards/a.tvl", "whole"}});
  WriteFile(cut + "/doc-2.tvl", "a board without its record");
  WriteFile(cut + "/doc-3.rec", "TAVLIN-RECOVERY 1\n/boards/c.tvl");
  WriteFile(cut + "/.doc-4.tvl.tmp", "temporary board");
  WriteFile(cut + "/..doc-4.tvl.tmp.tmp-1-0", "the board writer's temporary");
  WriteFile(cut + "/.doc-4.rec.tmp", "TAVLIN-RECOVERY 1\n/boards/d.tvl");
  const std::string lockless = Crashed({{"doc-5", "/boards/e.tvl", "lockless"}});
  fs::remove(lockless + "/lock");

  const pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string starting = folder + "/.new-session-1-" + std::to_string(gone) + "-0";
  fs::create_directory(starting);
  WriteFile(starting + "/lock", "");

  TRecoveryStore store(folder);
  EXPECT_EQ(Offers(store.ClaimOrphans()),
            (std::vector<TOffer>{{cut + "/doc-1.tvl", "whole", "/boards/a.tvl"},
                                 {lockless + "/doc-5.tvl", "lockless", "/boards/e.tvl"}}));
  EXPECT_EQ(FilesIn(cut), (std::set<std::string>{"lock", "doc-1.tvl", "doc-1.rec"}));
  EXPECT_FALSE(fs::exists(starting));
}

// Programs that start at the same moment each get a share of the orphans: every copy is offered
// exactly once. Their claims die with them, so each round shares out the same copies again.
TEST_F(RecoveryStoreTest, ProgramsStartingTogetherShareOutTheOrphans) {
  std::multiset<std::string> expected;
  for (int i = 0; i < 6; ++i) {
    const std::string session =
        Crashed({{"doc-1", "/boards/a.tvl", "a"}, {"doc-2", "/boards/b.tvl", "b"}});
    expected.insert({session + "/doc-1.tvl", session + "/doc-2.tvl"});
  }
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::unique_ptr<TOtherProgram>> programs;
    for (int i = 0; i < 4; ++i)
      programs.push_back(std::make_unique<TOtherProgram>(folder, [&start](TRecoveryStore& store) {
        char c;
        if (read(start[0], &c, 1) != 1)
          return std::string("no start");
        std::string boards;
        for (const TRecoveryEntry& entry : store.ClaimOrphans())
          boards += entry.Board + "\n";
        return boards;
      }));
    ASSERT_EQ(write(start[1], "xxxx", 4), 4);
    std::multiset<std::string> offered;
    for (const auto& program : programs)
      for (const std::string& board : Lines(program->Report()))
        offered.insert(board);
    EXPECT_EQ(offered, expected);
    programs.clear();
    close(start[0]);
    close(start[1]);
  }
}

// A program that ends cleanly removes its copies before it gives up its lock, so a program
// starting at any moment of that never sees them. Many copies (links of one, made beside it
// under the names the store gives) make the clean end take a while.
TEST_F(RecoveryStoreTest, CleanEndsRacingWithAStartOfferNothing) {
  const std::string where = folder;
  TOtherProgram busy(where, [&where](TRecoveryStore&) {
    for (int i = 0; i < 20; ++i) {
      TRecoveryStore store(where);
      if (!store.Write("doc-0", "/boards/a.tvl", Writes("a")))
        return "not written: " + store.LastError();
      const std::string session = store.SessionFolder();
      for (int copy = 1; copy < 300; ++copy)
        for (const char* suffix : {".tvl", ".rec"})
          if (link((session + "/doc-0" + suffix).c_str(),
                   (session + "/doc-" + std::to_string(copy) + suffix).c_str()) != 0)
            return "not linked: " + std::string(std::strerror(errno));
    }
    return std::string("done");
  });
  TRecoveryStore store(where);
  while (!busy.HasReported())
    for (const TRecoveryEntry& entry : store.ClaimOrphans())
      ADD_FAILURE() << "offered " << entry.Board;
  EXPECT_EQ(busy.Report(), "done");
}

// Nothing in the recovery folder is followed: a link in place of a session folder, of a
// session being made, of a lock, a board, a record or a temporary file, a pipe in place of a
// board, a session folder of another user, and the recovery folder itself as a link. None of
// what they lead to is touched, only the real copy is offered, each is reported once and
// stays where it is.
TEST_F(RecoveryStoreTest, NothingInTheRecoveryFolderIsFollowed) {
  const std::string victim = dir.File("victim");
  fs::create_directory(victim);
  for (const char* name : {"a.tvl", "a.rec", "b.txt", "lock"})
    WriteFile(victim + "/" + name, std::string("TAVLIN-RECOVERY 1\n/users/own/") + name);
  const std::set<std::string> victimFiles = FilesIn(victim);

  const std::string real = Crashed({{"doc-1", "/boards/a.tvl", "whole"}});
  fs::create_symlink(victim + "/a.tvl", real + "/doc-2.tvl");
  WriteFile(real + "/doc-2.rec", "TAVLIN-RECOVERY 1\n/boards/b.tvl");
  WriteFile(real + "/doc-3.tvl", "board");
  fs::create_symlink(victim + "/a.rec", real + "/doc-3.rec");
  fs::create_symlink(victim + "/b.txt", real + "/.doc-4.tvl.tmp");
  ASSERT_EQ(mkfifo((real + "/doc-5.tvl").c_str(), 0600), 0);
  const std::string lockLinked = Crashed({{"doc-6", "/boards/c.tvl", "locked by a link"}});
  fs::remove(lockLinked + "/lock");
  fs::create_symlink(victim + "/lock", lockLinked + "/lock");

  const pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string linkedSession = folder + "/session-1-" + std::to_string(gone) + "-0";
  const std::string linkedStart = folder + "/.new-session-1-" + std::to_string(gone) + "-0";
  fs::create_directory_symlink(victim, linkedSession);
  fs::create_directory_symlink(victim, linkedStart);
  std::vector<std::string> planted = {
      real + "/doc-2.tvl", real + "/doc-3.rec",  real + "/.doc-4.tvl.tmp",
      real + "/doc-5.tvl", lockLinked + "/lock", linkedSession,
      linkedStart};
  if (geteuid() == 0) {
    const std::string others = Crashed({{"doc-7", "/boards/d.tvl", "another user's"}});
    ASSERT_EQ(chown(others.c_str(), 61001, 61001), 0);
    planted.push_back(others);
  }

  {
    TRecoveryStore store(folder);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    const std::vector<TRecoveryEntry> offered = store.ClaimOrphans();
    EXPECT_EQ(Offers(offered),
              (std::vector<TOffer>{{real + "/doc-1.tvl", "whole", "/boards/a.tvl"}}));
    for (const TRecoveryEntry& entry : offered)
      store.Discard(entry);
    EXPECT_TRUE(store.ClaimOrphans().empty());
    store.ReleaseOrphans();
    std::vector<std::string> expected;
    for (const std::string& path : planted)
      expected.push_back("Ve složce záloh je \"" + path +
                         "\", což není složka tohoto uživatele ani obyčejný soubor (třeba odkaz, "
                         "zařízení nebo roura); program ho nechává, jak je.");
    std::vector<std::string> warnings = store.Warnings();
    std::sort(warnings.begin(), warnings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected);
  }
  EXPECT_EQ(FilesIn(victim), victimFiles);
  for (const std::string& name : victimFiles)
    EXPECT_EQ(ReadFile(victim + "/" + name), "TAVLIN-RECOVERY 1\n/users/own/" + name);
  for (const std::string& path : planted)
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;

  // The recovery folder itself as a link: the store does not open, and writes nothing there.
  const std::string linkedFolder = dir.File("linked-recovery");
  fs::create_directory_symlink(victim, linkedFolder);
  TRecoveryStore linked(linkedFolder);
  EXPECT_FALSE(linked.IsOpen());
  EXPECT_TRUE(IsPlainAscii(linked.LastError())) << linked.LastError();
  EXPECT_EQ(FilesIn(victim), victimFiles);
}
