/*
 * Reads and changes the exact values of the objects picked in a view. The constructor collects raw
 * record pointers once, and every later call works on those lists, so the records must outlive the
 * object. Typed texts are parsed before an edit step is opened, and the changes then go through
 * the document's own methods inside that step. Moves first gather the points and vertices
 * concerned and then shift them all by one offset.
 */
#include "editing/TProperties.h"

#include "drawing/TPohled.h"
#include "editing/TEditStep.h"
#include "editing/TLengthParser.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr std::string_view StepLabel = "vlastnosti";

bool IsMarked(uint8_t flags) {
  return flags & MarkFlag;
}

bool OfBod(TProperties::TField f) {
  using F = TProperties::TField;
  return f == F::X || f == F::Y || f == F::PadDiameter || f == F::HoleDiameter;
}

// Only for fields that OfBod accepts: the default case is the hole diameter, so any other field
// would be read as that.
long double BodValue(const TBod* b, TProperties::TField f) {
  using F = TProperties::TField;
  switch (f) {
  case F::X:
    return b->X;
  case F::Y:
    return b->Y;
  case F::PadDiameter:
    return 2 * static_cast<long double>(b->HoleOut);
  default:
    return 2 * static_cast<long double>(b->HoleIn);
  }
}

// The counterpart for connections; the default case is End2Y. The end fields read the point the
// connection ends at, since it holds no coordinates of its own here.
long double SpojValue(const TSpoj* s, TProperties::TField f) {
  using F = TProperties::TField;
  switch (f) {
  case F::Width:
    return s->Thickness;
  case F::End1X:
    return s->Bod1->X;
  case F::End1Y:
    return s->Bod1->Y;
  case F::End2X:
    return s->Bod2->X;
  default:
    return s->Bod2->Y;
  }
}

// The value the records share, if they all have the same.
template <typename T, typename F>
std::optional<long double> Common(const std::vector<T*>& records, F value) {
  // Stays empty for no records, so "none has it" and "they differ" look the same to the caller.
  // The comparison is exact: 10, 10 and 12 give none.
  std::optional<long double> shared;
  for (const T* r : records) {
    const long double v = value(r);
    if (shared && *shared != v)
      return std::nullopt;
    shared = v;
  }
  return shared;
}

} // namespace

TProperties::TProperties(TTavlin& tavlin, const TPohled& pohled) : FTavlin(tavlin) {
  Collect(pohled);
}

void TProperties::Collect(const TPohled& pohled) {
  // Any mode other than these two leaves all the lists empty.
  if (pohled.EditMode == EditSpoje) {
    for (TBod* b = FTavlin.GetBody(); b; b = b->Next)
      if (IsMarked(b->Flags))
        FBody.push_back(b);
    for (TSpoj* s = FTavlin.GetSpoje(); s; s = s->Next)
      if (IsMarked(s->Flags))
        FSpoje.push_back(s);
    // The object under the mouse counts only when nothing is marked, and a point wins over a
    // connection.
    if (IsEmpty() && pohled.ActiveBod)
      FBody.push_back(pohled.ActiveBod);
    else if (IsEmpty() && pohled.ActiveSpoj)
      FSpoje.push_back(pohled.ActiveSpoj);
  } else if (pohled.EditMode == EditObrysy) {
    for (TObrys* o = FTavlin.GetObrysy(); o; o = o->Next)
      if (IsMarked(o->Flags))
        FObrysy.push_back(o);
    // A vertex under the mouse stands for its whole outline.
    if (FObrysy.empty() && pohled.ActiveObrys)
      FObrysy.push_back(pohled.ActiveObrys);
    else if (FObrysy.empty() && pohled.ActiveObrysBod)
      FObrysy.push_back(pohled.ActiveObrysBod->Obrys);
  }
}

bool TProperties::Has(TField field) const {
  return OfBod(field) ? !FBody.empty() : !FSpoje.empty();
}

std::optional<long double> TProperties::Shared(TField field) const {
  if (OfBod(field))
    return Common(FBody, [field](const TBod* b) { return BodValue(b, field); });
  return Common(FSpoje, [field](const TSpoj* s) { return SpojValue(s, field); });
}

std::string TProperties::Set(TField field, std::string_view text) {
  const TLength length = TLengthParser::Parse(text);
  if (!length.Ok)
    return length.Error;
  const long double v = length.Units;
  if ((field == TField::PadDiameter || field == TField::HoleDiameter || field == TField::Width) &&
      v < 0)
    return "Velikost nemůže být záporná.";
  // Opened only once the text has been accepted, so a refused one leaves no step behind.
  TEditStep step(&FTavlin, StepLabel);
  using F = TField;
  // A field of the connections gets an empty list here, so the loop is skipped and the default
  // case can only mean the hole diameter.
  for (TBod* b : OfBod(field) ? FBody : std::vector<TBod*>{}) {
    switch (field) {
    case F::X:
      FTavlin.MoveBod(b, v, b->Y);
      break;
    case F::Y:
      FTavlin.MoveBod(b, b->X, v);
      break;
    case F::PadDiameter:
      // The record holds radii: a typed diameter of 60 sets HoleOut to 30, and the hole is passed
      // on as it was.
      FTavlin.SetBodSizes(b, v / 2, b->HoleIn);
      break;
    default:
      FTavlin.SetBodSizes(b, b->HoleOut, v / 2);
      break;
    }
  }
  if (!OfBod(field))
    for (TSpoj* s : FSpoje) {
      // Moving an end moves the point itself, and with it every other connection that ends there.
      TBod* end = field == F::End1X || field == F::End1Y ? s->Bod1 : s->Bod2;
      if (field == F::Width)
        FTavlin.SetSpojThickness(s, v);
      else if (field == F::End1X || field == F::End2X)
        FTavlin.MoveBod(end, v, end->Y);
      else
        FTavlin.MoveBod(end, end->X, v);
    }
  return {};
}

