#include "format/TTavlinWriter.h"

#include "format/TPointNumbering.h"
#include "format/TSafeFileWriter.h"
#include "format/TavlinNumbers.h"
#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"

#include <algorithm>
#include <sys/stat.h>
#include <unordered_map>

namespace {
// How many records ahead of the one written its memory is fetched.
constexpr size_t FetchAhead = 8;

// Indentation stops growing at this depth: a file nested deeper than any real board (say, a
// hostile one of a million nested groups) would otherwise be written with a size growing as
// the square of its depth. Spaces carry no meaning for the reader.
constexpr size_t MaxIndent = 255;
const std::string Spaces(MaxIndent, ' ');

// Characters that end or split an item (";", "<", "=", ">") or end the file (Ctrl-Z) would
// break the structure of the file if a name held them; each is written as "_".
char NameChar(char c) {
  switch (c) {
  case ';':
  case '<':
  case '=':
  case '>':
  case 26:
    return '_';
  default:
    return c;
  }
}

// Stable counting sort of a record list by the writing order of its records' groups. A
// record without a group goes to the bucket after the last group; one whose group is not in
// the tree (which the document never allows) is not written.
template <typename T, typename GroupIndex>
void Bucket(T* head, size_t groups, GroupIndex groupIndex, std::vector<T*>& records,
            std::vector<size_t>& start) {
  const size_t buckets = groups + 2;
  start.assign(buckets + 1, 0);
  for (T* r = head; r; r = r->Next)
    ++start[groupIndex(r->Skupina) + 1];
  for (size_t i = 1; i <= buckets; ++i)
    start[i] += start[i - 1];
  records.assign(start[buckets], nullptr);
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (T* r = head; r; r = r->Next)
    records[next[groupIndex(r->Skupina)]++] = r;
}

} // namespace

// A failure to create, write, flush or rename the file leaves the old file as it was and
// shows one warning; the document stays modified. No error escapes to the caller.
TSaveOutcome TTavlinWriter::Save(const std::string& fileName) {
  FTavlin.SetVerze(WrittenVersion);
  TSaveOutcome failure;
  if (!CanSave(fileName, failure))
    return failure;
  struct stat st;
  if (::stat(fileName.c_str(), &st) == 0 &&
      FMessages.MessageDlg("Soubor \"" + fileName + "\" existuje, přepsat?",
                           TMsgDlgType::mtConfirmation, Buttons(mbYes) | Buttons(mbNo)) != mbYes)
    return {TSaveResult::Declined, {}};
  const TSaveOutcome written = WriteAndMarkSaved(fileName);
  if (written.Saved())
    FMessages.MessageDlg("Soubor \"" + fileName + "\" byl uložen.", TMsgDlgType::mtInformation,
                         Buttons(mbOK));
  return written;
}

TSaveOutcome TTavlinWriter::SaveUnasked(const std::string& fileName) {
  FTavlin.SetVerze(WrittenVersion);
  TSaveOutcome failure;
  if (!CanSave(fileName, failure))
    return failure;
  return WriteAndMarkSaved(fileName);
}

// What is not a plain file (a device, a pipe, a dangling link) is left as it is, unasked.
bool TTavlinWriter::CanSave(const std::string& fileName, TSaveOutcome& failure) {
  if (TSafeFileWriter::CanSaveTo(fileName))
    return true;
  failure = Fail({TSaveResult::Failed, TSafeFileWriter::CannotCreateText(fileName)});
  return false;
}

TSaveOutcome TTavlinWriter::WriteAndMarkSaved(const std::string& fileName) {
  const TSaveOutcome written = WriteFile(fileName);
  if (!written.Saved())
    return Fail(written);
  FTavlin.SetModified(false);
  FTavlin.MarkSaved();
  return written;
}

TSaveOutcome TTavlinWriter::Fail(const TSaveOutcome& failure) {
  FMessages.MessageDlg(failure.Reason, TMsgDlgType::mtWarning, Buttons(mbOK));
  return failure;
}

