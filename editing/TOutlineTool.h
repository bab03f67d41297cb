#pragma once

#include "editing/TDrawingTool.h"

#include <vector>

// The outline tool (O): clicks add the vertices of a new outline (snapped to the grid, or on a
// vertex of another outline under the mouse), which is made as one step ("nový obrys") when it is
// closed: by a click on its first vertex, a double click or Enter, with at least three vertices
// (fewer are dropped, with a hint). Until then it lives in the tool, drawn over the picture with
// its closing edge and the edge to the mouse; Backspace takes its last vertex back, Esc drops it.
// With Ctrl a drag draws a rectangle outline.
class TOutlineTool final : public TDrawingTool {
public:
  using TDrawingTool::TDrawingTool;

  bool Press(const TToolEvent& event) override;
  bool Move(const TToolEvent& event) override;
  bool Release(const TToolEvent& event) override;
  bool Key(const TToolEvent& event) override;
  bool Cancel() override;
  void Finish() override;
  void DrawOverlay(TCanvas& canvas) const override;
  std::string Hint() const override;

  size_t GetVertexCount() const { return FVertices.size(); }

private:
  TBoardXY NextVertex(const TToolEvent& event) const;
  void Close();
  void Make(const std::vector<TBoardXY>& vertices);
  void Drop();
  void Changed();

  std::vector<TBoardXY> FVertices;
  bool FRectangle = false; // a rectangle dragged out with Ctrl, from FVertices[0]
  TToolEvent FMouse;
  bool FMouseKnown = false;
  bool FTooFew = false; // the last outline closed had fewer than three vertices
};
