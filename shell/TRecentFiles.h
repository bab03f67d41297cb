#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The boards opened or saved last, newest first, without repeats and at most Capacity of
// them. Files are kept by their full path, so a board is listed once however it was named.
class TRecentFiles {
public:
  static constexpr size_t Capacity = 8;

  TRecentFiles() = default;
  // Takes a stored list as it is, cut to the capacity, without empty entries or repeats.
  explicit TRecentFiles(const std::vector<std::string>& files);

  // The file goes to the front (from wherever it was in the list).
  void Add(const std::string& file);
  void Remove(const std::string& file);
  const std::vector<std::string>& Files() const { return FFiles; }

private:
  std::vector<std::string> FFiles;
};
