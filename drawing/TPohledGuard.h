#pragma once

#include "drawing/TPohled.h"
#include "model/TTavlinListener.h"

// Keeps one view's TPohled from ever referring to a record the document has freed.
//
// A view keeps plain references to records in its TPohled: the active point, connection,
// outline vertex, outline and group, and the X/Y fields being dragged. Any window may remove
// those records (a group deleted or dissolved in the document window, a connection split or a
// point deleted from another view), and the view would then read or write freed memory on its
// next mouse move, drag, status-bar update or paint. The guard listens to the document, which
// tells it about every record just before freeing it, and drops the matching references, so
// a view dragging a point that goes away simply stops dragging.
//
// Each view owns one guard beside its TPohled; the TPohled must outlive the guard (declare it
// first). Nothing is checked on a mouse move: the work happens only when a record is removed.
// When the document itself goes, the guard clears every reference and forgets the document.
class TPohledGuard final : private TTavlinListener {
public:
  // Registers with the document; a nil document guards nothing until SetTavlin. The guard can
  // only vouch for references made while it watches, so it clears them when it attaches.
  TPohledGuard(TTavlin* tavlin, TPohled& pohled);
  ~TPohledGuard() override;
  TPohledGuard(const TPohledGuard&) = delete;
  TPohledGuard& operator=(const TPohledGuard&) = delete;

  // Moves the guard to another document (or to none), clearing the references: those made for
  // the former document mean nothing in the new one.
  void SetTavlin(TTavlin* tavlin);
  TTavlin* GetTavlin() const { return FTavlin; }

private:
  void BodRemoving(TBod* bod) override;
  void SpojRemoving(TSpoj* spoj) override;
  void ObrysRemoving(TObrys* obrys) override;
  void ObrysBodRemoving(TObrysBod* vertex) override;
  void SkupinaRemoving(TSkupina* skupina) override;
  void TavlinDestroying(TTavlin* tavlin) override;

  void DropDragInto(const Real48* x, const Real48* y);
  void DropDragOwner(const void* record);
  void ClearReferences();

  TTavlin* FTavlin = nullptr;
  TPohled& FPohled;
};
