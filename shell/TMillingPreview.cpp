#include "shell/TMillingPreview.h"

#include "drawing/TBoardPaths.h"
#include "drawing/TavlinColors.h"
#include "fabrication/TMillingPaths.h"
#include "model/TTavlin.h"
#include "views/TTavlinPohledAsistent.h"

namespace {
// A board of a few thousand objects is planned in a fraction of a second: the paths follow an
// edit once the user pauses.
constexpr int SettleMs = 400;

std::vector<TBoardPaths::TPoint> ToView(const TMillingPaths::TLoop& loop) {
  std::vector<TBoardPaths::TPoint> out;
  out.reserve(loop.size());
  for (const TMillingPaths::TPoint& p : loop)
    out.push_back({p.X, p.Y});
  return out;
}
} // namespace

TMillingPreview::TMillingPreview(TTavlin& tavlin, TTavlinPohledAsistent& asistent, TOptions options,
                                 QObject* parent)
    : QObject(parent), FTavlin(&tavlin), FAsistent(&asistent), FOptions(std::move(options)) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(SettleMs);
  connect(&FTimer, &QTimer::timeout, this, &TMillingPreview::Update);
  FTavlin->AddListener(this);
  Update();
}

// The document goes before its assistant: with it gone there is nothing to take off.
TMillingPreview::~TMillingPreview() {
  if (FTavlin) {
    FTavlin->RemoveListener(this);
    FAsistent->SetPaths({});
  }
}

void TMillingPreview::Update() {
  if (!FTavlin)
    return;
  FTimer.stop();
  const TMillingPaths paths(*FTavlin, FOptions());
  FProblem = paths.Error();
  TBoardPaths shown;
  for (const TMillingPaths::TLoop& loop : paths.Isolation())
    shown.AddLoop(ToView(loop), TavlinColors::Blue);
  for (const TMillingPaths::TLoop& loop : paths.Outline())
    shown.AddLoop(ToView(loop), TavlinColors::Green);
  for (const TMillingPaths::TPoint& p : paths.Drills())
    shown.AddDot({p.X, p.Y}, TavlinColors::Magenta);
  FAsistent->SetPaths(std::move(shown));
}

void TMillingPreview::DocumentChanged(TTavlin*) {
  FTimer.start();
}

void TMillingPreview::TavlinDestroying(TTavlin*) {
  FTavlin = nullptr;
  FAsistent = nullptr;
}
