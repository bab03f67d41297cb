#pragma once

#include "editing/TToolEvent.h"
#include "editing/TToolHost.h"

#include <string>

class TCanvas;
class TCanvasWriter;
class TTavlin;
struct TPohled;

// A tool of a view: it receives the view's input as plain events, edits the document through
// the view's writer, one undo step per user action, and may draw an overlay over the picture.
// Each event handler answers whether the tool took the event.
class TEditTool {
public:
  explicit TEditTool(TToolHost& host) : FHost(host) {}
  virtual ~TEditTool() = default;
  TEditTool(const TEditTool&) = delete;
  TEditTool& operator=(const TEditTool&) = delete;

  virtual bool Press(const TToolEvent& event) { return false; }
  virtual bool Move(const TToolEvent& event) { return false; }
  virtual bool Release(const TToolEvent& event) { return false; }
  virtual bool Key(const TToolEvent& event) { return false; }
  // The gesture under way ends and what it changed is taken back (Esc); false when nothing was
  // under way.
  virtual bool Cancel() { return false; }
  // The gesture under way ends and keeps what it changed: the view leaves its document or the
  // tool, or a release never came.
  virtual void Finish() {}
  // Drawn over the picture at every paint of the view, in the view's pixels.
  virtual void DrawOverlay(TCanvas& canvas) const {}
  virtual std::string Hint() const { return {}; }
  virtual TToolCursor Cursor() const { return TToolCursor::Cross; }

protected:
  TToolHost& Host() const { return FHost; }
  TCanvasWriter& Writer() const { return FHost.Writer(); }
  TPohled& Pohled() const { return FHost.Pohled(); }
  TTavlin* Document() const;

private:
  TToolHost& FHost;
};
