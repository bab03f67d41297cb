#include "fabrication/TOutputFolder.h"

#include "format/TFileDescriptor.h"
#include "format/TSafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The temporary folder is ".tavlin-vyroba-PID-XXXXXX": short, so that an output folder of any
// legal name can have it beside it, and naming its process, so that a later run can tell a
// leftover of a killed one.
constexpr std::string_view TemporaryPrefix = ".tavlin-vyroba-";
// A leftover younger than this may belong to a run in a process this machine cannot see.
constexpr time_t StaleAge = 60 * 60;

std::string Reason(int error) {
  const char* text = ::strerrordesc_np(error);
  return text ? text : "error " + std::to_string(error);
}

std::string Because(int error) {
  return error ? ": " + Reason(error) : std::string();
}

// The process that made a temporary folder, read from its name.
bool ParseTemporaryName(std::string_view name, pid_t& pid) {
  if (!name.starts_with(TemporaryPrefix))
    return false;
  name.remove_prefix(TemporaryPrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != 6 ||
      name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  pid = static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
  return pid > 0;
}

// A run that was killed cannot remove its temporary folder; a later run in the same place
// removes it once its process is gone, nobody has changed it for an hour and no run holds its
// lock, as the board save removes the leftovers of its own.
void RemoveStaleTemporaries(const fs::path& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir)
    return;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    pid_t pid = 0;
    if (!ParseTemporaryName(entry->d_name, pid) || pid == ::getpid() || ::kill(pid, 0) == 0 ||
        errno != ESRCH)
      continue;
    const TFileDescriptor leftover(::openat(::dirfd(dir.get()), entry->d_name,
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!leftover.IsOpen() || ::fstat(leftover.Get(), &st) != 0 || st.st_uid != ::geteuid() ||
        st.st_mtime > now - StaleAge || ::flock(leftover.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    std::error_code ec;
    fs::remove_all(folder / entry->d_name, ec);
  }
}

// Why a file could not be put in place, naming the cause.
std::string CannotReplace(const fs::path& target, int error) {
  struct stat folder, file;
  if ((error == EPERM || error == EACCES) && ::stat(target.parent_path().c_str(), &folder) == 0 &&
      (folder.st_mode & S_ISVTX) && ::lstat(target.c_str(), &file) == 0 &&
      file.st_uid != ::geteuid())
    return "Soubor " + target.string() +
           " patří jinému uživateli a složka ho dovoluje nahradit jen jemu (má nastaven bit "
           "sticky)";
  return "Soubor " + target.string() + " nelze nahradit: " + Reason(error);
}

// One file put in place, and how to take that back.
struct TMoved {
  fs::path Target;
  fs::path Old; // where the old file went (exchanged or moved aside); empty: none
  bool Exchanged = false;
};

// Puts the new file in place of the target. An old file is exchanged with the new one in one
// step, so the name never stands for nothing; where the file system cannot exchange, the old
// file is kept as a hard link, or (a file of another user, which may not be linked) moved
// aside, before the new one is renamed over it.
bool PutInPlace(const fs::path& from, const fs::path& target, const fs::path& aside, TMoved& moved,
                std::string& error) {
  moved = {target, {}, false};
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) {
    if (::rename(from.c_str(), target.c_str()) == 0)
      return true;
    error = "Soubor " + target.string() + " nelze zapsat: " + Reason(errno);
    return false;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    moved = {target, from, true};
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = CannotReplace(target, errno);
    return false;
  }
  const bool linked = ::link(target.c_str(), aside.c_str()) == 0;
  if (!linked && ::rename(target.c_str(), aside.c_str()) != 0) {
    error = CannotReplace(target, errno);
    return false;
  }
  if (::rename(from.c_str(), target.c_str()) != 0) {
    error = CannotReplace(target, errno);
    if (linked)
      ::unlink(aside.c_str());
    else
      ::rename(aside.c_str(), target.c_str());
    return false;
  }
  moved.Old = aside;
  return true;
}

// Moves the files from the temporary folder into the existing output folder; on a failure the
// files moved so far are taken back, the old ones put back.
std::string MoveInto(const fs::path& temp, const fs::path& outDir,
                     const std::vector<std::string>& names) {
  std::vector<TMoved> done;
  std::string error;
  for (const std::string& name : names) {
    TMoved moved;
    if (!PutInPlace(temp / name, outDir / name, temp / (".old-" + name), moved, error))
      break;
    done.push_back(moved);
  }
  if (error.empty())
    return "";
  for (auto m = done.rbegin(); m != done.rend(); ++m)
    if (m->Old.empty())
      ::unlink(m->Target.c_str());
    else if (m->Exchanged)
      ::renameat2(AT_FDCWD, m->Old.c_str(), AT_FDCWD, m->Target.c_str(), RENAME_EXCHANGE);
    else
      ::rename(m->Old.c_str(), m->Target.c_str());
  return error;
}

// Writes every file into the folder; the first failure, or "".
std::string WriteFiles(const std::vector<TOutputFolder::TFile>& files, const fs::path& folder) {
  for (const TOutputFolder::TFile& f : files) {
    TSafeFileWriter writer((folder / f.Name).string());
    if (!writer.Open())
      return "Soubor " + f.Name + " nelze vytvořit" + Because(writer.ErrorNumber());
    try {
      f.Write([&](std::string_view piece) { writer.Write(piece); });
    } catch (const std::exception& e) {
      return e.what(); // the file cannot be made as its format is (say, too many apertures)
    }
    if (!writer.Commit())
      return "Soubor " + f.Name + " nelze zapsat" + Because(writer.ErrorNumber());
  }
  return "";
}

// A new output folder appears whole, in one rename, with the mode a new folder gets.
std::string RenameInto(const fs::path& temp, const fs::path& outDir) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp.c_str(), 0777 & ~mask);
  if (::rename(temp.c_str(), outDir.c_str()) != 0)
    return "Složku " + outDir.string() + " nelze vytvořit: " + Reason(errno);
  return "";
}

