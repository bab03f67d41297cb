#pragma once

#include <cstdint>
#include <string>

class TCanvasWriter;
struct TPohled;

enum class TToolCursor : uint8_t { Hand, Cross, Arrow };

// What a tool may ask of the view it works in. The view's picture follows the document by
// itself (every view of a document repaints after the document changed), so a tool asks for a
// repaint only where the picture changes without the document: the view moved, a gesture ended.
class TToolHost {
public:
  virtual ~TToolHost() = default;

  // The document's writer and the view record; a tool gets events only while a writer is bound.
  virtual TCanvasWriter& Writer() = 0;
  virtual TPohled& Pohled() = 0;
  // The whole picture of this view, drawn again at the next paint.
  virtual void RepaintView() = 0;
  // The pictures of every view of the document.
  virtual void RepaintAllViews() = 0;
  // The tool's overlay changed; the picture under it stays.
  virtual void OverlayChanged() = 0;
  virtual void SetCursor(TToolCursor cursor) = 0;
  // The one-line hint of the tool, shown in the view's status bar.
  virtual void SetHint(const std::string& hint) = 0;
  // A tool chosen beside the mode's tool has done its work (a paste placed): the view gives
  // the input back to the mode's tool once the event under way is over.
  virtual void EndTool() {}
};
