/*
 * Asks the writer at each call, keeping no pointer here.
 */
#include "editing/TEditTool.h"

#include "drawing/TCanvasWriter.h"

TTavlin* TEditTool::Document() const {
  return Writer().Document;
}
