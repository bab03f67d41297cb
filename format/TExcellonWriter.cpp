#include "TExcellonWriter.h"

#include "TFabricationScale.h"

#include <algorithm>

TExcellonWriter::TExcellonWriter(std::string_view fileFunction, const TFabHeader& header)
    : FFileFunction(fileFunction), FHeader(header) {}

void TExcellonWriter::Hit(int64_t diameter, TFabPoint at) {
  FHits.push_back({diameter, at});
}

std::string TExcellonWriter::Text() const {
  std::vector<THit> hits = FHits;
  std::stable_sort(hits.begin(), hits.end(),
                   [](const THit& a, const THit& b) { return a.Diameter < b.Diameter; });
  // Every number keeps its decimal point: readers take a number without one as an integer in
  // an implied format (gerbv reads "X20" as 0.02 mm).
  const auto mm = [](int64_t nm) {
    std::string text = TFabricationScale::ShortMillimetres(nm);
    return text.find('.') == std::string::npos ? text + ".0" : text;
  };

  // The attributes ride in comments, in the form other Gerber X2 writers use for drill files.
  std::string text = "M48\n";
  text += "; #@! TF.GenerationSoftware," + FHeader.Software + "\n";
  text += "; #@! TF.CreationDate," + FHeader.CreationDate + "\n";
  text += "; #@! TF.FileFunction," + FFileFunction + "\n";
  text += "; #@! TF.Part,Single\n";
  text += "; FORMAT={-:-/ absolute / metric / decimal}\n";
  text += "FMAT,2\n";
  text += "METRIC\n";
  std::vector<int64_t> tools;
  for (const THit& h : hits)
    if (tools.empty() || tools.back() != h.Diameter) {
      tools.push_back(h.Diameter);
      text += "T" + std::to_string(tools.size()) + "C" + mm(h.Diameter) + "\n";
    }
  text += "%\n";
  text += "G90\n";
  text += "G05\n";
  int64_t current = -1;
  for (const THit& h : hits) {
    if (h.Diameter != current) {
      current = h.Diameter;
      const auto tool = std::lower_bound(tools.begin(), tools.end(), current) - tools.begin() + 1;
      text += "T" + std::to_string(tool) + "\n";
    }
    text += "X" + mm(h.At.X) + "Y" + mm(h.At.Y) + "\n";
  }
  text += "M30\n";
  return text;
}
