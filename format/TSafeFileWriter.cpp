#include "format/TSafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

namespace {
// A temporary file is named ".tavlin-PID-XXXXXXXX.tmp" (the saving process and eight random
// hexadecimal digits), the copy of a file written in place ".tavlin-kopie-XXXXXXXX.tvl". Both
// are short, so that a name of any legal length can be saved beside them.
constexpr std::string_view TemporaryPrefix = ".tavlin-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::string_view CopyPrefix = ".tavlin-kopie-";
constexpr std::string_view CopySuffix = ".tvl";
constexpr size_t RandomDigits = 8;

// A leftover younger than this may belong to a save under way in a process this machine
// cannot see (another PID namespace, another machine sharing the folder).
constexpr time_t StaleAge = 60 * 60;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class TTargetKind { Missing, PlainFile, Other };

// What the name leads to, through any symbolic links: a plain file (its path and status are
// returned), nothing (a new file), or anything else, which is never saved to: a folder, a
// device, a pipe, a socket, a dangling link or a loop of links.
TTargetKind Examine(const std::string& path, std::string& resolved, struct stat& st) {
  resolved = path;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? TTargetKind::Missing : TTargetKind::Other;
  if (S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    if (!::realpath(path.c_str(), target) || ::stat(target, &st) != 0)
      return TTargetKind::Other;
    resolved = target;
  }
  return S_ISREG(st.st_mode) ? TTargetKind::PlainFile : TTargetKind::Other;
}

std::string RandomHex() {
  uint32_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != sizeof value)
    value = uint32_t(std::rand()) ^ uint32_t(::getpid()) ^ uint32_t(std::time(nullptr));
  char text[RandomDigits + 1];
  std::snprintf(text, sizeof text, "%08x", unsigned(value));
  return text;
}

bool IsHex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The process that made a temporary file, read from its name.
bool ParseTemporaryName(std::string_view name, pid_t& pid) {
  if (!name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
    return false;
  name.remove_prefix(TemporaryPrefix.size());
  name.remove_suffix(TemporarySuffix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
      name.size() - dash - 1 != RandomDigits || !IsHex(name.substr(dash + 1)) ||
      name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  pid = static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
  return pid > 0;
}

// A leftover goes only when nothing may still want it: its process is gone from this machine,
// nobody has written it for an hour, and no save holds its lock.
bool IsStale(int folder, const char* name, time_t now) {
  const TFileDescriptor file(
      ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  return file.IsOpen() && ::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
         st.st_mtime <= now - StaleAge && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0;
}

// A save that was killed (a crash, a kill, a power cut) cannot remove its temporary file; the
// next save in the same folder removes it. The copy of a file written in place is never
// removed here: if it was left, it may be the only whole board.
void RemoveStaleTemporaries(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    pid_t pid = 0;
    if (!ParseTemporaryName(entry->d_name, pid) || pid == ::getpid())
      continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH && IsStale(::dirfd(dir.get()), entry->d_name, now))
      ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

void SyncFolder(const std::string& folder) {
  TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen())
    ::fsync(dir.Get()); // best effort: the file itself is already on the disk
}

// The mode a new file gets (0666 less the umask). The umask is read without setting it, which
// another thread creating a file at the same moment would see.
mode_t NewFileMode() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    std::fclose(status);
    if (found)
      return 0666 & ~mode_t(value);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// Copies the whole of one file over the other from its start and cuts the other to the same
// length; false on any failure.
bool CopyWhole(int from, int to) {
  const std::unique_ptr<char[]> buffer(new char[size_t(1) << 16]);
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buffer.get(), size_t(1) << 16, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer.get() + done, size_t(n - done), offset + done);
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0)
        return false;
      done += w;
    }
    offset += n;
  }
  return ::ftruncate(to, offset) == 0 && ::fsync(to) == 0;
}

int OpenPlainFile(const std::string& path, const struct stat& expected) {
  TFileDescriptor file(
      ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_dev != expected.st_dev || st.st_ino != expected.st_ino)
    return -1;
  return file.Release();
}
} // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& target)
    : TBlockWriter(BlockSize), FTarget(target) {}

// A write in place that is abandoned (an exception on the way) puts the old text back; if it
// cannot, the copy stays, as the only whole board.
TSafeFileWriter::~TSafeFileWriter() {
  if (FInPlace.IsOpen() && FFile.IsOpen() && !CopyWhole(FFile.Get(), FInPlace.Get()))
    FTempName.clear();
  Discard();
}

bool TSafeFileWriter::CanSaveTo(const std::string& target) {
  std::string resolved;
  struct stat st;
  return Examine(target, resolved, st) != TTargetKind::Other;
}

std::string TSafeFileWriter::Folder() const {
  return FolderOf(FTarget);
}

bool TSafeFileWriter::Open() {
  std::string resolved;
  const TTargetKind kind = Examine(FTarget, resolved, FOld);
  if (kind == TTargetKind::Other) {
    errno = 0; // not a failure of the system: the name is not for saving
    return Fail(TFailure::CannotCreate);
  }
  // A symbolic link is saved through: the file it leads to is replaced, the link stays.
  FTarget = resolved;
  FReplacing = kind == TTargetKind::PlainFile;
  if (FReplacing && ::access(FTarget.c_str(), W_OK) != 0)
    return Fail(TFailure::CannotCreate);
  RemoveStaleTemporaries(Folder());
  if (!CreateTemporary(false))
    return false;
  if (!FReplacing || TakeOldOwner())
    return true;
  Discard();
  return OpenInPlace();
}

