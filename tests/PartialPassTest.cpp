// The partial pass after a hover change repaints only round the connection and the point whose
// colour changed. Every picture it leaves must be, pixel for pixel, the one that repainting the
// whole layers leaves, whatever came before: thick and thin tracks, big and empty pads, marks,
// negative sizes, views moved without a repaint and crosses drawn over the picture.

#include "drawing/TCanvasPass.h"
#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>
#include <type_traits>

namespace {

constexpr int Width = 640, Height = 480;

// The canvas of the program, counting the partial passes that clip it.
class TClippingCanvas : public TQtCanvas {
public:
  using TQtCanvas::TQtCanvas;
  void SetClip(int x1, int y1, int x2, int y2) override {
    ++Clips;
    TQtCanvas::SetClip(x1, y1, x2, y2);
  }
  static inline int Clips = 0;
};

// The canvas of the program, on which the writer is told to repaint whole layers.
class TWholeLayerCanvas : public TQtCanvas {
public:
  using TQtCanvas::TQtCanvas;
};

// One view painted twice: through whole layers and through partial passes.
class PartialPassTest : public ::testing::Test {
protected:
  PartialPassTest()
      : Tavlin(testing_support::NewEmptyTavlin()), Writer(Tavlin.get()),
        Whole(Width, Height, QImage::Format_RGB32), Partial(Width, Height, QImage::Format_RGB32) {}

  long double Coordinate() { return 400.0L * int(Random() % 301 - 150); }

  void FillBoard(bool negativeSizes = true) {
    std::vector<TBod*> points;
    for (int i = 0; i < 1100; ++i) {
      TBod* b = Tavlin->AddBod(nullptr, Coordinate(), Coordinate(), uint16_t(i + 1));
      const int size = int(Random() % 10);
      b->HoleOut = size < 6 ? 300.0L * size : size < 9 || !negativeSizes ? 0.0L : -900.0L;
      if (Random() % 25 == 0)
        Tavlin->MarkBod(b);
      points.push_back(b);
    }
    for (int i = 0; i < 1100; ++i) {
      TSpoj* s = Tavlin->AddSpoj(points[Random() % points.size()], points[Random() % 40]);
      const int thickness = int(Random() % 12);
      s->Thickness = thickness < 8                      ? 150.0L * thickness
                     : thickness < 11 || !negativeSizes ? 4000.0L
                                                        : -600.0L;
      if (Random() % 25 == 0)
        Tavlin->MarkSpoj(s);
    }
    for (int i = 0; i < 20; ++i) {
      TObrys* o = Tavlin->AddObrys(nullptr);
      for (int v = 0; v < 4; ++v)
        Tavlin->AddObrysBod(o, Coordinate(), Coordinate());
    }
  }

  void Start(uint16_t zoom, TPointMode pointMode) {
    TPohled p = DefaultPohled();
    Writer.SetViewport(p, 5, 5, Width - 5, Height - 5);
    p.Zoom = zoom;
    p.CenterX = Coordinate() / 4;
    p.CenterY = Coordinate() / 4;
    p.EditMode = EditSpoje;
    p.PointMode = pointMode;
    p.CenterCross = Random() % 2 == 0;
    WholeView = PartialView = p;
    RepaintBoth();
  }

  void RepaintBoth() {
    Whole.fill(Qt::white);
    Partial.fill(Qt::white);
    Paint<TWholeLayerCanvas>(Whole, [&](TCanvas& c) { Writer.DrawView(&c, WholeView); });
    Paint<TClippingCanvas>(Partial, [&](TCanvas& c) { Writer.DrawView(&c, PartialView); });
  }

  template <typename TCanvasKind, typename F> void Paint(QImage& image, F&& draw) {
    QPainter painter(&image);
    TCanvasKind canvas(painter);
    Writer.RepaintAround = !std::is_same_v<TCanvasKind, TWholeLayerCanvas>;
    draw(canvas);
    Writer.RepaintAround = true;
  }