TSaveOutcome TTavlinWriter::WriteFile(const std::string& fileName) {
  // The points are numbered even when the file cannot be opened, as they always were.
  const TPointNumbering numbers(FTavlin.GetBody(), static_cast<uint32_t>(FTavlin.GetBodCount()));
  TSafeFileWriter out(fileName);
  if (out.Open()) {
    WriteNumbered(out, numbers);
    if (out.Commit())
      return {TSaveResult::Saved, {}};
  }
  return {TSaveResult::Failed, out.FailureText(fileName)};
}

void TTavlinWriter::WriteText(TBlockWriter& out) {
  WriteNumbered(out,
                TPointNumbering(FTavlin.GetBody(), static_cast<uint32_t>(FTavlin.GetBodCount())));
}

void TTavlinWriter::WriteNumbered(TBlockWriter& out, const TPointNumbering& numbers) {
  FNumbers = &numbers;
  FOut = &out;
  SortByGroup();
  WriteDocument();
  FOut = nullptr;
  FNumbers = nullptr;
}

void TTavlinWriter::SortByGroup() {
  FGroups.clear();
  for (TSkupinaWalker w(FTavlin.GetSkupiny()); w.Next();)
    if (w.Entering())
      FGroups.push_back(w.Group());
  std::unordered_map<const TSkupina*, size_t> index;
  index.reserve(FGroups.size());
  for (size_t i = 0; i < FGroups.size(); ++i)
    index.emplace(FGroups[i], i);
  const size_t ungrouped = FGroups.size();
  // Records of one group mostly stand together in a list, so the last answer is kept.
  const TSkupina* lastGroup = nullptr;
  size_t lastIndex = 0;
  auto groupIndex = [&](const TSkupina* g) {
    if (!g)
      return ungrouped;
    if (g == lastGroup)
      return lastIndex;
    const auto it = index.find(g);
    lastGroup = g;
    lastIndex = it != index.end() ? it->second : ungrouped + 1;
    return lastIndex;
  };
  Bucket(FTavlin.GetBody(), FGroups.size(), groupIndex, FBody.Records, FBody.Start);
  Bucket(FTavlin.GetObrysy(), FGroups.size(), groupIndex, FObrysy.Records, FObrysy.Start);
}

// Points and outlines without a group follow the groups, laid out as the content of a root
// group, and only when there are any.
void TTavlinWriter::WriteDocument() {
  Text("<TAVLIN>\r\n");
  WriteNazev(TShortString(FTavlin.GetName()), 1);
  Text(" <VERZE>");
  Decimal(WrittenVersion);
  Text("</VERZE>\r\n <BASE_UNIT>");
  Real(FTavlin.GetBaseUnit());
  Text("</BASE_UNIT>\r\n");
  WriteGroups();
  const size_t ungrouped = FGroups.size();
  if (FBody.Start[ungrouped + 1] > FBody.Start[ungrouped])
    WriteBody(ungrouped, 2);
  WriteObrysy(ungrouped, 3);
  WriteSpoje();
  Text("</TAVLIN>\r\n");
}

// The groups in the order SortByGroup numbered them, each around the groups below it.
void TTavlinWriter::WriteGroups() {
  size_t index = 0;
  for (TSkupinaWalker w(FTavlin.GetSkupiny()); w.Next();) {
    const size_t depth = w.Depth() + 1;
    Indent(depth);
    if (!w.Entering()) {
      Text("</SKUPINA>\r\n");
      continue;
    }
    Text("<SKUPINA>\r\n");
    WriteGroupContent(index++, depth);
  }
}

void TTavlinWriter::WriteGroupContent(size_t group, size_t indent) {
  const TSkupina& g = *FGroups[group];
  WriteNazev(g.Name, indent + 1);
  WriteAttr(g.Flags, indent + 1);
  WriteBody(group, indent + 1);
  WriteObrysy(group, indent + 2);
}

void TTavlinWriter::WriteBody(size_t group, size_t indent) {
  Indent(indent);
  Text("<BODY>\r\n");
  const size_t end = FBody.Start[group + 1];
  for (size_t i = FBody.Start[group]; i < end; ++i) {
    // The points of a group lie anywhere in memory: the ones a few lines on are fetched now.
    if (i + 2 * FetchAhead < end)
      __builtin_prefetch(&FBody.Records[i + 2 * FetchAhead]->Number);
    if (i + FetchAhead < end)
      FNumbers->Prefetch(FBody.Records[i + FetchAhead]);
    const TBod& b = *FBody.Records[i];
    Indent(indent + 1);
    Decimal(FNumbers->NumberOf(&b));
    Text("(");
    Real(b.X);
    Text(",");
    Real(b.Y);
    Text(",");
    Real(b.HoleIn);
    Text(",");
    Real(b.HoleOut);
    Text(",");
    Decimal(b.Flags);
    Text(");\r\n");
  }
  Indent(indent);
  Text("</BODY>\r\n");
}

