#include "fabrication/TOutputFolder.h"

#include "format/TSafeFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Moves the files from the temporary folder into an existing output folder. A file already
// there is kept as a hard link in the temporary folder until every move has succeeded, so a
// failed move can put the old one back.
std::string MoveInto(const fs::path& temp, const fs::path& outDir,
                     const std::vector<std::string>& names) {
  struct TMoved {
    fs::path Target;
    fs::path Backup; // empty: there was no file
  };
  std::vector<TMoved> moved;
  std::string error;
  for (const std::string& name : names) {
    const fs::path target = outDir / name;
    fs::path backup;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
      backup = temp / (".old-" + name);
      if (::link(target.c_str(), backup.c_str()) != 0) {
        error = "Soubor " + target.string() + " nelze nahradit: " + std::strerror(errno);
        break;
      }
    }
    if (::rename((temp / name).c_str(), target.c_str()) != 0) {
      error = "Soubor " + target.string() + " nelze zapsat: " + std::strerror(errno);
      if (!backup.empty())
        ::unlink(backup.c_str());
      break;
    }
    moved.push_back({target, backup});
  }
  if (error.empty())
    return "";
  for (auto m = moved.rbegin(); m != moved.rend(); ++m)
    if (m->Backup.empty())
      ::unlink(m->Target.c_str());
    else
      ::rename(m->Backup.c_str(), m->Target.c_str());
  return error;
}

// Writes every file into the folder; the first failure, or "".
std::string WriteFiles(const std::vector<TOutputFolder::TFile>& files, const fs::path& folder) {
  for (const TOutputFolder::TFile& f : files) {
    TSafeFileWriter writer((folder / f.Name).string());
    if (!writer.Open())
      return "Soubor " + f.Name + " nelze vytvořit";
    f.Write([&](std::string_view piece) { writer.Write(piece); });
    if (!writer.Commit())
      return "Soubor " + f.Name + " nelze zapsat";
  }
  return "";
}

// A new output folder appears whole, in one rename, with the mode a new folder gets.
std::string RenameInto(const fs::path& temp, const fs::path& outDir) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp.c_str(), 0777 & ~mask);
  if (::rename(temp.c_str(), outDir.c_str()) != 0)
    return "Složku " + outDir.string() + " nelze vytvořit: " + std::strerror(errno);
  return "";
}

// The files go into a temporary folder beside the output folder, then into it; the first
// failure, or "". The temporary folder goes in any case.
std::string WriteAllOrNothing(const std::vector<TOutputFolder::TFile>& files,
                              const fs::path& outDir) {
  std::error_code ec;
  const bool outExists = fs::exists(outDir, ec);
  if (outExists && !fs::is_directory(outDir, ec))
    return outDir.string() + " není složka";
  // What a board save refuses (a device, a pipe, a link to one) is left as it is.
  if (outExists)
    for (const TOutputFolder::TFile& f : files)
      if (!TSafeFileWriter::CanSaveTo((outDir / f.Name).string()))
        return TSafeFileWriter::CannotCreateText((outDir / f.Name).string());
  std::string pattern =
      (outDir.parent_path() / ("." + outDir.filename().string() + ".tavlin-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    return "Vedle složky " + outDir.string() +
           " nelze vytvořit dočasnou složku: " + std::strerror(errno);
  const fs::path temp(pattern);
  std::vector<std::string> names;
  for (const TOutputFolder::TFile& f : files)
    names.push_back(f.Name);
  std::string error = WriteFiles(files, temp);
  if (error.empty())
    error = outExists ? MoveInto(temp, outDir, names) : RenameInto(temp, outDir);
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
