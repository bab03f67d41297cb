#include "format/TRecoveryStore.h"

#include "format/TavlinDisplayText.h"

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

// The names in an open folder, without "." and "..".
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  const int copy = ::dup(folder);
  if (copy < 0)
    return names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
  if (!dir) {
    ::close(copy);
    return names;
  }
  ::rewinddir(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  return names;
}

// Nothing here follows a symbolic link: a name is looked at as what it is itself, and only a
// real folder of this user or a plain file is taken for one.
bool IsOwnFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

enum class TKind { Missing, Regular, OwnFolder, Other };

TKind KindAt(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? TKind::Missing : TKind::Other;
  if (S_ISREG(st.st_mode))
    return TKind::Regular;
  return IsOwnFolder(st) ? TKind::OwnFolder : TKind::Other;
}

bool IsRegularAt(int folder, const std::string& name) {
  return KindAt(folder, name) == TKind::Regular;
}

// The folder of that name inside another, opened without following a link; -1 unless it is
// a real folder of this user.
int OpenFolderAt(int folder, const std::string& name) {
  TFileDescriptor dir(
      ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!dir.IsOpen() || ::fstat(dir.Get(), &st) != 0 || !IsOwnFolder(st))
    return -1;
  return dir.Release();
}

// A plain file of that name opened without following a link; -1 for anything else.
int OpenFileAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
  TFileDescriptor file(
      ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  struct stat st;
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return file.Release();
}

void SyncFolder(int folder) {
  ::fsync(folder); // best effort: what it would make durable is already in place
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
bool WriteRecord(int folder, const std::string& name, const std::string& originalPath) {
  TFileDescriptor file(OpenFileAt(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0600));
  if (!file.IsOpen())
    return false;
  std::string text(RecordHeader);
  text += originalPath;
  return WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0 && file.Close();
}

bool ReadRecord(int folder, const std::string& name, std::string& originalPath) {
  TFileDescriptor file(OpenFileAt(folder, name, O_RDONLY));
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
bool SecureBoard(int folder, const std::string& name) {
  TFileDescriptor file(OpenFileAt(folder, name, O_RDONLY));
  if (!file.IsOpen()) {
    if (errno == 0)
      errno = EINVAL;
    return false;
  }
  return ::fchmod(file.Get(), 0600) == 0 && ::fsync(file.Get()) == 0;
}

// Removes the temporary files of one write on every way out unless the write succeeded.
class TTemporaries {
public:
  TTemporaries(int folder, std::string board, std::string record)
      : FFolder(folder), FBoard(std::move(board)), FRecord(std::move(record)) {
    Remove();
  }
  ~TTemporaries() { Remove(); }
  TTemporaries(const TTemporaries&) = delete;
  TTemporaries& operator=(const TTemporaries&) = delete;

  const std::string& Board() const { return FBoard; }
  const std::string& Record() const { return FRecord; }

private:
  void Remove() {
    ::unlinkat(FFolder, FBoard.c_str(), 0);
    ::unlinkat(FFolder, FRecord.c_str(), 0);
  }

  int FFolder;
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

bool EndsWith(const std::string& name, std::string_view suffix, std::string& stem) {
  if (!name.ends_with(suffix))
    return false;
  stem = name.substr(0, name.size() - suffix.size());
  return true;
}

bool OnlyLockIn(int folder) {
  const std::vector<std::string> names = NamesIn(folder);
  return names.size() == 1 && names[0] == LockName;
}

// A lock file is removed while it is held, so that whoever locks it next can tell (the name
// then leads to another file or to none) that it locked a file on its way out.
void RemoveLockedFolder(int parent, const std::string& name, TFileDescriptor& folder,
                        TFileDescriptor& lock) {
  ::unlinkat(folder.Get(), std::string(LockName).c_str(), 0);
  ::flock(lock.Get(), LOCK_UN);
  lock.Close();
  folder.Close();
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Moves the two files of an entry from one pair of names to another so that a complete entry
// exists at every moment: both are linked under temporary names, renamed into place, and only
// then is the old pair removed, the record first.
bool MoveEntry(int from, const std::string& fromBoard, const std::string& fromRecord, int to,
               const TTemporaries& temporaries, const std::string& board, const std::string& record,
               int& error) {
  if (::linkat(from, fromBoard.c_str(), to, temporaries.Board().c_str(), 0) != 0 ||
      ::linkat(from, fromRecord.c_str(), to, temporaries.Record().c_str(), 0) != 0 ||
      ::renameat(to, temporaries.Board().c_str(), to, board.c_str()) != 0) {
    error = errno;
    return false;
  }
  if (::renameat(to, temporaries.Record().c_str(), to, record.c_str()) != 0) {
    error = errno;
    if (KindAt(to, record) == TKind::Missing)
      ::unlinkat(to, board.c_str(), 0);
    return false;
  }
  SyncFolder(to);
  ::unlinkat(from, fromRecord.c_str(), 0);
  ::unlinkat(from, fromBoard.c_str(), 0);
  SyncFolder(from);
  return true;
}
} // namespace

TRecoveryStore::TRecoveryStore(const std::string& folder) : FFolder(folder) {
  if (!MakeFolders(FFolder)) {
    Fail("cannot create the recovery folder", errno);
    return;
  }
  FDir.Reset(OpenFolderAt(AT_FDCWD, FFolder));
  if (!FDir.IsOpen()) {
    Fail("the recovery folder is a link or not a folder of this user");
    return;
  }
  StartSession();
}

TRecoveryStore::~TRecoveryStore() {
  ReleaseOrphans();
  if (!IsOpen() || FKeepEntries)
    return; // a kept session's lock goes with this process, and the next start offers it
  // The records go first: a crash on the way out then leaves nothing that would be offered.
  std::vector<std::string> names = NamesIn(FSession.Get());
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& name) { return name.ends_with(RecordSuffix); });
  for (const std::string& name : names)
    if (name != LockName)
      RemoveFile(FSession.Get(), FSessionFolder, name);
  RemoveLockedFolder(FDir.Get(), NameOf(FSessionFolder), FSession, FLock);
}

void TRecoveryStore::StartSession() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tag = NewTag();
    const std::string starting = std::string(StartingPrefix) + tag;
    if (::mkdirat(FDir.Get(), starting.c_str(), 0700) != 0) {
      if (errno == EEXIST)
        continue;
      Fail("cannot make a session in the recovery folder", errno);
      return;
    }
    const std::string session = std::string(SessionPrefix) + tag;
    TFileDescriptor dir(OpenFolderAt(FDir.Get(), starting));
    if (dir.IsOpen())
      FLock.Reset(OpenFileAt(dir.Get(), std::string(LockName), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!FLock.IsOpen() || ::flock(FLock.Get(), LOCK_EX | LOCK_NB) != 0 ||
        ::renameat(FDir.Get(), starting.c_str(), FDir.Get(), session.c_str()) != 0) {
      const int error = errno;
      FLock.Close();
      RemoveFolder(starting);
      Fail("cannot start a session in the recovery folder", error);
      return;
    }
    FSession.Reset(dir.Release());
    FSessionFolder = FFolder + "/" + session;
    SyncFolder(FDir.Get());
    return;
  }
  Fail("cannot find a free session name in the recovery folder");
}

