/*
 * A left click adds one pad at the snapped position; the step's scope closes before FindAgain
 * runs, and other buttons or a missing document return false.
 */
#include "editing/TPadTool.h"

#include "editing/TEditStep.h"
#include "model/TTavlin.h"

bool TPadTool::Press(const TToolEvent& event) {
  if (event.Button != TToolButton::Left || !Document())
    return false;
  const TBoardXY at = Snapped(event);
  TTavlin& document = *Document();
  {
    TEditStep step(&document, "nová ploška");
    NewObjects().AddPad(document, NewObjects().SkupinaFor(document), at.X, at.Y);
  }
  FindAgain(event);
  return true;
}

std::string TPadTool::Hint() const {
  return "Ploška: klepnutím položíte plošku; Esc: konec nástroje";
}
