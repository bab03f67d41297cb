#include "fuzz/TReaderOracle.h"

#include "format/TStringWriter.h"
#include "format/TTavlinReader.h"
#include "format/TTavlinWriter.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"
#include "platform/RecordingMessageHandler.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <functional>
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

std::string Ordinal(int index) {
  static constexpr std::array<const char*, 4> names = {"first", "second", "third", "fourth"};
  return index < int(names.size()) ? names[size_t(index)] : std::to_string(index + 1) + "th";
}

std::unique_ptr<TTavlin> EmptyDocument() {
  return std::make_unique<TTavlin>();
}

// Reads bytes into a new document, which must come out sound; the reader has nothing to tell
// the user about bytes.
std::unique_ptr<TTavlin> Read(std::string_view bytes, const std::string& what, std::string& fault,
                              TReaderThreads threads = TReaderThreads::Auto) {
  auto tavlin = EmptyDocument();
  TRecordingMessageHandler messages;
  TTavlinReader(*tavlin, messages, threads).LoadBytes(bytes);
  if (!messages.Messages().empty())
    fault = "reading " + what + " showed a message:" + Describe(messages.Messages());
  else if (const std::string broken = CheckInvariants(*tavlin); !broken.empty())
    fault = "after reading " + what + ": " + broken;
  return tavlin;
}

// The text a save of the document writes, into text; the document must stay sound.
void SaveText(TTavlin& tavlin, const std::string& what, std::string& text, std::string& fault) {
  TRecordingMessageHandler messages;
  TStringWriter out(text);
  TTavlinWriter(tavlin, messages).WriteText(out);
  out.Finish();
  if (!messages.Messages().empty())
    fault = "saving " + what + " showed a message:" + Describe(messages.Messages());
  else if (const std::string broken = CheckInvariants(tavlin); !broken.empty())
    fault = "after saving " + what + ": " + broken;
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

std::string FirstDifference(const std::string& a, const std::string& b) {
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return std::to_string(at.first - a.begin());
}
} // namespace

TReaderOracle::TReaderOracle(std::string folder) : FFolder(std::move(folder)) {}

std::string TReaderOracle::Check(std::string_view input) const {
  try {
    return CheckRead(input);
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
std::string TReaderOracle::CheckRead(std::string_view input) const {
  std::string fault;
  const std::unique_ptr<TTavlin> read = Read(input, "the input", fault);
  if (!fault.empty())
    return fault;
  std::array<std::string, SaveCount>& saves = FSaves;
  SaveText(*read, "the input", saves[0], fault);
  if (!fault.empty())
    return fault;
  if (std::hash<std::string_view>()(input) % FTwoThreadsShare == 0)
    if (fault = CheckTwoThreads(input, saves[0]); !fault.empty())
      return fault;
  for (int i = 1; i < SaveCount; ++i) {
    const std::string what = "the " + Ordinal(i - 1) + " save";
    const std::unique_ptr<TTavlin> reread = Read(saves[size_t(i - 1)], what, fault);
    if (!fault.empty())
      return fault;
    if (fault = CompareSummary(*read, *reread); !fault.empty())
      return fault;
    SaveText(*reread, what, saves[size_t(i)], fault);
    if (!fault.empty())
      return fault;
  }
  if (saves[1] != saves[3])
    return "the fourth save differs from the second, from byte " +
           FirstDifference(saves[1], saves[3]);
  return FFolder.empty() ? std::string() : CheckFileSave(input, saves[0]);
}

// Big files are read on two threads: a read of the input so must give the very board.
std::string TReaderOracle::CheckTwoThreads(std::string_view input,
                                           const std::string& firstSave) const {
  std::string fault;
  const std::unique_ptr<TTavlin> read =
      Read(input, "the input on two threads", fault, TReaderThreads::Two);
  if (fault.empty())
    SaveText(*read, "the input read on two threads", FTwoThreadsSave, fault);
  if (fault.empty() && FTwoThreadsSave != firstSave)
    return "the input read on two threads saves another text, from byte " +
           FirstDifference(FTwoThreadsSave, firstSave);
  return fault;
}

// The program reads the input from its file and saves it as the user does: the save must
// succeed, leave the document unmodified and write the text saved in memory.
std::string TReaderOracle::CheckFileSave(std::string_view input,
                                         const std::string& firstSave) const {
  const std::string source = FFolder + "/input.tvl";
  const std::string target = FFolder + "/save1.tvl";
  if (!WriteBytes(source, input))
    return "cannot write the input to " + source;
  TRecordingMessageHandler messages;
  messages.Answer(mbYes);
  TMessageHandlerScope scope(messages);
  TTavlin tavlin(source);
  if (!messages.Messages().empty())
    return "reading " + source + " showed a message:" + Describe(messages.Messages());
  if (!tavlin.SaveToFile(target, messages).Saved())
    return "saving " + target + " did not succeed:" + Describe(messages.Messages());
  if (tavlin.IsModified())
    return "the document is still modified after saving " + target;
  std::string saved;
  if (!ReadBytes(target, saved))
    return "cannot read " + target + " back";
  if (saved != firstSave)
    return "the saved file differs from the save in memory, from byte " +
           FirstDifference(saved, firstSave);
  return {};
}

void TReaderOracle::RemoveFiles() const {
  if (FFolder.empty())
    return;
  ::unlink((FFolder + "/input.tvl").c_str());
  ::unlink((FFolder + "/save1.tvl").c_str());
}
