#include "format/TTavlinReader.h"

#include "format/TFileDescriptor.h"
#include "format/TItemScanner.h"
#include "format/TTavlinTokenizer.h"
#include "format/TavlinNumbers.h"
#include "model/TTavlin.h"
#include "platform/MessageDialogs.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

TLoadOutcome TTavlinReader::Unreadable(const std::string& fileName) {
  const std::string text = "Soubor \"" + fileName + "\" se nepodarilo nacist.";
  FMessages.MessageDlg(text, TMsgDlgType::mtWarning, Buttons(mbOK));
  return {TLoadResult::Unreadable, text};
}

// Only a name that names nothing makes a new document; anything that is there but cannot be
// read as a file (a folder, a pipe or a device, a file without read permission, a path that
// cannot be examined) gets the warning instead.
TLoadOutcome TTavlinReader::Load(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      const std::string text = "Vytvoren tavlin, ktery bude ulozen jako: \r" + fileName;
      FMessages.ShowMessage(text);
      return {TLoadResult::Missing, text};
    }
    return Unreadable(fileName);
  }
  if (S_ISDIR(st.st_mode))
    return Unreadable(fileName);
  // Only a plain file is read. A pipe without a writer would keep the open waiting, and a
  // device such as /dev/zero would keep the reader reading, for ever; the open does not wait
  // and the check is made on what was opened, whatever the name named a moment before.
  TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Unreadable(fileName);
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK); // reads may wait
  // Every point line the writer makes is longer than 16 characters, so the numbers of its
  // files stay below a sixteenth of the file's size. Up to there they go to the number table
  // (8 bytes an entry: at most half the size of the file); larger ones to its hash map.
  FIndex.SetTableLimit(uint64_t(st.st_size) / 16);
  TTavlinTokenizer tokens(file.Get());
  return {ParseAll(tokens, st.st_size == 0), {}};
}

TLoadResult TTavlinReader::LoadBytes(std::string_view bytes) {
  FTavlin.SetVerze(1);
  FIndex.SetTableLimit(bytes.size() / 16);
  TTavlinTokenizer tokens(bytes);
  const TLoadResult result = ParseAll(tokens, bytes.empty());
  FTavlin.SetModified(false);
  FTavlin.MarkSaved();
  return result;
}

TLoadResult TTavlinReader::ParseAll(TTavlinTokenizer& tokens, bool empty) {
  Parse(tokens);
  if (FFoundTavlin)
    return TLoadResult::Board;
  return empty ? TLoadResult::Empty : TLoadResult::NotABoard;
}

TTavlinReader::TElement TTavlinReader::KindOf(std::string_view tag) {
  static constexpr std::pair<std::string_view, TElement> known[] = {
      {"TAVLIN", TElement::Tavlin},   {"NAZEV", TElement::Nazev},
      {"VERZE", TElement::Verze},     {"BASE_UNIT", TElement::BaseUnit},
      {"SKUPINA", TElement::Skupina}, {"ATTR", TElement::Attr},
      {"BODY", TElement::Body},       {"OBRYS", TElement::Obrys},
      {"SPOJE", TElement::Spoje}};
  for (const auto& [name, kind] : known)
    if (tag == name)
      return kind;
  return TElement::Other;
}

// The top level is an element with an empty name: a lone "/" tag closes it and ends the read.
// At the end of the file every open element closes, groups restoring the current group.
void TTavlinReader::Parse(TTavlinTokenizer& tokens) {
  Push(TElement::Other, {});
  while (!FOpen.empty()) {
    switch (tokens.Next()) {
    case TTokenKind::EndOfFile:
      AddPendingSpoje();
      while (!FOpen.empty())
        Close();
      return;
    case TTokenKind::Empty:
      break;
    case TTokenKind::Text:
      if (FOpen.back().Kind != TElement::Spoje)
        AddPendingSpoje();
      HandleText(FOpen.back().Kind, tokens.Token());
      break;
    case TTokenKind::Tag:
      AddPendingSpoje();
      if (Closes(tokens.Token()))
        Close();
      else
        Open(tokens.Token());
      break;
    }
  }
}

bool TTavlinReader::Closes(std::string_view tag) const {
  const std::string_view name = std::string_view(FNames).substr(FOpen.back().NameStart);
  return tag.size() == name.size() + 1 && tag[0] == '/' && tag.substr(1) == name;
}

void TTavlinReader::Push(TElement kind, std::string_view name) {
  FOpen.push_back({kind, FNames.size(), FSkupina});
  FNames.append(name);
}

// The name and attribute targets move to whatever opens last and stay there when it closes.
void TTavlinReader::Open(std::string_view tag) {
  const TElement kind = KindOf(tag);
  Push(kind, tag);
  switch (kind) {
  case TElement::Tavlin:
    FNamedGroup = nullptr;
    FFoundTavlin = true;
    break;
  case TElement::Skupina:
    FSkupina = FTavlin.AddSkupina(FSkupina);
    FNamedGroup = FSkupina;
    FAttrTarget = &FSkupina->Flags;
    break;
  case TElement::Obrys:
    FObrys = FTavlin.AddObrys(FSkupina);
    FAttrTarget = &FObrys->Flags;
    break;
  default:
    break;
  }
}