  // Anywhere in the view, or on a point or on the middle of a connection, where hits change.
  std::pair<int, int> Mouse() {
    const TPohled& p = WholeView;
    switch (Random() % 3) {
    case 0:
      return {int(Random() % Width), int(Random() % Height)};
    case 1: {
      const TBod* b = testing_support::ListOf(Tavlin->GetBody())[Random() % 1100];
      return {int(std::clamp<int64_t>(Writer.BoardToScreenX(p, b->X), -50, Width + 50)),
              int(std::clamp<int64_t>(Writer.BoardToScreenY(p, b->Y), -50, Height + 50))};
    }
    default: {
      const TSpoj* s = testing_support::ListOf(Tavlin->GetSpoje())[Random() % 1100];
      const long double x = (static_cast<long double>(s->Bod1->X) + s->Bod2->X) / 2;
      const long double y = (static_cast<long double>(s->Bod1->Y) + s->Bod2->Y) / 2;
      return {int(std::clamp<int64_t>(Writer.BoardToScreenX(p, x), -50, Width + 50)),
              int(std::clamp<int64_t>(Writer.BoardToScreenY(p, y), -50, Height + 50))};
    }
    }
  }

  // The mouse moves; both views find what is under it and repaint the changes.
  void Hover() {
    const auto [x, y] = Mouse();
    Writer.FindActive(WholeView, x, y);
    Writer.FindActive(PartialView, x, y);
    Paint<TWholeLayerCanvas>(Whole, [&](TCanvas& c) { Writer.DrawChanges(&c, WholeView); });
    Paint<TClippingCanvas>(Partial, [&](TCanvas& c) { Writer.DrawChanges(&c, PartialView); });
  }

  // What the work box does now and then between hovers.
  void Disturb() {
    switch (Random() % 4) {
    case 0: { // a right click: the centre moves and a cross is drawn, nothing repainted
      const auto [x, y] = Mouse();
      Writer.CenterAt(WholeView, x, y);
      Writer.CenterAt(PartialView, x, y);
      Paint<TWholeLayerCanvas>(Whole, [&](TCanvas& c) {
        const TCanvasPass pass(Writer, c);
        Writer.DrawCross(x, y, WholeView);
      });
      Paint<TClippingCanvas>(Partial, [&](TCanvas& c) {
        const TCanvasPass pass(Writer, c);
        Writer.DrawCross(x, y, PartialView);
      });
      PartialView.Painted.Known = false;
      break;
    }
    case 1: // marks change, and the views are repainted
      Tavlin->MarkNet(testing_support::ListOf(Tavlin->GetSpoje())[Random() % 1100]);
      RepaintBoth();
      break;
    default:
      break;
    }
  }

