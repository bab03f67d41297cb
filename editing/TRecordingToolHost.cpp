/*
 * Copies the caller's view record and sets the viewport on that copy, leaving the caller's own
 * unchanged.
 */
#include "editing/TRecordingToolHost.h"

TRecordingToolHost::TRecordingToolHost(TCanvasWriter& writer, const TPohled& pohled, int32_t width,
                                       int32_t height)
    : FWriter(writer), FPohled(pohled) {
  constexpr int32_t margin = 5;
  FWriter.SetViewport(FPohled, margin, margin, width - margin, height - margin);
}
