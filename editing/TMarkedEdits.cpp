/*
 * Carries out commands on the marked objects of the document behind the host's writer. The
 * commands start from Marked(), a fresh set of record pointers, and give up when it is empty.
 * Turn, Mirror and ToGrid differ only in the arguments they give MoveMarked, which moves points
 * and outline vertices in place, while Array adds shifted copies and Cut deletes. Changes run
 * inside a TEditStep, and where a coordinate overflows, the step is aborted and Error() gets the
 * reason.
 */
#include "editing/TMarkedEdits.h"

#include "drawing/TCanvasWriter.h"
#include "editing/TBoardFragment.h"
#include "editing/TEditStep.h"
#include "editing/TRecordCopier.h"
#include "editing/TRecordSet.h"
#include "editing/TToolHost.h"
#include "model/TTavlin.h"
#include "platform/PlatformErrors.h"
#include "platform/Rounding.h"

#include <cmath>

namespace {

const char* const OutOfRange = "Souřadnice by byly mimo rozsah desky, nic se nezměnilo.";

// With a grid of 500, 1300 gives 2.6, rounds to 3 and lands on 1500. A grid of zero or less leaves
// the value alone, which also avoids dividing by zero.
long double ToNode(long double value, long double modul) {
  if (modul <= 0)
    return value;
  return Real48::RoundToPrecision(static_cast<long double>(Round(value / modul)) * modul);
}

} // namespace

// Without a document the set is empty, so the IsEmpty() test in the callers also guards their
// later dereference of Document.
TRecordSet TMarkedEdits::Marked() const {
  TTavlin* tavlin = FHost.Writer().Document;
  return tavlin ? TRecordSet::Marked(*tavlin, FHost.Pohled().EditMode) : TRecordSet();
}

bool TMarkedEdits::CanAct() const {
  TTavlin* tavlin = FHost.Writer().Document;
  return tavlin && TRecordSet::AnyMarked(*tavlin, FHost.Pohled().EditMode);
}

TBoardFragment TMarkedEdits::Copy() const {
  return TBoardFragment::Copy(Marked());
}

bool TMarkedEdits::Cut(TBoardFragment& fragment) {
  FError.clear();
  const TRecordSet set = Marked();
  if (set.IsEmpty())
    return false;
  // The set holds pointers to the document's own records, so the copy has to be taken before the
  // deletions below.
  fragment = TBoardFragment::Copy(set);
  TTavlin& tavlin = *FHost.Writer().Document;
  TEditStep step(&tavlin, "vyjmutí");
  for (TSpoj* s : set.Spoje)
    tavlin.DeleteSpoj(s);
  for (TBod* b : set.Body)
    tavlin.DeleteBod(b);
  for (TObrys* o : set.Obrysy)
    tavlin.DeleteObrys(o);
  return true;
}

bool TMarkedEdits::Turn(long double degrees) {
  // Only the label is rounded to whole degrees: 22.5 is named 23° but turns by 22.5.
  const std::string label = "otočení o " + std::to_string(std::lround(degrees)) + "°";
  return MoveMarked(label.c_str(), false, degrees, false, false);
}

bool TMarkedEdits::Mirror(bool leftRight) {
  return MoveMarked(leftRight ? "zrcadlení zleva doprava" : "zrcadlení shora dolů", false, 0,
                    leftRight, !leftRight);
}

bool TMarkedEdits::ToGrid() {
  return MoveMarked("zarovnání na mřížku", true, 0, false, false);
}

// The new coordinates are worked out as each record moves; one that does not fit takes the
// whole step back.
bool TMarkedEdits::MoveMarked(const char* label, bool toGrid, long double degrees,
                              bool mirrorLeftRight, bool mirrorTopBottom) {
  FError.clear();
  const TRecordSet set = Marked();
  if (set.IsEmpty())
    return false;
  TTavlin& tavlin = *FHost.Writer().Document;
  const TPohled& pohled = FHost.Pohled();
  const TBoardBox box = set.Box();
  TPlaneTransform t;
  if (!box.IsEmpty()) {
    // The cast makes the sum a long double instead of one in the box's own type. Edges at 1000 and
    // 3200 give 2100 before snapping. All records share this one centre, so they turn or mirror as
    // a whole.
    const long double cx = (static_cast<long double>(box.Left) + box.Right) / 2;
    const long double cy = (static_cast<long double>(box.Top) + box.Bottom) / 2;
    t.CenterX = FHost.Writer().SnapToModul(pohled, cx);
    t.CenterY = FHost.Writer().SnapToModul(pohled, cy);
  }
  t.Degrees = degrees;
  t.MirrorLeftRight = mirrorLeftRight;
  t.MirrorTopBottom = mirrorTopBottom;
  const long double modul = pohled.Modul;
  const auto map = [&](long double& x, long double& y) {
    if (toGrid) {
      x = ToNode(x, modul);
      y = ToNode(y, modul);
    } else {
      t.Apply(x, y);
    }
  };
  // Opened outside the try block, so that the handler can still abort it and take back the records
  // already moved.
  TEditStep step(&tavlin, label);
  try {
    for (TBod* b : set.Body) {
      long double x = b->X, y = b->Y;
      map(x, y);
      tavlin.MoveBod(b, Real48(x), Real48(y));
    }
    for (TObrys* o : set.Obrysy)
      for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
        long double x = v->X, y = v->Y;
        map(x, y);
        tavlin.MoveObrysBod(v, Real48(x), Real48(y));
      }
  } catch (const FloatOverflowError&) {
    step.Abort();
    FError = OutOfRange;
    return false;
  }
  return true;
}

bool TMarkedEdits::Array(int32_t columns, int32_t rows, long double dx, long double dy) {
  FError.clear();
  const TRecordSet set = Marked();
  if (set.IsEmpty() || columns < 1 || rows < 1)
    return false;
  // Records one copy adds: two points, one connection and an outline of four vertices make 2 + 1 +
  // 1 + 4 = 8.
  uint64_t perCopy = set.Body.size() + set.Spoje.size();
  for (const TObrys* o : set.Obrysy) {
    ++perCopy;
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      ++perCopy;
  }
  // The marked objects fill the first cell, so 10 x 10 means 99 copies and 1 x 1 means none, which
  // is refused without an error text. The factors are widened first because their product may not
  // fit 32 bits.
  const uint64_t copies = uint64_t(columns) * uint64_t(rows) - 1;
  if (copies == 0)
    return false;
  if (copies * perCopy > MaxArrayRecords) {
    FError = "Tolik kopií (" + std::to_string(copies) + ") by přidalo přes " +
             std::to_string(MaxArrayRecords) + " záznamů, nic se nezměnilo.";
    return false;
  }
  TTavlin& tavlin = *FHost.Writer().Document;
  TEditStep step(&tavlin, "opakování");
  try {
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t column = 0; column < columns; ++column) {
        if (row == 0 && column == 0)
          continue;
        // Offsets count from the originals, not from the previous copy: column 3 with dx 2540 lies
        // 7620 away. The set was collected before the loop, so copies marked here are not copied
        // again.
        TRecordCopier copier(tavlin, TPlaneTransform::Move(dx * column, dy * row));
        copier.KeepGroups();
        copier.Copy(set).Mark();
      }
  } catch (const FloatOverflowError&) {
    step.Abort();
    FError = OutOfRange;
    return false;
  }
  tavlin.MarksChanged();
  return true;
}