// The file is created private (0600) and gets its final mode just before it takes the
// target's place, so that nobody can read a private board through it meanwhile. The lock
// tells a save elsewhere that the file is in use.
bool TSafeFileWriter::CreateTemporary(bool copy) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = Folder() + "/" +
                             (copy ? std::string(CopyPrefix) + RandomHex() + std::string(CopySuffix)
                                   : std::string(TemporaryPrefix) + std::to_string(::getpid()) +
                                         "-" + RandomHex() + std::string(TemporarySuffix));
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      FFile.Reset(fd);
      FTempName = name;
      ::flock(fd, LOCK_EX | LOCK_NB); // a file system without locks still saves
      return true;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS)
      return Fail(TFailure::FolderReadOnly);
    if (errno != EEXIST)
      return Fail(TFailure::CannotCreate);
  }
  return Fail(TFailure::CannotCreate);
}

// The new file gets the old one's owner and group wherever the system lets it (root always,
// an owner for any of its groups).
bool TSafeFileWriter::TakeOldOwner() {
  struct stat st;
  if (::fstat(FFile.Get(), &st) != 0)
    return false;
  if (st.st_uid == FOld.st_uid && st.st_gid == FOld.st_gid)
    return true;
  return ::fchown(FFile.Get(), FOld.st_uid, FOld.st_gid) == 0;
}

// A file whose owner a new file cannot have is written in place, which keeps its owner, group,
// mode and hard links. First a copy of the whole old file is written beside it and synced, so
// that a whole board is on the disk while the file itself is being rewritten.
bool TSafeFileWriter::OpenInPlace() {
  FInPlace.Reset(OpenPlainFile(FTarget, FOld));
  if (!FInPlace.IsOpen())
    return Fail(TFailure::CannotCreate);
  if (!CreateTemporary(true)) {
    FInPlace.Close();
    return false;
  }
  if (::fchmod(FFile.Get(), FOld.st_mode & 0666) != 0 || !CopyWhole(FInPlace.Get(), FFile.Get())) {
    Discard();
    return Fail(TFailure::CannotCreate);
  }
  SyncFolder(Folder()); // the copy's name is on the disk before the file changes
  return true;
}

void TSafeFileWriter::WriteOut(const char* data, size_t size) {
  const int fd = FInPlace.IsOpen() ? FInPlace.Get() : FFile.Get();
  if (fd < 0)
    FFailed = true;
  while (size > 0 && !FFailed) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (!FFailed && FErrorNumber == 0)
        FErrorNumber = n < 0 ? errno : ENOSPC;
      FFailed = true;
      return;
    }
    data += n;
    size -= size_t(n);
  }
}

bool TSafeFileWriter::Commit() {
  if (!FFile.IsOpen() || FFailure != TFailure::None)
    return false;
  Flush();
  return FInPlace.IsOpen() ? CommitInPlace() : CommitRenamed();
}

// A board file never keeps set-user-id or set-group-id.
bool TSafeFileWriter::CommitRenamed() {
  const mode_t mode = FReplacing ? FOld.st_mode & 01777 : NewFileMode();
  if (FFailed || ::fchmod(FFile.Get(), mode) != 0 || ::fsync(FFile.Get()) != 0 || !FFile.Close() ||
      ::rename(FTempName.c_str(), FTarget.c_str()) != 0) {
    Discard();
    return Fail(TFailure::CannotCreate);
  }
  FTempName.clear();
  SyncFolder(Folder());
  return true;
}

// The copy goes only once the new text is on the disk. When the new text cannot be written,
// the old one is written back from the copy; when even that fails, the copy stays and its
// name is told.
bool TSafeFileWriter::CommitInPlace() {
  const int fd = FInPlace.Get();
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (!FFailed && end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0) {
    if (FOld.st_mode & 06000)
      ::fchmod(fd, FOld.st_mode & 01777); // the kernel drops them on a write by another user
    Discard();
    SyncFolder(Folder());
    return true;
  }
  if (CopyWhole(FFile.Get(), fd)) {
    Discard();
    return Fail(TFailure::CannotCreate);
  }
  FKeptCopy = FTempName;
  FTempName.clear();
  Discard();
  return Fail(TFailure::CopyKept);
}

bool TSafeFileWriter::Fail(TFailure failure) {
  if (FErrorNumber == 0 && !FFailed)
    FErrorNumber = errno;
  FFailed = true;
  FFailure = failure;
  return false;
}

void TSafeFileWriter::Discard() {
  FFile.Close();
  FInPlace.Close();
  if (!FTempName.empty())
    ::unlink(FTempName.c_str());
  FTempName.clear();
}

std::string TSafeFileWriter::CannotCreateText(const std::string& name) {
  return "Není možné vytvořit soubor \"" + name + "\"";
}

std::string TSafeFileWriter::FailureText(const std::string& name) const {
  switch (FFailure) {
  case TFailure::FolderReadOnly:
    return "Do složky \"" + Folder() + "\" není možné zapisovat";
  case TFailure::CopyKept:
    return "Soubor \"" + name + "\" se nepodařilo přepsat, jeho původní obsah je v souboru \"" +
           FKeptCopy + "\"";
  default:
    return CannotCreateText(name);
  }
}

// The English text of the error number: strerror would follow the program's locale.
std::string TSafeFileWriter::FailureTextWithReason(const std::string& name) const {
  std::string text = FailureText(name);
  if (FErrorNumber != 0) {
    const char* reason = ::strerrordesc_np(FErrorNumber);
    text += " (" + (reason ? std::string(reason) : "error " + std::to_string(FErrorNumber)) + ")";
  }
  return text;
}

std::string TSafeFileWriter::WriteWhole(const std::string& target, std::string_view bytes) {
  TSafeFileWriter out(target);
  if (out.Open()) {
    out.Write(bytes);
    if (out.Commit())
      return "";
  }
  return out.FailureTextWithReason(target);
}
