#pragma once

#include "drawing/TBoardMarkers.h"
#include "drawing/TBoardPaths.h"
#include "model/TTavlinListener.h"

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TCanvasWriter;
struct TSkupina;
class TTavlinPohledForm;

// One entry of the assistant's list of open view windows.
struct TPohledItem {
  TTavlinPohledForm* Form = nullptr;
  TPohledItem* Prev = nullptr;
  TPohledItem* Next = nullptr;
};

// The keeper of one document's view windows: opens them, forgets a closed one and asks every
// visible one to repaint after the document changed, whoever changed it. It owns the list
// items, not the windows: a view window belongs to the document window that opened it.
class TTavlinPohledAsistent final : private TTavlinListener {
public:
  explicit TTavlinPohledAsistent(TCanvasWriter* canvasWriter);
  ~TTavlinPohledAsistent() override;
  TTavlinPohledAsistent(const TTavlinPohledAsistent&) = delete;
  TTavlinPohledAsistent& operator=(const TTavlinPohledAsistent&) = delete;

  // Opens and shows one more view window owned by `owner` (the document window); the new
  // window heads the list and is also handed back.
  TTavlinPohledForm* AddPohled(QWidget* owner);
  void RemovePohled(TTavlinPohledForm* form);
  void RepaintAll();

  // The group selected in the document window's tree, where new objects go: asked of the
  // document window each time; none without a source or a selection.
  void SetSelectedSkupinaSource(std::function<TSkupina*()> source) {
    FSelectedSkupina = std::move(source);
  }
  TSkupina* GetSelectedSkupina() const { return FSelectedSkupina ? FSelectedSkupina() : nullptr; }

  // What every view of the document marks over its picture (the places a check found); the
  // views repaint when it changes.
  void SetMarkers(std::vector<TBoardMarkers::TMarker> markers);
  const TBoardMarkers& GetMarkers() const { return FMarkers; }
  // Lines every view draws over its picture (a preview of the milling paths).
  void SetPaths(TBoardPaths paths);
  const TBoardPaths& GetPaths() const { return FPaths; }

  TPohledItem* GetPohledy() const { return FPohledy; }
  TCanvasWriter* GetCanvasWriter() const { return FCanvasWriter; }

private:
  void DocumentChanged(TTavlin* tavlin) override;
  void TavlinDestroying(TTavlin* tavlin) override;

  TPohledItem* FPohledy = nullptr;
  TCanvasWriter* FCanvasWriter;
  TTavlin* FTavlin = nullptr; // the writer's document, while it lives
  std::function<TSkupina*()> FSelectedSkupina;
  TBoardMarkers FMarkers;
  TBoardPaths FPaths;
  // Receives the destruction of the listed windows; going with the assistant, it cuts those
  // connections.
  std::unique_ptr<QObject> FContext;
};