// The temporary folder, locked while this run uses it: inside an existing output folder (on
// its file system whatever links lead there, and whatever its parent allows), beside a new one.
bool MakeTemporary(const fs::path& place, fs::path& temp, TFileDescriptor& lock,
                   std::string& error) {
  RemoveStaleTemporaries(place);
  std::string pattern =
      (place / (std::string(TemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    error = "Ve složce " + place.string() + " nelze vytvořit dočasnou složku: " + Reason(errno);
    return false;
  }
  temp = pattern;
  lock.Reset(::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.IsOpen())
    ::flock(lock.Get(), LOCK_EX | LOCK_NB);
  return true;
}

// The files go into a temporary folder, then into the output folder; the first failure, or "".
// The temporary folder goes in any case.
std::string WriteAllOrNothing(const std::vector<TOutputFolder::TFile>& files, fs::path outDir) {
  std::error_code ec;
  const bool outExists = fs::exists(outDir, ec);
  if (outExists && !fs::is_directory(outDir, ec))
    return outDir.string() + " není složka";
  if (outExists) // a link leads to the real folder, maybe on another file system
    if (char real[PATH_MAX]; ::realpath(outDir.c_str(), real))
      outDir = real;
  // What a board save refuses (a device, a pipe, a link to one) is left as it is.
  if (outExists)
    for (const TOutputFolder::TFile& f : files)
      if (!TSafeFileWriter::CanSaveTo((outDir / f.Name).string()))
        return TSafeFileWriter::CannotCreateText((outDir / f.Name).string());
  fs::path temp;
  TFileDescriptor lock;
  std::string error;
  if (!MakeTemporary(outExists ? outDir : outDir.parent_path(), temp, lock, error))
    return error;
  std::vector<std::string> names;
  for (const TOutputFolder::TFile& f : files)
    names.push_back(f.Name);
  error = WriteFiles(files, temp);
  if (error.empty())
    error = outExists ? MoveInto(temp, outDir, names) : RenameInto(temp, outDir);
  if (outExists || !error.empty()) // else it is the output folder now
    fs::remove_all(temp, ec);
  return error;
}

fs::path OutDirOf(const std::string& outDir) {
  fs::path path = fs::absolute(fs::path(outDir)).lexically_normal();
  return path.has_filename() ? path : path.parent_path();
}

} // namespace

std::string TOutputFolder::WriteAll(const std::vector<TFile>& files, const std::string& outDir) {
  return WriteAllOrNothing(files, OutDirOf(outDir));
}