// Two levels of nothing: an empty optional means the groups differ or there is no point or
// outline, while a null pointer inside it means all of them are in no group. Connections are not
// asked.
std::optional<TSkupina*> TProperties::SharedSkupina() const {
  std::optional<TSkupina*> shared;
  const auto meet = [&shared](TSkupina* g) {
    if (shared && *shared != g)
      return false;
    shared = g;
    return true;
  };
  for (const TBod* b : FBody)
    if (!meet(b->Skupina))
      return std::nullopt;
  for (const TObrys* o : FObrysy)
    if (!meet(o->Skupina))
      return std::nullopt;
  return shared;
}

void TProperties::SetSkupina(TSkupina* skupina) {
  TEditStep step(&FTavlin, StepLabel);
  for (TBod* b : FBody)
    FTavlin.SetSkupinaOfBod(b, skupina);
  for (TObrys* o : FObrysy)
    FTavlin.SetSkupinaOfObrys(o, skupina);
}

// Counts from the head of the list, so the third point gives 3. A connection picked along with the
// point also gives 0.
uint32_t TProperties::Number() const {
  if (FBody.size() != 1 || !FSpoje.empty())
    return 0;
  uint32_t n = 1;
  for (const TBod* b = FTavlin.GetBody(); b && b != FBody.front(); b = b->Next)
    ++n;
  return n;
}

std::vector<TObrysBod*> TProperties::Vertices() const {
  std::vector<TObrysBod*> vertices;
  if (FObrysy.size() == 1)
    for (TObrysBod* v = FObrysy.front()->FirstBod; v; v = v->Next)
      vertices.push_back(v);
  return vertices;
}

// The index is checked against the vertices as they are now, before the text is parsed. The flag y
// picks the coordinate to set; the other is passed back unchanged.
std::string TProperties::SetVertex(size_t index, bool y, std::string_view text) {
  const std::vector<TObrysBod*> vertices = Vertices();
  if (index >= vertices.size())
    return "Takový vrchol obrys nemá.";
  const TLength length = TLengthParser::Parse(text);
  if (!length.Ok)
    return length.Error;
  TObrysBod* v = vertices[index];
  TEditStep step(&FTavlin, StepLabel);
  FTavlin.MoveObrysBod(v, y ? v->X : Real48(length.Units), y ? Real48(length.Units) : v->Y);
  return {};
}

// Each point once, in list order, however many of the connections end at it.
std::vector<TBod*> TProperties::MovedBody() const {
  std::set<TBod*, std::less<>> seen;
  std::vector<TBod*> body;
  const auto take = [&](TBod* b) {
    // Without this, a point where two connections meet would be shifted twice, by 10 for a dx of
    // 5.
    if (seen.insert(b).second)
      body.push_back(b);
  };
  for (TBod* b : FBody)
    take(b);
  for (TSpoj* s : FSpoje) {
    take(s->Bod1);
    take(s->Bod2);
  }
  return body;
}

std::vector<TObrysBod*> TProperties::MovedVertices() const {
  std::vector<TObrysBod*> vertices;
  for (TObrys* o : FObrysy)
    for (TObrysBod* v = o->FirstBod; v; v = v->Next)
      vertices.push_back(v);
  return vertices;
}

// The least X and the least Y are found separately, so the result need not be one of the points:
// (10, 50) and (30, 20) give (10, 20). With nothing to move, x and y are left untouched.
bool TProperties::ReferencePoint(long double& x, long double& y) const {
  bool found = false;
  const auto include = [&](long double px, long double py) {
    x = found ? std::min(x, px) : px;
    y = found ? std::min(y, py) : py;
    found = true;
  };
  for (const TBod* b : MovedBody())
    include(b->X, b->Y);
  for (const TObrysBod* v : MovedVertices())
    include(v->X, v->Y);
  return found;
}

void TProperties::Shift(long double dx, long double dy) {
  TEditStep step(&FTavlin, StepLabel);
  for (TBod* b : MovedBody())
    FTavlin.MoveBod(b, b->X + dx, b->Y + dy);
  for (TObrysBod* v : MovedVertices())
    FTavlin.MoveObrysBod(v, v->X + dx, v->Y + dy);
}

std::string TProperties::MoveBy(std::string_view dx, std::string_view dy) {
  // Both texts are read before anything moves, so a bad dy does not leave the objects shifted in x
  // alone.
  const TLength x = TLengthParser::Parse(dx);
  if (!x.Ok)
    return "dx: " + x.Error;
  const TLength y = TLengthParser::Parse(dy);
  if (!y.Ok)
    return "dy: " + y.Error;
  Shift(x.Units, y.Units);
  return {};
}

std::string TProperties::MoveTo(std::string_view toX, std::string_view toY) {
  const TLength x = TLengthParser::Parse(toX);
  if (!x.Ok)
    return "X: " + x.Error;
  const TLength y = TLengthParser::Parse(toY);
  if (!y.Ok)
    return "Y: " + y.Error;
  long double fromX = 0, fromY = 0;
  if (!ReferencePoint(fromX, fromY))
    return "Není co posunout.";
  // One offset for all keeps their layout: with the corner at (10, 20), a target of (100, 20)
  // shifts everything by 90 and 0.
  Shift(x.Units - fromX, y.Units - fromY);
  return {};
}
