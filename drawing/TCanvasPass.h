#pragma once

#include "drawing/TCanvasWriter.h"

// Lends a canvas to a canvas writer for one drawing pass: the writer draws on it until the
// pass ends and keeps no pointer to it afterwards, however the pass ends.
class TCanvasPass {
public:
  TCanvasPass(TCanvasWriter& writer, TCanvas& canvas) : FWriter(writer), FPrevious(writer.Canvas) {
    writer.Canvas = &canvas;
  }
  ~TCanvasPass() { FWriter.Canvas = FPrevious; }
  TCanvasPass(const TCanvasPass&) = delete;
  TCanvasPass& operator=(const TCanvasPass&) = delete;

private:
  TCanvasWriter& FWriter;
  TCanvas* FPrevious;
};
