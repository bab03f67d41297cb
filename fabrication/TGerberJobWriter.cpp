/*
 * Builds a JSON text describing one board, by plain string concatenation in a fixed key order. The
 * constructor, SetSize and AddFile only store values; Text() reads them and changes nothing, so it
 * reflects whatever was set before the call. Text() splits the generator string into three fields
 * and derives the project's GUID from its name alone.
 */
#include "fabrication/TGerberJobWriter.h"

#include "fabrication/TFabricationScale.h"
#include "fabrication/TavlinUtf8.h"

#include <cstdio>

namespace {

// Splits a software attribute "vendor,application,version" into its three fields.
std::vector<std::string> Fields(const std::string& text) {
  // Starts with one empty field, so back() is valid before the first character.
  std::vector<std::string> fields(1);
  // Only the first two commas split: "a,b,1,2" gives "a", "b" and "1,2".
  for (char c : text)
    if (c == ',' && fields.size() < 3)
      fields.emplace_back();
    else
      fields.back().push_back(c);
  // Pads missing fields with empty strings, because Text() indexes 0 to 2 without checking.
  fields.resize(3);
  return fields;
}

// A stable identifier of the project: the same name gives the same GUID on every run, so the
// files of a board ordered again match. Two 64-bit FNV-1a hashes, laid out as an RFC 9562
// UUID of the custom version 8.
std::string ProjectGuid(const std::string& name) {
  uint64_t a = 14695981039346656037ull, b = 1099511628211ull * 31;
  // Bytes are taken unsigned, since a negative char would sign-extend and change the high bits of
  // the hash.
  for (unsigned char c : name) {
    a = (a ^ c) * 1099511628211ull;
    b = (b ^ c) * 1099511628211ull + 0x9E3779B97F4A7C15ull;
  }
  a = (a & ~0xF000ull) | 0x8000ull;                 // version 8
  b = (b & ~(0xC000ull << 48)) | (0x8000ull << 48); // variant 10
  // Thirty-two hex digits, four hyphens and the terminating null make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

} // namespace

TGerberJobWriter::TGerberJobWriter(const TFabHeader& header, std::string projectName)
    : FHeader(header), FProjectName(std::move(projectName)) {}

void TGerberJobWriter::SetSize(int64_t widthNm, int64_t heightNm) {
  FWidth = widthNm;
  FHeight = heightNm;
}

void TGerberJobWriter::AddFile(TFile file) {
  FFiles.push_back(std::move(file));
}

std::string TGerberJobWriter::Text() const {
  const std::vector<std::string> software = Fields(FHeader.Software);
  std::string text = "{\n";
  text += "  \"Header\": {\n";
  text += "    \"GenerationSoftware\": {\n";
  text += "      \"Vendor\": " + JsonString(software[0]) + ",\n";
  text += "      \"Application\": " + JsonString(software[1]) + ",\n";
  text += "      \"Version\": " + JsonString(software[2]) + "\n";
  text += "    },\n";
  text += "    \"CreationDate\": " + JsonString(FHeader.CreationDate) + "\n";
  text += "  },\n";
  text += "  \"GeneralSpecs\": {\n";
  text += "    \"ProjectId\": {\n";
  text += "      \"Name\": " + JsonString(FProjectName) + ",\n";
  text += "      \"GUID\": " + JsonString(ProjectGuid(FProjectName)) + ",\n";
  text += "      \"Revision\": \"1\"\n";
  text += "    },\n";
  text += "    \"Size\": {\n";
  // Written without quotes, so ShortMillimetres must return a valid JSON number.
  text += "      \"X\": " + TFabricationScale::ShortMillimetres(FWidth) + ",\n";
  text += "      \"Y\": " + TFabricationScale::ShortMillimetres(FHeight) + "\n";
  text += "    },\n";
  text += "    \"LayerNumber\": 1\n";
  text += "  },\n";
  text += "  \"FilesAttributes\": [";
  for (size_t i = 0; i < FFiles.size(); ++i) {
    // The comma comes before each entry but the first, as JSON allows none after the last; with no
    // files the array stays empty.
    text += i ? ",\n" : "\n";
    text += "    {\n";
    text += "      \"Path\": " + JsonString(FFiles[i].Path) + ",\n";
    text += "      \"FileFunction\": " + JsonString(FFiles[i].FileFunction) + ",\n";
    text += "      \"FilePolarity\": \"Positive\"\n";
    text += "    }";
  }
  text += "\n  ]\n";
  text += "}\n";
  return text;
}
