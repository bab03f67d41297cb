#pragma once

#include "editing/TMarkingTool.h"

// Outline mode: outlines are marked, and the vertices of marked outlines dragged. Insert adds
// a vertex on the edge under the mouse, Backspace removes the vertex under it (an outline keeps
// at least three).
class TObrysyTool final : public TMarkingTool {
public:
  using TMarkingTool::TMarkingTool;

  bool Key(const TToolEvent& event) override;

private:
  void LeftDown(const TToolEvent& event) override;
  void MarkAtPress(const TToolEvent& press) override;
  bool NothingActive() const override;
  void InsertKey() override;
  void DeleteVertexAtMouse();
};
