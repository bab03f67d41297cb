/*
 * Turns each token into at most one step in the caller's chunk: tags push and pop a stack of open
 * elements, and text is read by the kind of the element on top. Fill drives this and can stop at a
 * full chunk and resume at the next token, because the stack, the names and the version stay in
 * the object between calls. Once FEnded is set, further calls read nothing.
 */
#include "format/TBoardParser.h"

#include "format/TItemScanner.h"
#include "format/TTavlinTokenizer.h"

// AddText copies a name without checking its length, so the room IsFull leaves must cover the
// longest token.
static_assert(TReadChunk::LongestText >= TTavlinTokenizer::MaxToken, "a token fits its chunk");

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
TBoardParser::TBoardParser(TTavlinTokenizer& tokens, uint8_t verze)
    : FTokens(tokens), FVerze(verze) {
  Push(TElement::Other, {});
}

bool TBoardParser::Fill(TReadChunk& chunk) {
  // Fullness is checked before a token is taken, so no token is read and then lost. The call that
  // returns false may still have added steps.
  while (!FEnded && !chunk.IsFull()) {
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
  // With BODY innermost only "/BODY" matches. The length test comes first, which also keeps tag[0]
  // within the tag.
  return tag.size() == name.size() + 1 && tag[0] == '/' && tag.substr(1) == name;
}

void TBoardParser::Push(TElement kind, std::string_view name) {
  // The start is taken before the name is appended: SKUPINA holding BODY gives "SKUPINABODY" with
  // starts 0 and 7.
  FOpen.push_back({kind, FNames.size()});
  FNames.append(name);
}

void TBoardParser::Open(std::string_view tag, TReadChunk& chunk) {
  const TElement kind = KindOf(tag);
  // Unknown tags are pushed too, so that their closing tags match and their text adds no step.
  Push(kind, tag);
  switch (kind) {
  case TElement::Tavlin:
    chunk.Add(TReadStepKind::OpenTavlin);
    break;
  case TElement::Skupina:
    chunk.Add(TReadStepKind::OpenSkupina);
    break;
  case TElement::Obrys:
    chunk.Add(TReadStepKind::OpenObrys);
    break;
  default:
    break;
  }
}

void TBoardParser::Close(TReadChunk& chunk) {
  // A copy, since pop_back would leave a reference dangling.
  const TOpenElement closed = FOpen.back();
  FOpen.pop_back();
  FNames.resize(closed.NameStart);
  if (closed.Kind == TElement::Skupina)
    chunk.Add(TReadStepKind::CloseSkupina);
  else if (closed.Kind == TElement::Tavlin)
    chunk.Add(TReadStepKind::CloseTavlin);
  // The loop must end here, as Closes and HandleText both read FOpen.back().
  if (FOpen.empty())
    FEnded = true;
}

// A point item without sizes gets sizes 0, not the defaults of a new point.
void TBoardParser::HandleText(std::string_view text, TReadChunk& chunk) {
  switch (FOpen.back().Kind) {
  case TElement::Nazev:
    chunk.AddText(TReadStepKind::Nazev, text);
    break;
  case TElement::Body: {
    TItemScanner s(text);
    TReadStep& step = chunk.Add(TReadStepKind::Bod);
    step.Number1 = s.PointNumber();
    // In version 1 a coordinate of 2.5 is stored as 2500. The scanner only moves forward, so the
    // fields must be read in the order of the item.
    step.X = s.StoredSignedReal(CoordinateScale());
    step.Y = s.StoredSignedReal(CoordinateScale());
    step.Size1 = s.StoredUnsignedReal();
    step.Size2 = s.StoredUnsignedReal();
    step.Value = s.Integer();
    break;
  }
  case TElement::Spoje: {
    TItemScanner s(text);
    TReadStep& step = chunk.Add(TReadStepKind::Spoj);
    step.Number1 = s.Integer();
    step.Number2 = s.Integer();
    step.Value = s.Integer();
    step.Size1 = s.StoredUnsignedReal();
    break;
  }
  case TElement::Obrys: {
    TItemScanner s(text);
    TReadStep& step = chunk.Add(TReadStepKind::ObrysBod);
    step.X = s.StoredSignedReal(CoordinateScale());
    step.Y = s.StoredSignedReal(CoordinateScale());
    break;
  }
  case TElement::Verze:
    // Only the low eight bits are kept, so 257 counts as 1. The new version scales only the
    // coordinates read after it.
    FVerze = static_cast<uint8_t>(TItemScanner(text).Integer());
    chunk.Add(TReadStepKind::Verze).Value = FVerze;
    break;
  case TElement::BaseUnit:
    chunk.Add(TReadStepKind::BaseUnit).Value = TItemScanner(text).IntegerPartOfReal();
    break;
  case TElement::Attr:
    chunk.Add(TReadStepKind::Attr).Value = TItemScanner(text).Integer();
    break;
  default:
    break;
  }
}
