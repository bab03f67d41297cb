#pragma once

struct TBod;
struct TSpoj;
struct TObrys;
struct TObrysBod;
struct TSkupina;
class TTavlin;

// Told by the document about every record just before it is freed, so that whoever keeps a
// plain reference to a record (a view's active objects and drag target) can drop it in time,
// and about its unsaved state, which window captions show.
class TTavlinListener {
public:
  virtual ~TTavlinListener() = default;
  virtual void BodRemoving(TBod* bod) {}
  virtual void SpojRemoving(TSpoj* spoj) {}
  virtual void ObrysRemoving(TObrys* obrys) {}
  virtual void ObrysBodRemoving(TObrysBod* vertex) {}
  virtual void SkupinaRemoving(TSkupina* skupina) {}
  // The document's unsaved changes came or went (IsUnsaved).
  virtual void UnsavedChanged(TTavlin* tavlin) {}
  // A step began, or one was taken back or made again: what Undo and Redo would do changed.
  virtual void HistoryChanged(TTavlin* tavlin) {}
  // The document changed, or its marks did, for the first time since its ChangesSeen (not
  // once for every change).
  virtual void DocumentChanged(TTavlin* tavlin) {}
  // The document is being destroyed; it tells nothing more after this.
  virtual void TavlinDestroying(TTavlin* tavlin) {}
};
