/*
 * Keeps a short list of file paths in order of last use, without repeats.
 */
#include "shell/TRecentFiles.h"

#include <algorithm>

TRecentFiles::TRecentFiles(const std::vector<std::string>& files) {
  // Going backwards adds the oldest first, so the newest ends in front.
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    Add(*it);
}

void TRecentFiles::Add(const std::string& file) {
  if (file.empty())
    return;
  Remove(file);
  FFiles.insert(FFiles.begin(), file);
  if (FFiles.size() > Capacity)
    FFiles.resize(Capacity);
}

void TRecentFiles::Remove(const std::string& file) {
  FFiles.erase(std::remove(FFiles.begin(), FFiles.end(), file), FFiles.end());
}
