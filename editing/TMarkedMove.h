#pragma once

#include "model/Real48.h"
#include "model/TTavlinListener.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The marked objects of a document moved together while the mouse drags one of them: the
// marked points, or every vertex of the marked outlines. Each record keeps its offset from the
// pressed one, so all of them move by what the drag gives the pressed record.
//
// The records and where they lay at the start are kept until Stop, which needs memory for the
// marked records only. Whatever the document frees meanwhile (a deletion from another window,
// an undo) is left alone from then on; the moves go through the document, which keeps its
// spatial index exact.
class TCanvasWriter;
struct TPohled;

class TMarkedMove final : private TTavlinListener {
public:
  TMarkedMove() = default;
  ~TMarkedMove() override { Stop(); }
  TMarkedMove(const TMarkedMove&) = delete;
  TMarkedMove& operator=(const TMarkedMove&) = delete;

  // Takes the marked points, when the pressed point is one of them and not the only one;
  // otherwise takes nothing and gives false, and the pressed point is dragged alone.
  bool StartBody(TTavlin* tavlin, TBod* pressed);
  // Takes every vertex of the marked outlines, when the pressed vertex's outline is one of them
  // and not the only one; otherwise takes nothing and gives false.
  bool StartObrysy(TTavlin* tavlin, TObrysBod* pressed);
  void Stop();
  bool IsActive() const { return FTavlin != nullptr; }
  // How many records move (those freed since the start included).
  size_t GetCount() const { return FBody.size() + FVertices.size(); }

  // Moves every record by the offset that takes the pressed record from where it lay at the
  // start to (x, y); a move back to the start puts everything back.
  void MoveTo(long double x, long double y);
  // Moves them by what the writer's DragTo would move the pressed record by for a drag to the
  // pixel (x, y) of the view.
  void DragTo(const TCanvasWriter& writer, const TPohled& pohled, int32_t x, int32_t y);

private:
  template <typename T> struct TOrigin {
    T* Record;
    Real48 X;
    Real48 Y;
    bool Gone = false;
  };

  void Take(TTavlin* tavlin, Real48 x, Real48 y);
  template <typename T> static void SortByRecord(std::vector<TOrigin<T>>& origins);
  template <typename T> static void Forget(std::vector<TOrigin<T>>& origins, const T* record);

  void BodRemoving(TBod* bod) override;
  void ObrysBodRemoving(TObrysBod* vertex) override;
  void TavlinDestroying(TTavlin* tavlin) override;

  TTavlin* FTavlin = nullptr;
  Real48 FFromX; // where the pressed record lay at the start
  Real48 FFromY;
  // Sorted by record, so that a record the document frees is found at once.
  std::vector<TOrigin<TBod>> FBody;
  std::vector<TOrigin<TObrysBod>> FVertices;
};