void TTavlinReader::Close() {
  const TOpenElement closed = FOpen.back();
  FOpen.pop_back();
  FNames.resize(closed.NameStart);
  if (closed.Kind == TElement::Skupina)
    FSkupina = closed.OuterGroup;
}

void TTavlinReader::HandleText(TElement kind, std::string_view text) {
  switch (kind) {
  case TElement::Nazev: // a name keeps its first 64 characters
    if (FNamedGroup)
      FNamedGroup->Name = text;
    else
      FTavlin.SetName(text);
    break;
  case TElement::Body:
    ReadBod(text);
    break;
  case TElement::Spoje:
    ReadSpoj(text);
    break;
  case TElement::Obrys:
    ReadObrysBod(text);
    break;
  case TElement::Verze:
    ReadVerze(text);
    break;
  case TElement::BaseUnit:
    ReadBaseUnit(text);
    break;
  case TElement::Attr:
    ReadAttr(text);
    break;
  default:
    break;
  }
}

uint32_t TTavlinReader::CoordinateScale() const {
  return FTavlin.GetVerze() == 1 ? 1000 : 1;
}

// A point item without sizes gets sizes 0, not the defaults of a new point.
void TTavlinReader::ReadBod(std::string_view item) {
  TItemScanner s(item);
  const uint32_t number = s.PointNumber();
  const Real48 x = s.StoredSignedReal(CoordinateScale());
  const Real48 y = s.StoredSignedReal(CoordinateScale());
  const Real48 holeIn = s.StoredUnsignedReal();
  const Real48 holeOut = s.StoredUnsignedReal();
  const uint32_t flags = s.Integer();
  TBod* bod = FTavlin.AddBod(FSkupina, x, y, static_cast<uint16_t>(number));
  bod->Flags = static_cast<uint8_t>(flags);
  bod->HoleIn = holeIn;
  bod->HoleOut = holeOut;
  FIndex.Add(number, bod);
}

// The ends are found by the full number read, so boards of more than 65535 points keep
// every connection on its own points.
//
// The items are added in batches, in the order read: the ends of a connection lie anywhere in
// memory, and fetching the number table entries and the points of a whole batch at once lets
// those fetches overlap instead of each waiting for the one before. Nothing else happens to
// the document while a batch is pending: any other token adds the pending items first.
void TTavlinReader::ReadSpoj(std::string_view item) {
  TItemScanner s(item);
  TPendingSpoj& p = FPending[FPendingCount++];
  p.Number1 = s.Integer();
  p.Number2 = s.Integer();
  p.Flags = s.Integer();
  p.Thickness = s.StoredUnsignedReal();
  FIndex.Prefetch(p.Number1);
  FIndex.Prefetch(p.Number2);
  if (FPendingCount == SpojBatch)
    AddPendingSpoje();
}

void TTavlinReader::AddPendingSpoje() {
  TBod* ends[SpojBatch][2];
  for (size_t i = 0; i < FPendingCount; ++i) {
    for (int k = 0; k < 2; ++k) {
      TBod* b = FIndex.Find(k == 0 ? FPending[i].Number1 : FPending[i].Number2);
      ends[i][k] = b;
      if (b) {
        __builtin_prefetch(&b->SpojCount, 1);
        __builtin_prefetch(&b->FirstEnd, 1);
      }
    }
  }
  // The ends already at each point are linked behind the new one.
  for (size_t i = 0; i < FPendingCount; ++i)
    for (TBod* b : ends[i])
      if (b && b->FirstEnd)
        __builtin_prefetch(b->FirstEnd, 1);
  const size_t count = FPendingCount;
  FPendingCount = 0;
  for (size_t i = 0; i < count; ++i) {
    TSpoj* spoj = FTavlin.AddSpoj(ends[i][0], ends[i][1]);
    if (!spoj)
      continue; // an end that was never read: the item is passed over
    spoj->Flags = static_cast<uint8_t>(FPending[i].Flags);
    spoj->Thickness = FPending[i].Thickness;
  }
}

void TTavlinReader::ReadObrysBod(std::string_view item) {
  TItemScanner s(item);
  const Real48 x = s.StoredSignedReal(CoordinateScale());
  const Real48 y = s.StoredSignedReal(CoordinateScale());
  FTavlin.AddObrysBod(FObrys, x, y);
}

void TTavlinReader::ReadVerze(std::string_view item) {
  FTavlin.SetVerze(static_cast<uint8_t>(TItemScanner(item).Integer()));
}

// Views divide by the base unit, so a base unit of 0 (or one without digits, or one beyond
// the 32-bit range) is not taken: the document keeps the one it has.
void TTavlinReader::ReadBaseUnit(std::string_view item) {
  const uint32_t unit = TItemScanner(item).IntegerPartOfReal();
  if (unit != 0 && unit <= uint32_t(INT32_MAX))
    FTavlin.SetBaseUnit(static_cast<int32_t>(unit));
}

void TTavlinReader::ReadAttr(std::string_view item) {
  const uint32_t value = TItemScanner(item).Integer();
  if (value <= 255 && FAttrTarget)
    *FAttrTarget = static_cast<uint8_t>(value);
}