void TRecoveryStore::Warn(const std::string& path) {
  if (!FWarned.insert(path).second)
    return;
  FWarnings.push_back("Ve složce záloh je \"" + OneLineText(path) +
                      "\", což není složka tohoto uživatele ani obyčejný soubor (třeba odkaz, "
                      "zařízení nebo roura); program ho nechává, jak je.");
}

// Only a plain file is removed; anything else in its place is left and reported.
void TRecoveryStore::RemoveFile(int folder, const std::string& folderPath,
                                const std::string& name) {
  switch (KindAt(folder, name)) {
  case TKind::Regular:
    ::unlinkat(folder, name.c_str(), 0);
    break;
  case TKind::Missing:
    break;
  default:
    Warn(folderPath + "/" + name);
    break;
  }
}

// A folder is removed only when it is a real one of this user, with the plain files in it.
void TRecoveryStore::RemoveFolder(const std::string& name) {
  const std::string path = FFolder + "/" + name;
  TFileDescriptor folder(OpenFolderAt(FDir.Get(), name));
  if (!folder.IsOpen()) {
    Warn(path);
    return;
  }
  for (const std::string& inside : NamesIn(folder.Get()))
    RemoveFile(folder.Get(), path, inside);
  ::unlinkat(FDir.Get(), name.c_str(), AT_REMOVEDIR);
}

