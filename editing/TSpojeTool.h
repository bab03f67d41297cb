#pragma once

#include "editing/TMarkingTool.h"

// Connection mode: points and connections are marked and dragged; the space bar adds a
// connected point at the mouse, Insert splits the connection under it.
class TSpojeTool final : public TMarkingTool {
public:
  using TMarkingTool::TMarkingTool;

private:
  void LeftDown(const TToolEvent& event) override;
  void MarkAtPress(const TToolEvent& press) override;
  bool NothingActive() const override;
  void SpaceBar() override;
  void InsertKey() override;
};