void TTavlinWriter::WriteObrysy(size_t group, size_t indent) {
  for (size_t i = FObrysy.Start[group]; i < FObrysy.Start[group + 1]; ++i)
    WriteObrys(*FObrysy.Records[i], indent);
}

// The vertices share one line, ended after the last of them; an outline without vertices
// leaves that line open, so its end tag follows the spaces on the same line.
void TTavlinWriter::WriteObrys(const TObrys& obrys, size_t indent) {
  Indent(indent);
  Text("<OBRYS>\r\n");
  WriteAttr(obrys.Flags, indent + 1);
  Indent(indent + 1);
  for (const TObrysBod* v = obrys.FirstBod; v; v = v->Next) {
    Real(v->X);
    Text(",");
    Real(v->Y);
    Text(";");
    if (!v->Next)
      EndLine();
  }
  Indent(indent);
  Text("</OBRYS>\r\n");
}

void TTavlinWriter::WriteSpoje() {
  Text(" <SPOJE>\r\n");
  // Two walks run ahead of the one that writes: the first fetches the end points of the
  // connections, the second, once those are there, what their numbers are looked up in.
  const TSpoj* points = FTavlin.GetSpoje();
  const TSpoj* numbers = FTavlin.GetSpoje();
  for (size_t k = 0; k < 2 * FetchAhead && points; ++k, points = points->Next) {
    __builtin_prefetch(&points->Bod1->Number);
    __builtin_prefetch(&points->Bod2->Number);
    if (k >= FetchAhead) {
      FNumbers->Prefetch(numbers->Bod1);
      FNumbers->Prefetch(numbers->Bod2);
      numbers = numbers->Next;
    }
  }
  for (const TSpoj* s = FTavlin.GetSpoje(); s; s = s->Next) {
    if (points) {
      __builtin_prefetch(&points->Bod1->Number);
      __builtin_prefetch(&points->Bod2->Number);
      points = points->Next;
    }
    if (numbers) {
      FNumbers->Prefetch(numbers->Bod1);
      FNumbers->Prefetch(numbers->Bod2);
      numbers = numbers->Next;
    }
    Text("  ");
    Decimal(FNumbers->NumberOf(s->Bod1));
    Text(":");
    Decimal(FNumbers->NumberOf(s->Bod2));
    Text("(");
    Decimal(s->Flags);
    Text(",");
    Real(s->Thickness);
    Text(");\r\n");
  }
  Text(" </SPOJE>\r\n");
}

void TTavlinWriter::WriteNazev(const TShortString& name, size_t indent) {
  Indent(indent);
  Text("<NAZEV>");
  char* out = FOut->Reserve(TShortString::MaxLength);
  std::transform(name.View().begin(), name.View().end(), out, NameChar);
  FOut->Advance(name.View().size());
  Text("</NAZEV>\r\n");
}

void TTavlinWriter::WriteAttr(uint8_t flags, size_t indent) {
  Indent(indent);
  Text("<ATTR>");
  Decimal(flags);
  Text("</ATTR>\r\n");
}

void TTavlinWriter::Indent(size_t indent) {
  FOut->Write(std::string_view(Spaces).substr(0, std::min(indent, MaxIndent)));
}

void TTavlinWriter::Text(std::string_view text) {
  FOut->Write(text);
}

void TTavlinWriter::Decimal(uint64_t value) {
  FOut->Advance(FormatDecimal(value, FOut->Reserve(MaxNumberText)));
}

void TTavlinWriter::Real(long double value) {
  FOut->Advance(FormatTavlinReal(value, FOut->Reserve(MaxNumberText)));
}

void TTavlinWriter::Real(const Real48& value) {
  FOut->Advance(FormatTavlinReal(value, FOut->Reserve(MaxNumberText)));
}
