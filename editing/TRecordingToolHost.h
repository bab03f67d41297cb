#pragma once

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "editing/TToolHost.h"

#include <string>

// A host without a window, for tools under test: it holds a view record over the writer's
// document and counts what the tools ask of it.
class TRecordingToolHost final : public TToolHost {
public:
  // A view of the given size in pixels, with the drawing area inset by 5 as the work box has it.
  TRecordingToolHost(TCanvasWriter& writer, const TPohled& pohled, int32_t width, int32_t height);

  TCanvasWriter& Writer() override { return FWriter; }
  TPohled& Pohled() override { return FPohled; }
  void RepaintView() override { ++ViewRepaints; }
  void RepaintAllViews() override { ++AllRepaints; }
  void OverlayChanged() override { ++OverlayChanges; }
  void SetCursor(TToolCursor cursor) override { Cursor = cursor; }
  void SetHint(const std::string& hint) override { Hint = hint; }
  void EndTool() override { ++ToolsEnded; }

  int ViewRepaints = 0;
  int AllRepaints = 0;
  int OverlayChanges = 0;
  int ToolsEnded = 0;
  TToolCursor Cursor = TToolCursor::Arrow;
  std::string Hint;

private:
  TCanvasWriter& FWriter;
  TPohled FPohled;
};
