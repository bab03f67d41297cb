#include "format/TRecoveryStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <set>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {
constexpr std::string_view SessionPrefix = "session-";
// A session is made under this name and renamed to SessionPrefix + the same tag once its
// lock is held.
constexpr std::string_view StartingPrefix = ".new-session-";
constexpr std::string_view LockName = "lock";
constexpr std::string_view BoardSuffix = ".tvl";
constexpr std::string_view RecordSuffix = ".rec";
constexpr std::string_view RecordHeader = "TAVLIN-RECOVERY 1\n";
// Far beyond any path; a longer record is not one of ours.
constexpr size_t MaxRecordSize = 1 << 16;
// Leaves room in a file name (255 bytes) for the suffixes of our temporary files and of the
// board writer's.
constexpr size_t MaxIdSize = 128;

// The English text of an error number: strerror would follow the program's locale, and the
// message must stay ASCII.
std::string ErrorText(int error) {
  const char* text = ::strerrordesc_np(error);
  return text ? text : "error " + std::to_string(error);
}

// Ids become file names in the session folder; a dot starts our temporary files.
bool IsValidId(const std::string& id) {
  return !id.empty() && id.size() <= MaxIdSize && !id.starts_with('.') &&
         id.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  return names;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void SyncFolder(const std::string& folder) {
  TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen())
    ::fsync(dir.Get()); // best effort: what it would make durable is already in place
}

// mkdir -p: the folders it makes are private, the ones that exist stay as they are.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) {
    errno = ENOENT;
    return false;
  }
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0)
    return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data.remove_prefix(size_t(n));
  }
  return true;
}

// The record goes to the disk before it is renamed into place, so that after a power cut the
// name never stands for an empty file.
bool WriteRecord(const std::string& path, const std::string& originalPath) {
  TFileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.IsOpen())
    return false;
  std::string text(RecordHeader);
  text += originalPath;
  return WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0 && file.Close();
}

bool ReadRecord(const std::string& path, std::string& originalPath) {
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.IsOpen())
    return false;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    text.append(buffer, size_t(n));
    if (text.size() > MaxRecordSize)
      return false;
  }
  if (!text.starts_with(RecordHeader))
    return false;
  originalPath = text.substr(RecordHeader.size());
  return true;
}

// The board writer need not sync, nor make the file private; both are done here before the
// board is renamed into place.
bool SecureBoard(const std::string& path) {
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0)
    return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return ::fchmod(file.Get(), 0600) == 0 && ::fsync(file.Get()) == 0;
}

// Removes the temporary files of one write on every way out unless the write succeeded.
class TTemporaries {
public:
  TTemporaries(std::string board, std::string record)
      : FBoard(std::move(board)), FRecord(std::move(record)) {
    Remove();
  }
  ~TTemporaries() { Remove(); }
  TTemporaries(const TTemporaries&) = delete;
  TTemporaries& operator=(const TTemporaries&) = delete;

  const std::string& Board() const { return FBoard; }
  const std::string& Record() const { return FRecord; }

private:
  void Remove() {
    ::unlink(FBoard.c_str());
    ::unlink(FRecord.c_str());
  }

  std::string FBoard;
  std::string FRecord;
};

// The parts of a session's name: "<start time in ns>-<pid>-<n>".
struct TSessionTag {
  uint64_t Time = 0;
  uint64_t Pid = 0;
  uint64_t Number = 0;
  std::string Name;

  bool operator<(const TSessionTag& other) const {
    return std::tie(Time, Pid, Number, Name) <
           std::tie(other.Time, other.Pid, other.Number, other.Name);
  }
};

bool ParseTag(std::string_view tag, TSessionTag& parsed) {
  uint64_t* const parts[] = {&parsed.Time, &parsed.Pid, &parsed.Number};
  const char* p = tag.data();
  const char* const end = tag.data() + tag.size();
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0 && (p == end || *p++ != '-'))
      return false;
    const auto [next, error] = std::from_chars(p, end, *parts[i]);
    if (error != std::errc() || next == p)
      return false;
    p = next;
  }
  return p == end;
}