  std::mt19937 Random{11};
  TRecordingMessageHandler Messages;
  std::unique_ptr<TTavlin> Tavlin;
  TCanvasWriter Writer;
  QImage Whole, Partial;
  TPohled WholeView, PartialView;
};

TEST_F(PartialPassTest, HoverLeavesThePixelsOfWholeLayers) {
  FillBoard();
  TClippingCanvas::Clips = 0;
  for (int view = 0; view < 12; ++view) {
    const uint16_t zoom = std::array<uint16_t, 4>{30, 100, 300, 1000}[view % 4];
    const TPointMode pointMode = std::array<TPointMode, 3>{PointNo, PointOne, PointAll}[view % 3];
    Start(zoom, pointMode);
    for (int step = 0; step < 60; ++step) {
      if (step % 15 == 14)
        Disturb();
      Hover();
      ASSERT_TRUE(Whole == Partial) << "view " << view << " (zoom " << zoom << ", point mode "
                                    << int(pointMode) << "), step " << step;
    }
  }
  // Most hovers took the partial pass.
  EXPECT_GT(TClippingCanvas::Clips, 100);
}

// Without connections of negative thickness, which send the pass back to whole layers, the
// long slanted tracks to the hubs are repainted piece by piece along their lines.
TEST_F(PartialPassTest, LongSlantedTracksArePaintedPieceByPiece) {
  FillBoard(false);
  int most = 0;
  for (int view = 0; view < 6; ++view) {
    Start(view % 2 == 0 ? 300 : 1000, view % 3 == 0 ? PointAll : PointOne);
    for (int step = 0; step < 40; ++step) {
      TClippingCanvas::Clips = 0;
      Hover();
      most = std::max(most, TClippingCanvas::Clips);
      ASSERT_TRUE(Whole == Partial) << "view " << view << ", step " << step;
    }
  }
  EXPECT_GT(most, 6); // some hover repainted a track in pieces
}

// A wide track drawn after a thin one covers it from 15 pixels away: when the thin one turns
// red under the mouse, the wide one must be repainted over it, though its own line lies outside
// what changed.
TEST_F(PartialPassTest, WideTracksNearbyArePaintedOverWhatChanged) {
  // Enough tracks far away for the board to be searched through its index.
  for (int i = 0; i < 1100; ++i) {
    TBod* far = Tavlin->AddBod(nullptr, 1e7L + 1000.0L * i, 1e7L, 0);
    Tavlin->AddSpoj(far, far);
  }
  TBod* a = Tavlin->AddBod(nullptr, -20000.0L, 1500.0L, 1);
  TBod* b = Tavlin->AddBod(nullptr, 20000.0L, 1500.0L, 2);
  TBod* c = Tavlin->AddBod(nullptr, -20000.0L, 0.0L, 3);
  TBod* d = Tavlin->AddBod(nullptr, 20000.0L, 0.0L, 4);
  TSpoj* wide = Tavlin->AddSpoj(a, b);
  wide->Thickness = 4000.0L; // 40 pixels at 1000 %
  TSpoj* thin = Tavlin->AddSpoj(c, d);
  thin->Thickness = 0.0L;
  for (TBod* p : {a, b, c, d})
    p->HoleOut = 0.0L;
  Start(1000, PointNo);
  WholeView.CenterX = PartialView.CenterX = 0.0L;
  WholeView.CenterY = PartialView.CenterY = 0.0L;
  RepaintBoth();
  TClippingCanvas::Clips = 0;
  // The wide track also runs out of the drawing area, where its round end still shows.
  Tavlin->MoveBod(b, 40000.0L, 1500.0L);
  RepaintBoth();
  for (const int x : {200, 450, 320}) {
    const int y = int(Writer.BoardToScreenY(WholeView, 0.0L));
    Writer.FindActive(WholeView, x, y);
    Writer.FindActive(PartialView, x, y);
    ASSERT_EQ(PartialView.ActiveSpoj, thin);
    Paint<TWholeLayerCanvas>(Whole, [&](TCanvas& c) { Writer.DrawChanges(&c, WholeView); });
    Paint<TClippingCanvas>(Partial, [&](TCanvas& c) { Writer.DrawChanges(&c, PartialView); });
    ASSERT_TRUE(Whole == Partial) << "at " << x;
  }
  // Red and back to black where it leaves the drawing area.
  const int wideY = int(Writer.BoardToScreenY(WholeView, 1500.0L));
  for (const auto& [x, y] :
       {std::pair{600, wideY}, std::pair{300, wideY + (wideY > 240 ? -15 : 15)}}) {
    Writer.FindActive(WholeView, x, y);
    Writer.FindActive(PartialView, x, y);
    Paint<TWholeLayerCanvas>(Whole, [&](TCanvas& c) { Writer.DrawChanges(&c, WholeView); });
    Paint<TClippingCanvas>(Partial, [&](TCanvas& c) { Writer.DrawChanges(&c, PartialView); });
    ASSERT_TRUE(Whole == Partial) << "at " << x << "," << y;
  }
  EXPECT_EQ(PartialView.ActiveSpoj, thin);
  EXPECT_GE(TClippingCanvas::Clips, 5); // every hover took the partial pass
}

} // namespace
