#pragma once

#include "editing/TEditTool.h"

// The tool of one of a view's edit modes. The view is held while a button is down and after
// the space bar until the next release; a left press while it is held starts nothing new, so
// that the press after the space bar drags the point the space bar added.
class TModeTool : public TEditTool {
public:
  using TEditTool::TEditTool;

  bool Press(const TToolEvent& event) override;
  bool Key(const TToolEvent& event) override;

  // What the space bar does to the view in every mode, also where no tool edits anything.
  static void HoldView(TPohled& pohled);

protected:
  // A left press while the view was not held.
  virtual void PressLeft(const TToolEvent& event) {}
  // Every left press, after PressLeft when there was one.
  virtual void AfterPressLeft(const TToolEvent& event) {}
  virtual void SpaceBar() {}
  virtual void InsertKey() {}
  virtual void DeleteKey() {}
};