std::string NewTag() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

void RemoveFolder(const std::string& folder) {
  for (const std::string& name : NamesIn(folder))
    ::unlink((folder + "/" + name).c_str());
  ::rmdir(folder.c_str());
}

// A program killed while it made its session leaves the session under its starting name. It
// is removed once its process is gone and no one holds its lock; it never held an entry.
void RemoveAbandonedStart(const std::string& folder, std::string_view tag) {
  TSessionTag parsed;
  if (!ParseTag(tag, parsed) || parsed.Pid == uint64_t(::getpid()))
    return;
  if (::kill(pid_t(parsed.Pid), 0) == 0 || errno != ESRCH)
    return;
  TFileDescriptor lock(
      ::open((folder + "/" + std::string(LockName)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (lock.IsOpen() && ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
    return;
  RemoveFolder(folder);
}

bool EndsWith(const std::string& name, std::string_view suffix, std::string& stem) {
  if (!name.ends_with(suffix))
    return false;
  stem = name.substr(0, name.size() - suffix.size());
  return true;
}

// Lists the complete entries of a claimed session, by id, and removes what a write cut short
// left behind. A record this program cannot read is left alone: it may be of a later version.
void CollectEntries(const std::string& session, std::vector<TRecoveryEntry>& entries) {
  std::set<std::string> boards, records;
  for (const std::string& name : NamesIn(session)) {
    std::string stem;
    if (name.starts_with('.'))
      ::unlink((session + "/" + name).c_str());
    else if (EndsWith(name, BoardSuffix, stem))
      boards.insert(stem);
    else if (EndsWith(name, RecordSuffix, stem))
      records.insert(stem);
  }
  std::set<std::string> ids = boards;
  ids.insert(records.begin(), records.end());
  for (const std::string& id : ids) {
    const std::string board = session + "/" + id + std::string(BoardSuffix);
    const std::string record = session + "/" + id + std::string(RecordSuffix);
    if (!boards.contains(id) || !records.contains(id)) {
      ::unlink(board.c_str());
      ::unlink(record.c_str());
      continue;
    }
    TRecoveryEntry entry{board, {}};
    if (IsRegularFile(board) && ReadRecord(record, entry.OriginalPath))
      entries.push_back(std::move(entry));
  }
}

bool OnlyLockIn(const std::string& folder) {
  const std::vector<std::string> names = NamesIn(folder);
  return names.size() == 1 && names[0] == LockName;
}

// A lock file is removed while it is held, so that whoever locks it next can tell (the name
// then leads to another file or to none) that it locked a file on its way out.
void RemoveLockedFolder(const std::string& folder, TFileDescriptor& lock) {
  ::unlink((folder + "/" + std::string(LockName)).c_str());
  ::flock(lock.Get(), LOCK_UN);
  lock.Close();
  ::rmdir(folder.c_str());
}

// Moves the two files of an entry from one pair of names to another so that a complete entry
// exists at every moment: both are linked under temporary names, renamed into place, and only
// then is the old pair removed, the record first.
bool MoveEntry(const std::string& fromBoard, const std::string& fromRecord,
               const TTemporaries& temporaries, const std::string& board, const std::string& record,
               int& error) {
  if (::link(fromBoard.c_str(), temporaries.Board().c_str()) != 0 ||
      ::link(fromRecord.c_str(), temporaries.Record().c_str()) != 0 ||
      ::rename(temporaries.Board().c_str(), board.c_str()) != 0) {
    error = errno;
    return false;
  }
  if (::rename(temporaries.Record().c_str(), record.c_str()) != 0) {
    error = errno;
    if (::access(record.c_str(), F_OK) != 0)
      ::unlink(board.c_str());
    return false;
  }
  SyncFolder(FolderOf(board));
  ::unlink(fromRecord.c_str());
  ::unlink(fromBoard.c_str());
  SyncFolder(FolderOf(fromBoard));
  return true;
}
} // namespace

TRecoveryStore::TRecoveryStore(const std::string& folder) : FFolder(folder) {
  if (!MakeFolders(FFolder)) {
    Fail("cannot create the recovery folder", errno);
    return;
  }
  StartSession();
}

TRecoveryStore::~TRecoveryStore() {
  ReleaseOrphans();
  if (!IsOpen() || FKeepEntries)
    return; // a kept session's lock goes with this process, and the next start offers it
  // The records go first: a crash on the way out then leaves nothing that would be offered.
  std::vector<std::string> names = NamesIn(FSessionFolder);
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& name) { return name.ends_with(RecordSuffix); });
  for (const std::string& name : names)
    if (name != LockName)
      ::unlink((FSessionFolder + "/" + name).c_str());
  RemoveLockedFolder(FSessionFolder, FLock);
}

void TRecoveryStore::StartSession() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tag = NewTag();
    const std::string starting = FFolder + "/" + std::string(StartingPrefix) + tag;
    if (::mkdir(starting.c_str(), 0700) != 0) {
      if (errno == EEXIST)
        continue;
      Fail("cannot make a session in the recovery folder", errno);
      return;
    }
    const std::string session = FFolder + "/" + std::string(SessionPrefix) + tag;
    FLock.Reset(::open((starting + "/" + std::string(LockName)).c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!FLock.IsOpen() || ::flock(FLock.Get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename(starting.c_str(), session.c_str()) != 0) {
      const int error = errno;
      FLock.Close();
      RemoveFolder(starting);
      Fail("cannot start a session in the recovery folder", error);
      return;
    }
    FSessionFolder = session;
    SyncFolder(FFolder);
    return;
  }
  Fail("cannot find a free session name in the recovery folder");
}

std::string TRecoveryStore::BoardPath(const std::string& id) const {
  return FSessionFolder + "/" + id + std::string(BoardSuffix);
}

std::string TRecoveryStore::RecordPath(const std::string& id) const {
  return FSessionFolder + "/" + id + std::string(RecordSuffix);
}

bool TRecoveryStore::CheckId(const std::string& id) {
  if (!IsOpen())
    return Fail("the recovery folder is not open");
  if (!IsValidId(id))
    return Fail("invalid document id");
  return true;
}

// The message stays plain ASCII, whatever the text that came from elsewhere.
bool TRecoveryStore::Fail(const std::string& what, int error) {
  FLastError = error ? what + ": " + ErrorText(error) : what;
  for (char& c : FLastError)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
      c = '?';
  return false;
}

bool TRecoveryStore::Write(const std::string& id, const std::string& originalPath,
                           const std::function<bool(const std::string& path)>& writeBoard) {
  FLastError.clear();
  if (!CheckId(id))
    return false;
  if (RecordHeader.size() + originalPath.size() > MaxRecordSize)
    return Fail("the original path is too long");
  const std::string board = BoardPath(id);
  const std::string record = RecordPath(id);
  const TTemporaries temporaries(FSessionFolder + "/." + id + std::string(BoardSuffix) + ".tmp",
                                 FSessionFolder + "/." + id + std::string(RecordSuffix) + ".tmp");
  try {
    if (!writeBoard(temporaries.Board()))
      return Fail("the board could not be written");
  } catch (const std::exception& e) {
    return Fail(std::string("the board could not be written: ") + e.what());
  }
  if (!SecureBoard(temporaries.Board()))
    return Fail("the board was not written", errno);
  if (!WriteRecord(temporaries.Record(), originalPath))
    return Fail("cannot write the record", errno);
  if (::rename(temporaries.Board().c_str(), board.c_str()) != 0)
    return Fail("cannot put the board in place", errno);
  if (::rename(temporaries.Record().c_str(), record.c_str()) != 0) {
    const int error = errno;
    // A board with no record is never offered; one beside an older record keeps that copy.
    if (::access(record.c_str(), F_OK) != 0)
      ::unlink(board.c_str());
    return Fail("cannot put the record in place", error);
  }
  SyncFolder(FSessionFolder);
  return true;
}

void TRecoveryStore::Remove(const std::string& id) {
  if (!IsOpen() || !IsValidId(id))
    return;
  ::unlink(RecordPath(id).c_str());
  ::unlink(BoardPath(id).c_str());
  SyncFolder(FSessionFolder);
}

bool TRecoveryStore::Has(const std::string& id) const {
  return IsOpen() && IsValidId(id) && IsRegularFile(BoardPath(id)) && IsRegularFile(RecordPath(id));
}

std::vector<TRecoveryEntry> TRecoveryStore::ClaimOrphans() {
  std::vector<TRecoveryEntry> entries;
  if (!IsOpen())
    return entries;
  std::vector<TSessionTag> sessions;
  for (const std::string& name : NamesIn(FFolder)) {
    if (name.starts_with(StartingPrefix)) {
      RemoveAbandonedStart(FFolder + "/" + name,
                           std::string_view(name).substr(StartingPrefix.size()));
      continue;
    }
    TSessionTag tag;
    if (!name.starts_with(SessionPrefix) ||
        !ParseTag(std::string_view(name).substr(SessionPrefix.size()), tag))
      continue;
    tag.Name = FFolder + "/" + name;
    if (tag.Name != FSessionFolder && !FClaimed.contains(tag.Name))
      sessions.push_back(std::move(tag));
  }
  // The time in the name, not the order of the folder, which follows no rule.
  std::sort(sessions.begin(), sessions.end());
  for (const TSessionTag& session : sessions)
    if (Claim(session.Name))
      CollectEntries(session.Name, entries);
  return entries;
}

// A session that lost its lock file (its program was killed at the very end of a clean exit,
// or the file was removed by hand) is claimed like any other, by a lock file made for it.
bool TRecoveryStore::Claim(const std::string& session) {
  const std::string lockPath = session + "/" + std::string(LockName);
  TFileDescriptor& lock = FClaimed.try_emplace(session).first->second;
  lock.Reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat held, named;
  if (!lock.IsOpen() || ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0 ||
      ::fstat(lock.Get(), &held) != 0 || ::stat(lockPath.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    FClaimed.erase(session);
    return false;
  }
  return true;
}

bool TRecoveryStore::FindClaimed(const TRecoveryEntry& entry, std::string& session,
                                 std::string& id) const {
  session = FolderOf(entry.Board);
  const std::string name = NameOf(entry.Board);
  return FClaimed.contains(session) && !name.starts_with('.') && EndsWith(name, BoardSuffix, id) &&
         !id.empty();
}

bool TRecoveryStore::Adopt(const TRecoveryEntry& entry, const std::string& id) {
  FLastError.clear();
  if (!CheckId(id))
    return false;
  std::string session, oldId;
  if (!FindClaimed(entry, session, oldId))
    return Fail("not a recovery copy claimed by this program");
  const std::string oldRecord = session + "/" + oldId + std::string(RecordSuffix);
  if (!IsRegularFile(entry.Board) || !IsRegularFile(oldRecord))
    return Fail("the recovery copy is gone");
  const TTemporaries temporaries(FSessionFolder + "/." + id + std::string(BoardSuffix) + ".adopt",
                                 FSessionFolder + "/." + id + std::string(RecordSuffix) + ".adopt");
  int error = 0;
  if (!MoveEntry(entry.Board, oldRecord, temporaries, BoardPath(id), RecordPath(id), error))
    return Fail("cannot move the recovery copy", error);
  return true;
}

void TRecoveryStore::Discard(const TRecoveryEntry& entry) {
  std::string session, id;
  if (!FindClaimed(entry, session, id))
    return;
  ::unlink((session + "/" + id + std::string(RecordSuffix)).c_str());
  ::unlink(entry.Board.c_str());
  SyncFolder(session);
}

void TRecoveryStore::ReleaseOrphans() {
  for (auto& [session, lock] : FClaimed) {
    if (OnlyLockIn(session)) {
      RemoveLockedFolder(session, lock);
      continue;
    }
    ::flock(lock.Get(), LOCK_UN);
    lock.Close();
  }
  FClaimed.clear();
}
