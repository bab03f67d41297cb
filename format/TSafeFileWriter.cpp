#include "TSafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is saved through: the file it points at is replaced, the link stays.
std::string ResolveLink(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The part of a temporary file's name after its prefix: "<process id>-<counter>".
bool ParseTemporarySuffix(std::string_view suffix, pid_t& pid) {
  const size_t dash = suffix.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size() || dash > 9)
    return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (i != dash && (suffix[i] < '0' || suffix[i] > '9'))
      return false;
  pid = static_cast<pid_t>(std::stol(std::string(suffix.substr(0, dash))));
  return pid > 0;
}

// A save that was killed (a crash, a kill, a power cut) cannot remove its temporary file. The
// name tells whose it was: the next save of the same file removes every one whose process is
// gone, and leaves alone one of a save still under way in a running program.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    pid_t pid = 0;
    if (!name.starts_with(prefix) || !ParseTemporarySuffix(name.substr(prefix.size()), pid) ||
        pid == ::getpid())
      continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

void SyncFolder(const std::string& folder) {
  TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen())
    ::fsync(dir.Get()); // best effort: the rename is already done
}
} // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& target)
    : FTarget(ResolveLink(target)), FBuffer(new char[BlockSize]) {}

TSafeFileWriter::~TSafeFileWriter() {
  Discard();
}

// The temporary file takes the mode of the file it replaces; a new file gets the usual mode
// for new files (0666 less the umask).
bool TSafeFileWriter::Open() {
  struct stat old;
  const bool replacing = ::stat(FTarget.c_str(), &old) == 0;
  if (replacing && (S_ISDIR(old.st_mode) || ::access(FTarget.c_str(), W_OK) != 0))
    return false;
  static std::atomic<unsigned> counter{0};
  const size_t slash = FTarget.find_last_of('/');
  const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  const std::string ours = "." + base + ".tmp-";
  RemoveStaleTemporaries(FolderOf(FTarget), ours);
  const std::string prefix = FolderOf(FTarget) + "/" + ours + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "-" + std::to_string(counter++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      FFile.Reset(fd);
      FTempName = std::move(name);
      if (replacing)
        ::fchmod(fd, old.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

void TSafeFileWriter::Append(std::string_view text) {
  std::memcpy(FBuffer.get() + FUsed, text.data(), text.size());
  FUsed += text.size();
}

void TSafeFileWriter::WriteLong(std::string_view text) {
  Flush();
  if (text.size() <= BlockSize)
    Append(text);
  else
    WriteOut(text.data(), text.size());
}

void TSafeFileWriter::Flush() {
  WriteOut(FBuffer.get(), FUsed);
  FUsed = 0;
}

void TSafeFileWriter::WriteOut(const char* data, size_t size) {
  if (!FFile.IsOpen())
    FFailed = true;
  while (size > 0 && !FFailed) {
    const ssize_t n = ::write(FFile.Get(), data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      FFailed = true;
      return;
    }
    data += n;
    size -= size_t(n);
  }
}

bool TSafeFileWriter::Commit() {
  if (!FFile.IsOpen())
    return false;
  Flush();
  if (FFailed || ::fsync(FFile.Get()) != 0 || !FFile.Close() ||
      ::rename(FTempName.c_str(), FTarget.c_str()) != 0) {
    FFailed = true;
    Discard();
    return false;
  }
  FTempName.clear();
  SyncFolder(FolderOf(FTarget));
  return true;
}

void TSafeFileWriter::Discard() {
  FFile.Close();
  if (!FTempName.empty())
    ::unlink(FTempName.c_str());
  FTempName.clear();
}
