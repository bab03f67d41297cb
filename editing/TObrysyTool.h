#pragma once

#include "editing/TMarkingTool.h"

// Outline mode: outlines are marked, and the vertices of marked outlines dragged.
class TObrysyTool final : public TMarkingTool {
public:
  using TMarkingTool::TMarkingTool;

private:
  void LeftDown(const TToolEvent& event) override;
  void MarkAtPress(const TToolEvent& press) override;
  bool NothingActive() const override;
};
