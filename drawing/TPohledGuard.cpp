#include "drawing/TPohledGuard.h"

#include "model/TTavlin.h"

TPohledGuard::TPohledGuard(TTavlin* tavlin, TPohled& pohled) : FPohled(pohled) {
  SetTavlin(tavlin);
}

TPohledGuard::~TPohledGuard() {
  if (FTavlin)
    FTavlin->RemoveListener(this);
}

void TPohledGuard::SetTavlin(TTavlin* tavlin) {
  if (tavlin == FTavlin)
    return;
  if (FTavlin)
    FTavlin->RemoveListener(this);
  ClearReferences();
  FTavlin = tavlin;
  if (FTavlin)
    FTavlin->AddListener(this);
}

void TPohledGuard::BodRemoving(TBod* bod) {
  if (FPohled.ActiveBod == bod)
    FPohled.ActiveBod = nullptr;
  DropDragInto(&bod->X, &bod->Y);
  DropDragOwner(bod);
}

void TPohledGuard::SpojRemoving(TSpoj* spoj) {
  if (FPohled.ActiveSpoj == spoj)
    FPohled.ActiveSpoj = nullptr;
  if (FPohled.Painted.ActiveSpojRecord == spoj)
    FPohled.Painted.ActiveSpojRecord = nullptr;
}

void TPohledGuard::ObrysRemoving(TObrys* obrys) {
  if (FPohled.ActiveObrys == obrys)
    FPohled.ActiveObrys = nullptr;
}

void TPohledGuard::ObrysBodRemoving(TObrysBod* vertex) {
  if (FPohled.ActiveObrysBod == vertex)
    FPohled.ActiveObrysBod = nullptr;
  DropDragInto(&vertex->X, &vertex->Y);
  DropDragOwner(vertex);
}

// The active group is the group of the active point, else of the active outline. By the time
// a group goes, the points and outlines it held are either gone (deleted with it, and dropped
// above) or moved to its parent (dissolved), so the group is taken again from what is still
// active, as the next mouse move would take it. A point added with the space key before that
// move then lands in the group its neighbour now belongs to instead of in no group at all.
void TPohledGuard::SkupinaRemoving(TSkupina* skupina) {
  if (FPohled.ActiveSkupina != skupina)
    return;
  FPohled.ActiveSkupina = nullptr;
  if (FPohled.ActiveObrys)
    FPohled.ActiveSkupina = FPohled.ActiveObrys->Skupina;
  if (FPohled.ActiveBod)
    FPohled.ActiveSkupina = FPohled.ActiveBod->Skupina;
  if (FPohled.ActiveSkupina == skupina) // never, while the document keeps its tree sound
    FPohled.ActiveSkupina = nullptr;
}

void TPohledGuard::TavlinDestroying(TTavlin* tavlin) {
  ClearReferences();
  FTavlin = nullptr; // nothing to unregister from any more
}

// DragX and DragY are dropped together: dragging one axis of a removed record is no drag.
void TPohledGuard::DropDragInto(const Real48* x, const Real48* y) {
  const auto into = [x, y](const Real48* field) { return field && (field == x || field == y); };
  if (into(FPohled.DragX) || into(FPohled.DragY)) {
    FPohled.DragX = nullptr;
    FPohled.DragY = nullptr;
  }
}

// The owner of the dragged fields goes with the record, even when the fields no longer point
// into it.
void TPohledGuard::DropDragOwner(const void* record) {
  if (FPohled.DragBod == record)
    FPohled.DragBod = nullptr;
  if (FPohled.DragObrysBod == record)
    FPohled.DragObrysBod = nullptr;
}

void TPohledGuard::ClearReferences() {
  FPohled.ActiveBod = nullptr;
  FPohled.ActiveSpoj = nullptr;
  FPohled.ActiveObrysBod = nullptr;
  FPohled.ActiveObrys = nullptr;
  FPohled.ActiveSkupina = nullptr;
  FPohled.DragX = nullptr;
  FPohled.DragY = nullptr;
  FPohled.DragBod = nullptr;
  FPohled.DragObrysBod = nullptr;
}
