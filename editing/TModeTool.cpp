/*
 * Routes left presses and editing keys to the hooks an edit mode overrides, and answers whether
 * the event was used.
 */
#include "editing/TModeTool.h"

#include "drawing/TPohled.h"

bool TModeTool::Press(const TToolEvent& event) {
  if (event.Button != TToolButton::Left)
    return false;
  if (!Pohled().ButtonDown)
    PressLeft(event);
  AfterPressLeft(event);
  return true;
}

void TModeTool::HoldView(TPohled& pohled) {
  pohled.ButtonDown = true;
}

bool TModeTool::Key(const TToolEvent& event) {
  switch (event.Key) {
  case TToolKey::Space:
    SpaceBar();
    HoldView(Pohled());
    Host().RepaintView();
    return true;
  case TToolKey::Insert:
    InsertKey();
    Host().RepaintView();
    return true;
  case TToolKey::Delete:
    // No repaint here, unlike the keys above: TMarkingTool's DeleteKey asks for it itself.
    DeleteKey();
    return true;
  case TToolKey::Escape:
    return Cancel();
  default:
    return false;
  }
}
