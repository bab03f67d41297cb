#include "TReaderOracle.h"

#include "RecordingMessageHandler.h"
#include "TTavlin.h"
#include "TavlinInvariants.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {
bool WriteBytes(const std::string& fileName, std::string_view bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool ReadBytes(const std::string& fileName, std::string& bytes) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string Describe(const std::vector<TRecordingMessageHandler::TMessage>& messages) {
  std::string text;
  for (const auto& m : messages)
    text += " [" + m.Text + "]";
  return text;
}

// Reads a file into a new document; the file exists and is a plain file, so the reader has
// nothing to tell the user.
std::unique_ptr<TTavlin> Read(const std::string& fileName, std::string& fault) {
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  auto tavlin = std::make_unique<TTavlin>(fileName);
  if (!messages.Messages().empty())
    fault = "reading " + fileName + " showed a message:" + Describe(messages.Messages());
  else if (const std::string broken = CheckInvariants(*tavlin); !broken.empty())
    fault = "after reading " + fileName + ": " + broken;
  return tavlin;
}

// Saves over whatever the file holds; the save must end with its success message.
std::string Save(TTavlin& tavlin, const std::string& fileName) {
  TRecordingMessageHandler messages;
  messages.Answer(mbYes);
  TMessageHandlerScope scope(messages);
  tavlin.SaveToFile(fileName);
  const auto& shown = messages.Messages();
  if (shown.empty() || shown.back().Text != "Soubor \"" + fileName + "\" byl ulozen.")
    return "saving " + fileName + " did not succeed:" + Describe(shown);
  if (tavlin.IsModified())
    return "the document is still modified after saving " + fileName;
  if (const std::string broken = CheckInvariants(tavlin); !broken.empty())
    return "after saving " + fileName + ": " + broken;
  return {};
}

std::string CompareSummary(const TTavlin& read, const TTavlin& reread) {
  std::ostringstream out;
  const auto field = [&out](const char* name, auto a, auto b) {
    if (a != b && out.tellp() == 0)
      out << "the saved board reads back with another " << name << ": " << a << " became " << b;
  };
  field("point count", read.GetBodCount(), reread.GetBodCount());
  field("connection count", read.GetSpojCount(), reread.GetSpojCount());
  field("outline count", read.GetObrysCount(), reread.GetObrysCount());
  field("vertex count", read.GetObrysBodCount(), reread.GetObrysBodCount());
  field("group count", read.GetSkupinaCount(), reread.GetSkupinaCount());
  field("name", read.GetName(), reread.GetName());
  field("base unit", read.GetBaseUnit(), reread.GetBaseUnit());
  field("version", 2, int(reread.GetVerze()));
  return out.str();
}
} // namespace

TReaderOracle::TReaderOracle(std::string folder) : FFolder(std::move(folder)) {}

std::string TReaderOracle::Check(std::string_view input) const {
  const std::string source = FFolder + "/input.tvl";
  if (!WriteBytes(source, input))
    return "cannot write the input to " + source;
  try {
    return CheckRead(source);
  } catch (const std::exception& e) {
    return std::string("an exception escaped: ") + e.what();
  }
}

// The reader puts every record at the head of its list, so each read reverses every list
// against the file, and the writer numbers the points in list order. A save of a board read
// from a save therefore lists everything in the opposite order, and the first save numbers
// the points in whatever order the input left them. From the second save on the board must
// alternate between exactly two texts: the fourth save is the second, byte for byte. Each
// read must keep the counts, the name and the base unit.
std::string TReaderOracle::CheckRead(const std::string& source) const {
  std::string fault;
  const std::unique_ptr<TTavlin> read = Read(source, fault);
  if (!fault.empty())
    return fault;
  if (fault = Save(*read, SaveName(0)); !fault.empty())
    return fault;
  for (int i = 1; i < SaveCount; ++i) {
    const std::unique_ptr<TTavlin> reread = Read(SaveName(i - 1), fault);
    if (!fault.empty())
      return fault;
    if (fault = CompareSummary(*read, *reread); !fault.empty())
      return fault;
    if (fault = Save(*reread, SaveName(i)); !fault.empty())
      return fault;
  }
  std::string second, fourth;
  if (!ReadBytes(SaveName(1), second) || !ReadBytes(SaveName(3), fourth))
    return "cannot read the saved files back";
  if (second != fourth) {
    const auto at = std::mismatch(second.begin(), second.end(), fourth.begin(), fourth.end());
    return "the fourth save differs from the second, from byte " +
           std::to_string(at.first - second.begin());
  }
  return {};
}

std::string TReaderOracle::SaveName(int index) const {
  return FFolder + "/save" + std::to_string(index + 1) + ".tvl";
}

void TReaderOracle::RemoveFiles() const {
  ::unlink((FFolder + "/input.tvl").c_str());
  for (int i = 0; i < SaveCount; ++i)
    ::unlink(SaveName(i).c_str());
}
