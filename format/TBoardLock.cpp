/*
 * Marks a board as open by a lock file beside it that names the user, host and process. Exclusive
 * creation decides who gets the lock; a file already there is parsed, and only a lock of this
 * process or of a dead one on this host is replaced. Acquire remembers the path and the exact text
 * it wrote, and Release deletes the file only while it still holds that text. Both fields are
 * empty when no lock is held.
 */
#include "format/TBoardLock.h"

#include "format/TFileDescriptor.h"
#include "format/TavlinDisplayText.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* Header = "TAVLIN-LOCK 1\n";
// Lock files are read in one call up to this size; anything beyond it is ignored.
constexpr size_t MaxLockSize = 4096;

std::string ThisUser() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
    return entry->pw_name;
  if (const char* name = std::getenv("USER"))
    return name;
  return std::to_string(::geteuid());
}

std::string ThisHost() {
  // The zeroed buffer and the size less one keep the name terminated even if it is cut short.
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0)
    return "?";
  return name;
}

// The time the lock was made tells two locks of one process apart (a board closed and opened
// again), so that releasing the older one never removes the newer.
std::string Text(const TBoardLock::TOwner& owner) {
  // Keeps two texts apart even when the clock gives both the same time.
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::string(Header) + "user=" + owner.User + "\nhost=" + owner.Host +
         "\npid=" + std::to_string(owner.Pid) + "\nsince=" +
         std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
         std::to_string(counter++) + "\n";
}

std::string ContentOf(const std::string& path) {
  const TFileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  char buffer[MaxLockSize];
  const ssize_t n = file.IsOpen() ? ::read(file.Get(), buffer, sizeof buffer) : -1;
  // A failed read gives an empty text, which never equals the text of a held lock.
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

TBoardLock::TOwner Me() {
  return {ThisUser(), ThisHost(), long(::getpid())};
}

// The owner a lock file names; nothing when it is no lock of ours (or not a plain file).
std::optional<TBoardLock::TOwner> ReadLock(const std::string& path) {
  // A link is refused, and a pipe in the lock's place cannot block the open; the check below then
  // lets only a regular file through.
  const TFileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  char buffer[MaxLockSize];
  const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
  if (n <= 0)
    return std::nullopt;
  const std::string text(buffer, size_t(n));
  if (!text.starts_with(Header))
    return std::nullopt;
  TBoardLock::TOwner owner;
  const auto field = [&](const std::string& key) {
    // The header ends with a line break, so the first field is found like the others. The 2 skips
    // the line break and the equals sign; a last line without a break is taken to the end of the
    // text.
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
      return std::string();
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
  };
  owner.User = field("user");
  owner.Host = field("host");
  // A missing or unreadable number becomes 0, which counts as stale on this host.
  owner.Pid = std::strtol(field("pid").c_str(), nullptr, 10);
  return owner;
}

bool IsMe(const TBoardLock::TOwner& owner) {
  return owner.Host == ThisHost() && owner.Pid == long(::getpid());
}

// A process of this host that is gone leaves a stale lock; of another host nothing is known.
bool IsStale(const TBoardLock::TOwner& owner) {
  // Signal 0 only tests whether the process exists. Failure for lack of permission means it does,
  // so only ESRCH counts as gone. Values up to 0 are caught first, as kill would take them for
  // process groups.
  return owner.Host == ThisHost() &&
         (owner.Pid <= 0 || (::kill(pid_t(owner.Pid), 0) != 0 && errno == ESRCH));
}

std::string ResolvedBoard(const std::string& board) {
  char resolved[PATH_MAX];
  // Links to one board resolve to the same lock file; a board that cannot be resolved, such as one
  // not saved yet, keeps the path as given.
  return ::realpath(board.c_str(), resolved) ? std::string(resolved) : board;
}
} // namespace

std::string TBoardLock::PathFor(const std::string& board) {
  const std::string path = ResolvedBoard(board);
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For /a/b the lock is /a/.~lock.b#.
  return folder + ".~lock." + name + "#";
}

std::optional<TBoardLock::TOwner> TBoardLock::HolderOf(const std::string& board) {
  const std::optional<TOwner> owner = ReadLock(PathFor(board));
  if (!owner || IsMe(*owner) || IsStale(*owner))
    return std::nullopt;
  return owner;
}

std::string TBoardLock::Describe(const TOwner& owner) {
  return OneLineText(owner.User) + " na počítači " + OneLineText(owner.Host) + " (proces " +
         std::to_string(owner.Pid) + ")";
}

bool TBoardLock::Acquire(const std::string& board) {
  // An object holds at most one lock; the earlier one is given up even if the new one cannot be
  // had.
  Release();
  const std::string path = PathFor(board);
  const std::string text = Text(Me());
  // The first attempt may only clear away a replaceable lock, and the second then creates the new
  // one. If another process gets in between, the call gives up and does not loop.
  for (int attempt = 0; attempt < 2; ++attempt) {
    TFileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.IsOpen()) {
      const bool written = ::write(file.Get(), text.data(), text.size()) == ssize_t(text.size());
      // Closing can also report a failed write. A lock not wholly written is deleted, so no
      // partial one stays behind.
      if (file.Close() && written) {
        FPath = path;
        FText = text;
        return true;
      }
      ::unlink(path.c_str());
      return false;
    }
    if (errno != EEXIST)
      return false;
    // Only a lock of ours that is stale or this process's own is replaced; anything else in
    // its place (another program's file, a link) is left alone.
    const std::optional<TOwner> owner = ReadLock(path);
    if (!owner || !(IsMe(*owner) || IsStale(*owner)) || ::unlink(path.c_str()) != 0)
      return false;
  }
  return false;
}

void TBoardLock::Release() {
  if (FPath.empty())
    return;
  if (ContentOf(FPath) == FText)
    ::unlink(FPath.c_str());
  // Forgotten even when the file was left in place, so a second call does nothing.
  FPath.clear();
  FText.clear();
}