// A program killed while it made its session leaves the session under its starting name. It
// is removed once its process is gone and no one holds its lock; it never held an entry.
void TRecoveryStore::RemoveAbandonedStart(const std::string& name) {
  TSessionTag parsed;
  if (!ParseTag(std::string_view(name).substr(StartingPrefix.size()), parsed) ||
      parsed.Pid == uint64_t(::getpid()))
    return;
  if (::kill(pid_t(parsed.Pid), 0) == 0 || errno != ESRCH)
    return;
  TFileDescriptor folder(OpenFolderAt(FDir.Get(), name));
  if (!folder.IsOpen()) {
    Warn(FFolder + "/" + name);
    return;
  }
  TFileDescriptor lock(OpenFileAt(folder.Get(), std::string(LockName), O_RDONLY));
  if (lock.IsOpen() && ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
    return;
  RemoveFolder(name);
}

std::string TRecoveryStore::BoardName(const std::string& id) {
  return id + std::string(BoardSuffix);
}

std::string TRecoveryStore::RecordName(const std::string& id) {
  return id + std::string(RecordSuffix);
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
  const int session = FSession.Get();
  const TTemporaries temporaries(session, "." + BoardName(id) + ".tmp",
                                 "." + RecordName(id) + ".tmp");
  try {
    if (!writeBoard(FSessionFolder + "/" + temporaries.Board()))
      return Fail("the board could not be written");
  } catch (const std::exception& e) {
    return Fail(std::string("the board could not be written: ") + e.what());
  }
  errno = 0;
  if (!SecureBoard(session, temporaries.Board()))
    return Fail("the board was not written", errno);
  if (!WriteRecord(session, temporaries.Record(), originalPath))
    return Fail("cannot write the record", errno);
  if (::renameat(session, temporaries.Board().c_str(), session, BoardName(id).c_str()) != 0)
    return Fail("cannot put the board in place", errno);
  if (::renameat(session, temporaries.Record().c_str(), session, RecordName(id).c_str()) != 0) {
    const int error = errno;
    // A board with no record is never offered; one beside an older record keeps that copy.
    if (KindAt(session, RecordName(id)) == TKind::Missing)
      ::unlinkat(session, BoardName(id).c_str(), 0);
    return Fail("cannot put the record in place", error);
  }
  SyncFolder(session);
  return true;
}

void TRecoveryStore::Remove(const std::string& id) {
  if (!IsOpen() || !IsValidId(id))
    return;
  RemoveFile(FSession.Get(), FSessionFolder, RecordName(id));
  RemoveFile(FSession.Get(), FSessionFolder, BoardName(id));
  SyncFolder(FSession.Get());
}

bool TRecoveryStore::Has(const std::string& id) const {
  return IsOpen() && IsValidId(id) && IsRegularAt(FSession.Get(), BoardName(id)) &&
         IsRegularAt(FSession.Get(), RecordName(id));
}

std::vector<TRecoveryEntry> TRecoveryStore::ClaimOrphans() {
  std::vector<TRecoveryEntry> entries;
  if (!IsOpen())
    return entries;
  std::vector<TSessionTag> sessions;
  for (const std::string& name : NamesIn(FDir.Get())) {
    if (name.starts_with(StartingPrefix)) {
      RemoveAbandonedStart(name);
      continue;
    }
    TSessionTag tag;
    if (!name.starts_with(SessionPrefix) ||
        !ParseTag(std::string_view(name).substr(SessionPrefix.size()), tag))
      continue;
    tag.Name = name;
    const std::string path = FFolder + "/" + name;
    if (path != FSessionFolder && !FClaimed.contains(path))
      sessions.push_back(std::move(tag));
  }
  // The time in the name, not the order of the folder, which follows no rule.
  std::sort(sessions.begin(), sessions.end());
  for (const TSessionTag& session : sessions)
    if (TClaimed* claimed = Claim(session.Name))
      CollectEntries(*claimed, entries);
  return entries;
}

// A session that lost its lock file (its program was killed at the very end of a clean exit,
// or the file was removed by hand) is claimed like any other, by a lock file made for it.
TRecoveryStore::TClaimed* TRecoveryStore::Claim(const std::string& name) {
  const std::string path = FFolder + "/" + name;
  TClaimed claimed;
  claimed.Name = name;
  claimed.Dir.Reset(OpenFolderAt(FDir.Get(), name));
  if (!claimed.Dir.IsOpen()) {
    Warn(path);
    return nullptr;
  }
  const std::string lockName(LockName);
  const TKind kind = KindAt(claimed.Dir.Get(), lockName);
  if (kind != TKind::Regular && kind != TKind::Missing) {
    Warn(path + "/" + lockName);
    return nullptr;
  }
  claimed.Lock.Reset(OpenFileAt(claimed.Dir.Get(), lockName, O_RDWR | O_CREAT, 0600));
  struct stat held, named;
  if (!claimed.Lock.IsOpen() || ::flock(claimed.Lock.Get(), LOCK_EX | LOCK_NB) != 0 ||
      ::fstat(claimed.Lock.Get(), &held) != 0 ||
      ::fstatat(claimed.Dir.Get(), lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino)
    return nullptr;
  return &FClaimed.insert_or_assign(path, std::move(claimed)).first->second;
}

// Lists the complete entries of a claimed session, by id, and removes what a write cut short
// left behind. A record this program cannot read is left alone: it may be of a later version.
void TRecoveryStore::CollectEntries(TClaimed& claimed, std::vector<TRecoveryEntry>& entries) {
  const int folder = claimed.Dir.Get();
  const std::string path = FFolder + "/" + claimed.Name;
  std::set<std::string> boards, records;
  for (const std::string& name : NamesIn(folder)) {
    std::string stem;
    if (name.starts_with('.'))
      RemoveFile(folder, path, name);
    else if (EndsWith(name, BoardSuffix, stem))
      boards.insert(stem);
    else if (EndsWith(name, RecordSuffix, stem))
      records.insert(stem);
  }
  std::set<std::string> ids = boards;
  ids.insert(records.begin(), records.end());
  for (const std::string& id : ids) {
    if (!boards.contains(id) || !records.contains(id)) {
      RemoveFile(folder, path, BoardName(id));
      RemoveFile(folder, path, RecordName(id));
      continue;
    }
    TRecoveryEntry entry{path + "/" + BoardName(id), {}};
    if (!IsRegularAt(folder, BoardName(id)))
      Warn(entry.Board);
    else if (!IsRegularAt(folder, RecordName(id)))
      Warn(path + "/" + RecordName(id));
    else if (ReadRecord(folder, RecordName(id), entry.OriginalPath))
      entries.push_back(std::move(entry));
  }
}

TRecoveryStore::TClaimed* TRecoveryStore::FindClaimed(const TRecoveryEntry& entry,
                                                      std::string& id) {
  const auto claimed = FClaimed.find(FolderOf(entry.Board));
  const std::string name = NameOf(entry.Board);
  if (claimed == FClaimed.end() || name.starts_with('.') || !EndsWith(name, BoardSuffix, id) ||
      id.empty())
    return nullptr;
  return &claimed->second;
}

bool TRecoveryStore::Adopt(const TRecoveryEntry& entry, const std::string& id) {
  FLastError.clear();
  if (!CheckId(id))
    return false;
  std::string oldId;
  TClaimed* claimed = FindClaimed(entry, oldId);
  if (!claimed)
    return Fail("not a recovery copy claimed by this program");
  const int from = claimed->Dir.Get();
  if (!IsRegularAt(from, BoardName(oldId)) || !IsRegularAt(from, RecordName(oldId)))
    return Fail("the recovery copy is gone");
  const TTemporaries temporaries(FSession.Get(), "." + BoardName(id) + ".adopt",
                                 "." + RecordName(id) + ".adopt");
  int error = 0;
  if (!MoveEntry(from, BoardName(oldId), RecordName(oldId), FSession.Get(), temporaries,
                 BoardName(id), RecordName(id), error))
    return Fail("cannot move the recovery copy", error);
  return true;
}

void TRecoveryStore::Discard(const TRecoveryEntry& entry) {
  std::string id;
  TClaimed* claimed = FindClaimed(entry, id);
  if (!claimed)
    return;
  const std::string path = FFolder + "/" + claimed->Name;
  RemoveFile(claimed->Dir.Get(), path, RecordName(id));
  RemoveFile(claimed->Dir.Get(), path, BoardName(id));
  SyncFolder(claimed->Dir.Get());
}

void TRecoveryStore::ReleaseOrphans() {
  for (auto& [path, claimed] : FClaimed) {
    if (OnlyLockIn(claimed.Dir.Get())) {
      RemoveLockedFolder(FDir.Get(), claimed.Name, claimed.Dir, claimed.Lock);
      continue;
    }
    ::flock(claimed.Lock.Get(), LOCK_UN);
    claimed.Lock.Close();
  }
  FClaimed.clear();
}
