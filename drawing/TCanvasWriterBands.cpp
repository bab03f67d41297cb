// The full pass painted in horizontal bands by several threads at once.
//
// Each band's canvas draws only on its rows, and each band draws, in list order, the records
// that lie near its rows, as the full pass draws them: every record sets its own colours and
// width, so a record drawn without the ones the band leaves out sets the same pixels. What a
// band leaves out lies too far from its rows to draw there: no further than the widest reach of
// anything drawn (half a track's pen, a pad's circle, a marker). That reach is known only once
// the records are seen, so the bands first draw with a reach that covers the tracks and pads of
// most views, and paint again with the reach they found when something reached further. Every
// record that draws at all is seen by a band, the one its line or centre crosses.
//
// A connection of negative thickness keeps the pen of the connection drawn before it, which
// only the walk of the whole list knows: a picture that holds one is painted on one thread.

#include "drawing/TCanvasWriter.h"

#include "drawing/TCanvasPass.h"
#include "drawing/TPaintThreads.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"
#include "platform/TBandCanvases.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// The reach of the first painting: tracks up to 28 pixels wide, pads up to 30 pixels across.
constexpr int32_t FirstReach = 16;
// Bands lower than this cost more in searching their records than they share out.
constexpr int32_t MinBandRows = 24;
} // namespace

void TCanvasWriter::DrawViewInBands(TBandCanvases& canvases, TPohled& pohled,
                                    const std::function<void(TCanvas&)>& background) {
  DrawViewInBands(canvases, pohled, background, TPaintThreads::Shared());
}

void TCanvasWriter::DrawViewInBands(TBandCanvases& canvases, TPohled& pohled,
                                    const std::function<void(TCanvas&)>& background,
                                    TPaintThreads& threads) {
  const int32_t height = canvases.Height();
  // A view of a few records is not worth the threads.
  if (Document && height >= 2 * MinBandRows && DrawBands(canvases, pohled, background, threads))
    return;
  canvases.PaintBand(0, height, [&](TCanvas& canvas) {
    background(canvas);
    const TCanvasPass pass(*this, canvas);
    DrawView(&canvas, pohled);
  });
}

bool TCanvasWriter::DrawBands(TBandCanvases& canvases, TPohled& pohled,
                              const std::function<void(TCanvas&)>& background,
                              TPaintThreads& threads) {
  // The searches of the bands run at once, so they must find the index built (or, for a
  // picture painted once, the lists it shows mostly left to walks).
  TTavlinIndex& index = Document->GetIndex();
  const TBoardBox view = ViewBox(pohled);
  struct TSharedSearches {
    TTavlinIndex& Index;
    ~TSharedSearches() { Index.EndSharedSearches(); }
  } shared{index};
  if (!(FPaintsOnce ? index.ReadyForSharedWalks(view) : index.ReadyForSharedSearches()))
    return false;
  const int32_t height = canvases.Height();
  const int bands = std::min(height / MinBandRows, threads.CountFor(index.EstimateBodySpoje(view)));
  if (bands < 2)
    return false;

  struct TBandResult {
    int64_t Reach = 0;
    bool PenCarried = false;
  };
  std::vector<TBandResult> results(static_cast<size_t>(bands));
  const auto paint = [&](int32_t reach) {
    threads.ForEach(bands, [&](int band) {
      const int32_t top = int32_t(int64_t(height) * band / bands);
      const int32_t bottom = int32_t(int64_t(height) * (band + 1) / bands);
      canvases.PaintBand(top, bottom, [&](TCanvas& canvas) {
        background(canvas);
        TCanvasWriter writer(Document);
        writer.Highlighted = Highlighted;
        writer.DrawBand(canvas, pohled, top, bottom, reach);
        results[size_t(band)] = {writer.FReach, writer.FPenCarried};
      });
    });
    int64_t found = 0;
    bool carried = false;
    for (const TBandResult& r : results) {
      found = std::max(found, r.Reach);
      carried = carried || r.PenCarried;
    }
    return std::pair{found, carried};
  };
  // Pads and tracks that lie beyond the view reach into it too.
  const int32_t firstReach = std::max(FirstReach, DocumentReach(pohled));
  auto [reach, carried] = paint(firstReach);
  if (!carried && reach > firstReach) {
    const int64_t first = reach;
    std::tie(reach, carried) = paint(int32_t(std::min<int64_t>(first, INT32_MAX / 4)));
    reach = std::max(reach, first);
  }
  if (carried)
    return false;
  FReach = reach;
  NoteWholePass(pohled);
  return true;
}
