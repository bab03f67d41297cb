#pragma once

#include "fabrication/TGerberWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The Gerber job file (JSON) that tells a board house what the files of one board are: the
// generator, the board's name and size, and each file with its function and polarity. Every
// text given here is UTF-8; the output is UTF-8 JSON.
class TGerberJobWriter {
public:
  struct TFile {
    std::string Path; // the file's name beside the job file
    std::string FileFunction;
  };

  TGerberJobWriter(const TFabHeader& header, std::string projectName);

  void SetSize(int64_t widthNm, int64_t heightNm);
  void AddFile(TFile file);

  std::string Text() const;

private:
  TFabHeader FHeader;
  std::string FProjectName;
  int64_t FWidth = 0, FHeight = 0;
  std::vector<TFile> FFiles;
};
