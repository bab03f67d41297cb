#include "format/TBoardParser.h"

#include "format/TItemScanner.h"
#include "format/TTavlinTokenizer.h"

namespace {
TReadStep& Add(TReadChunk& chunk, TReadStepKind kind) {
  TReadStep& step = chunk.Steps.emplace_back();
  step.Kind = kind;
  return step;
}
} // namespace

TBoardParser::TElement TBoardParser::KindOf(std::string_view tag) {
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
// At the end of the file every open element closes, which leaves the document as it is.
bool TBoardParser::Fill(TReadChunk& chunk, size_t steps) {
  if (!FStarted) {
    Push(TElement::Other, {});
    FStarted = true;
  }
  while (!FEnded && chunk.Steps.size() < steps) {
    switch (FTokens.Next()) {
    case TTokenKind::EndOfFile:
      FEnded = true;
      break;
    case TTokenKind::Empty:
      break;
    case TTokenKind::Text:
      HandleText(FTokens.Token(), chunk);
      break;
    case TTokenKind::Tag:
      if (Closes(FTokens.Token()))
        Close(chunk);
      else
        Open(FTokens.Token(), chunk);
      break;
    }
  }
  return !FEnded;
}

bool TBoardParser::Closes(std::string_view tag) const {
  const std::string_view name = std::string_view(FNames).substr(FOpen.back().NameStart);
  return tag.size() == name.size() + 1 && tag[0] == '/' && tag.substr(1) == name;
}

void TBoardParser::Push(TElement kind, std::string_view name) {
  FOpen.push_back({kind, FNames.size()});
  FNames.append(name);
}

void TBoardParser::Open(std::string_view tag, TReadChunk& chunk) {
  const TElement kind = KindOf(tag);
  Push(kind, tag);
  switch (kind) {
  case TElement::Tavlin:
    Add(chunk, TReadStepKind::OpenTavlin);
    break;
  case TElement::Skupina:
    Add(chunk, TReadStepKind::OpenSkupina);
    break;
  case TElement::Obrys:
    Add(chunk, TReadStepKind::OpenObrys);
    break;
  default:
    break;
  }
}

void TBoardParser::Close(TReadChunk& chunk) {
  const TOpenElement closed = FOpen.back();
  FOpen.pop_back();
  FNames.resize(closed.NameStart);
  if (closed.Kind == TElement::Skupina)
    Add(chunk, TReadStepKind::CloseSkupina);
  if (FOpen.empty())
    FEnded = true;
}

// A point item without sizes gets sizes 0, not the defaults of a new point.
void TBoardParser::HandleText(std::string_view text, TReadChunk& chunk) {
  switch (FOpen.back().Kind) {
  case TElement::Nazev: {
    TReadStep& step = Add(chunk, TReadStepKind::Nazev);
    step.TextStart = chunk.Texts.size();
    step.TextLength = static_cast<uint32_t>(text.size());
    chunk.Texts.append(text);
    break;
  }
  case TElement::Body: {
    TItemScanner s(text);
    TReadStep& step = Add(chunk, TReadStepKind::Bod);
    step.Number1 = s.PointNumber();
    step.X = s.StoredSignedReal(CoordinateScale());
    step.Y = s.StoredSignedReal(CoordinateScale());
    step.Size1 = s.StoredUnsignedReal();
    step.Size2 = s.StoredUnsignedReal();
    step.Value = s.Integer();
    break;
  }
  case TElement::Spoje: {
    TItemScanner s(text);
    TReadStep& step = Add(chunk, TReadStepKind::Spoj);
    step.Number1 = s.Integer();
    step.Number2 = s.Integer();
    step.Value = s.Integer();
    step.Size1 = s.StoredUnsignedReal();
    break;
  }
  case TElement::Obrys: {
    TItemScanner s(text);
    TReadStep& step = Add(chunk, TReadStepKind::ObrysBod);
    step.X = s.StoredSignedReal(CoordinateScale());
    step.Y = s.StoredSignedReal(CoordinateScale());
    break;
  }
  case TElement::Verze:
    FVerze = static_cast<uint8_t>(TItemScanner(text).Integer());
    Add(chunk, TReadStepKind::Verze).Value = FVerze;
    break;
  case TElement::BaseUnit:
    Add(chunk, TReadStepKind::BaseUnit).Value = TItemScanner(text).IntegerPartOfReal();
    break;
  case TElement::Attr:
    Add(chunk, TReadStepKind::Attr).Value = TItemScanner(text).Integer();
    break;
  default:
    break;
  }
}
