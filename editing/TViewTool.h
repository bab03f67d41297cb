#pragma once

#include "editing/TModeTool.h"

// View mode: a drag with the left button pans the view, from where the press grabbed the
// board. Nothing is marked or edited.
class TViewTool final : public TModeTool {
public:
  using TModeTool::TModeTool;

  bool Move(const TToolEvent& event) override;
  TToolCursor Cursor() const override { return TToolCursor::Hand; }

private:
  void PressLeft(const TToolEvent& event) override;
};
