#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes a set of files into a folder, all or nothing: they are written into a temporary folder
// beside it and only then moved in, so a failure at any step leaves the folder as it was (files
// it held before are put back). A folder that does not exist yet appears whole, in one rename.
class TOutputFolder {
public:
  using TSink = std::function<void(std::string_view)>;
  struct TFile {
    std::string Name;
    std::function<void(const TSink&)> Write; // called only when the file is written
  };

  // The first failure (UTF-8, without the closing "nothing was written"), or "".
  static std::string WriteAll(const std::vector<TFile>& files, const std::string& outDir);
};
