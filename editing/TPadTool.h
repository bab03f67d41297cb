#pragma once

#include "editing/TDrawingTool.h"

// The pad tool (P): every click places a pad of the chosen sizes, without connections, at the
// snapped position, each one step ("nová ploška").
class TPadTool final : public TDrawingTool {
public:
  using TDrawingTool::TDrawingTool;

  bool Press(const TToolEvent& event) override;
  std::string Hint() const override;
};
