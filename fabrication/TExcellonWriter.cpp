#include "fabrication/TExcellonWriter.h"

#include <algorithm>
#include <charconv>

TExcellonWriter::TExcellonWriter(std::string_view fileFunction, const TFabHeader& header)
    : FFileFunction(fileFunction), FHeader(header) {}

void TExcellonWriter::Hit(int64_t diameter, TFabPoint at) {
  FHits.push_back({diameter, at});
}

namespace {

// Millimetres with the zeros at the end left out but the decimal point kept, e.g. "-12.5" or
// "3.0": readers take a number without a point as an integer in an implied format (gerbv reads
// "X20" as 0.02 mm).
void AppendMillimetres(std::string& out, int64_t nm) {
  const uint64_t magnitude = nm < 0 ? 0 - static_cast<uint64_t>(nm) : static_cast<uint64_t>(nm);
  char buffer[32];
  char* p = buffer;
  if (nm < 0)
    *p++ = '-';
  p = std::to_chars(p, buffer + sizeof buffer, magnitude / 1'000'000).ptr;
  *p++ = '.';
  uint64_t fraction = magnitude % 1'000'000;
  int digits = 6;
  while (digits > 1 && fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  for (int i = digits - 1; i >= 0; --i, fraction /= 10)
    p[i] = static_cast<char>('0' + fraction % 10);
  out.append(buffer, p + digits);
}

} // namespace

std::string TExcellonWriter::Text() const {
  std::vector<THit> hits = FHits;
  std::stable_sort(hits.begin(), hits.end(),
                   [](const THit& a, const THit& b) { return a.Diameter < b.Diameter; });

  // The attributes ride in comments, in the form other Gerber X2 writers use for drill files.
  std::string text = "M48\n";
  text.reserve(hits.size() * 24 + 1024);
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
      text += "T" + std::to_string(tools.size()) + "C";
      AppendMillimetres(text, h.Diameter);
      text += "\n";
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
    text += 'X';
    AppendMillimetres(text, h.At.X);
    text += 'Y';
    AppendMillimetres(text, h.At.Y);
    text += '\n';
  }
  text += "M30\n";
  return text;
}
