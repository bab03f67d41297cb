// The full pass painted in bands by several threads must leave, pixel for pixel, the picture
// one thread paints, and note the same for the partial passes after it: random boards with
// wide and thin tracks, big, empty and negative pads, marks and active records, every edit
// and point mode, grid, centre cross, sizes of picture, zooms and numbers of threads.

#include "drawing/TCanvasPass.h"
#include "drawing/TCanvasWriter.h"
#include "drawing/TPaintThreads.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"
#include "platform/qt/TQtBandCanvases.h"
#include "platform/qt/TQtCanvas.h"
#include "tests/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <random>

namespace {

const QColor Under(236, 233, 216); // the window's colour round the work box's frame
// Records a thread is worth on the test boards, which are smaller than those of the program.
constexpr int64_t SmallShare = 100;

// As the work box paints under the pass: the red frame round the white area.
void Frame(TCanvas& canvas, QSize size) {
  canvas.SetPenColor(TavlinColors::Red);
  canvas.SetBrushColor(TavlinColors::White);
  canvas.Rectangle(1, 1, size.width() - 1, size.height() - 1);
}

// The bands of the program, counting what is painted: bands, and whole pictures on one thread.
class TCountingBands : public TQtBandCanvases {
public:
  using TQtBandCanvases::TQtBandCanvases;
  void PaintBand(int32_t top, int32_t bottom, const std::function<void(TCanvas&)>& paint) override {
    ++(top == 0 && bottom == Height() ? Wholes : Bands);
    TQtBandCanvases::PaintBand(top, bottom, paint);
  }
  static inline std::atomic<int> Bands = 0, Wholes = 0;
};

class BandedPassTest : public ::testing::Test {
protected:
  BandedPassTest() : Tavlin(testing_support::NewEmptyTavlin()), Writer(Tavlin.get()) {}

  long double Coordinate() { return 400.0L * int(Random() % 301 - 150); }

  struct TBoardKind {
    bool Negative; // connections of negative thickness and pads of negative size
    bool Wide;     // tracks and pads that reach beyond what the first painting covers
  };

  void FillBoard(TBoardKind kind) {
    std::vector<TBod*> points;
    for (int i = 0; i < 1500; ++i) {
      TBod* b = Tavlin->AddBod(nullptr, Coordinate(), Coordinate(), uint16_t(i + 1));
      const int size = int(Random() % 10);
      b->HoleOut = size < 6                     ? 150.0L * size
                   : size < 8                   ? (kind.Wide ? 2500.0L : 700.0L)
                   : size < 9 || !kind.Negative ? 0.0L
                                                : -900.0L;
      if (Random() % 25 == 0)
        Tavlin->MarkBod(b);
      points.push_back(b);
    }
    for (int i = 0; i < 1500; ++i) {
      // Mostly between near points, some long ones to the first forty.
      TBod* from = points[Random() % points.size()];
      TBod* to = Random() % 4 == 0 ? points[Random() % 40] : points[Random() % points.size()];
      TSpoj* s = Tavlin->AddSpoj(from, to);
      const int thickness = int(Random() % 12);
      s->Thickness = thickness < 8                      ? 100.0L * thickness
                     : thickness < 11 || !kind.Negative ? (kind.Wide ? 5000.0L : 1500.0L)
                                                        : -600.0L;
      if (Random() % 25 == 0)
        Tavlin->MarkSpoj(s);
    }
    for (int i = 0; i < 30; ++i) {
      TObrys* o = Tavlin->AddObrys(nullptr);
      for (int v = 0; v < 3 + int(Random() % 4); ++v)
        Tavlin->AddObrysBod(o, Coordinate(), Coordinate());
    }
  }

  TPohled View(QSize size, uint16_t zoom, uint8_t editMode, TPointMode pointMode) {
    TPohled p = DefaultPohled();
    Writer.SetViewport(p, 5, 5, size.width() - 5, size.height() - 5);
    p.Zoom = zoom;
    p.CenterX = Coordinate() / 4;
    p.CenterY = Coordinate() / 4;
    p.EditMode = editMode;
    p.PointMode = pointMode;
    p.CenterCross = Random() % 2 == 0;
    p.GridVisible = Random() % 2 == 0;
    p.Modul = 100.0L * (1 + Random() % 40);
    return p;
  }

  QImage OneThread(TPohled& p, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Under);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    Frame(canvas, size);
    const TCanvasPass pass(Writer, canvas);
    Writer.DrawView(&canvas, p);
    return image;
  }

  QImage Banded(TPohled& p, QSize size, TPaintThreads& threads) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan); // whatever the picture held before
    TCountingBands bands(image, Under);
    Writer.DrawViewInBands(
        bands, p, [size](TCanvas& canvas) { Frame(canvas, size); }, threads);
    return image;
  }

  // The mouse moves over both views, and both repaint what changed.
  void Hover(TPohled& one, QImage& oneImage, TPohled& banded, QImage& bandedImage) {
    const int x = int(Random() % uint32_t(oneImage.width()));
    const int y = int(Random() % uint32_t(oneImage.height()));
    for (auto [p, image] : {std::pair{&one, &oneImage}, std::pair{&banded, &bandedImage}}) {
      Writer.FindActive(*p, x, y);
      QPainter painter(image);
      TQtCanvas canvas(painter);
      Writer.DrawChanges(&canvas, *p);
    }
  }

  // Views of every kind on the board, each painted both ways and hovered over.
  void ExpectOneThreadsPixels(TPaintThreads& threads, int views) {
    constexpr std::array<QSize, 5> sizes{QSize(640, 480), QSize(333, 217), QSize(1000, 97),
                                         QSize(90, 40), QSize(257, 1200)};
    constexpr std::array<uint16_t, 5> zooms{11, 30, 100, 300, 1000};
    for (int view = 0; view < views; ++view) {
      const QSize size = sizes[size_t(view) % sizes.size()];
      const uint16_t zoom = zooms[Random() % zooms.size()];
      const auto editMode = uint8_t(view % 3);
      const auto pointMode = TPointMode((view / 3) % 3);
      TPohled one = View(size, zoom, editMode, pointMode);
      TPohled banded = one;
      QImage oneImage = OneThread(one, size);
      QImage bandedImage = Banded(banded, size, threads);
      ASSERT_TRUE(oneImage == bandedImage)
          << "view " << view << " (" << size.width() << "x" << size.height() << ", zoom " << zoom
          << ", edit mode " << int(editMode) << ", point mode " << int(pointMode) << ")";
      ASSERT_EQ(banded.Painted.Known, one.Painted.Known);
      for (int step = 0; step < 6; ++step) {
        Hover(one, oneImage, banded, bandedImage);
        ASSERT_TRUE(oneImage == bandedImage) << "view " << view << ", hover " << step;
      }
      // Again with what the mouse made active, and with marks changed.
      if (view % 4 == 3)
        Tavlin->MarkNet(testing_support::ListOf(Tavlin->GetSpoje())[Random() % 1500]);
      ASSERT_TRUE(OneThread(one, size) == Banded(banded, size, threads)) << "view " << view;
    }
  }

  std::mt19937 Random{5};
  TRecordingMessageHandler Messages;
  std::unique_ptr<TTavlin> Tavlin;
  TCanvasWriter Writer;
};

TEST_F(BandedPassTest, BandsPaintWhatOneThreadPaints) {
  FillBoard({false, false});
  for (const int count : {2, 3, 8}) {
    TPaintThreads threads(count, SmallShare);
    TCountingBands::Bands = TCountingBands::Wholes = 0;
    ExpectOneThreadsPixels(threads, 30);
    // Two passes a view: on one thread only for the six pictures too low for bands, in two
    // bands or more for the others.
    EXPECT_EQ(TCountingBands::Wholes, 6 * 2) << count << " threads";
    EXPECT_GE(TCountingBands::Bands, 24 * 2 * 2) << count << " threads";
  }
  ExpectOneThreadsPixels(TPaintThreads::Shared(), 15); // as the program shares out the work
}

// A picture painted once walks the lists it shows mostly, each band taking only what may meet
// its rows, instead of building the index: the same pixels, and no index built for it.
TEST_F(BandedPassTest, PicturesPaintedOnceWalkTheListsTheyShowMostly) {
  FillBoard({false, false});
  TPaintThreads threads(4, SmallShare);
  const QSize size(640, 480);
  for (const uint16_t zoom : {11, 30, 100, 1000}) {
    for (int view = 0; view < 6; ++view) {
      TPohled one = View(size, zoom, uint8_t(view % 3), TPointMode(view / 2 % 3));
      TPohled banded = one;
      Tavlin->GetIndex().Forget();
      Writer.SetPaintsOnce(true);
      const QImage bandedImage = Banded(banded, size, threads);
      Writer.SetPaintsOnce(false);
      const bool built = Tavlin->GetIndex().IsBuilt();
      ASSERT_TRUE(OneThread(one, size) == bandedImage) << "zoom " << zoom << ", view " << view;
      if (zoom == 11) {
        EXPECT_FALSE(built) << "view " << view; // the whole board is in sight
      } else if (zoom == 1000) {
        EXPECT_TRUE(built) << "view " << view; // a small part of it: the index pays
      }
    }
  }
}

// Tracks and pads wider than the first painting covers: the bands reach as far as the widest
// of the board from the start, and so paint once.
TEST_F(BandedPassTest, WideShapesArePaintedWithTheirReach) {
  FillBoard({false, true});
  TPaintThreads threads(4, SmallShare);
  TCountingBands::Bands = TCountingBands::Wholes = 0;
  ExpectOneThreadsPixels(threads, 30);
  EXPECT_EQ(TCountingBands::Wholes, 6 * 2);     // only the pictures too low for bands
  EXPECT_EQ(TCountingBands::Bands, 24 * 2 * 4); // four bands a pass
}

// A connection of negative thickness takes the pen the one before it left: one thread paints.
TEST_F(BandedPassTest, NegativeThicknessGoesToOneThread) {
  FillBoard({true, false});
  TPaintThreads threads(3, SmallShare);
  TCountingBands::Wholes = 0;
  ExpectOneThreadsPixels(threads, 20);
  EXPECT_GT(TCountingBands::Wholes, 20);
}

// Without the index every band walks the lists; the picture is the same.
TEST_F(BandedPassTest, WalkedListsGiveTheSamePicture) {
  FillBoard({false, true});
  Tavlin->GetIndex().SetEnabled(false);
  TPaintThreads threads(5, SmallShare);
  ExpectOneThreadsPixels(threads, 12);
}

// The bands of a picture: each filled with the colour the image's own fill gives, and painted
// only on its rows.
TEST(QtBandCanvases, EachBandIsFilledAndPaintedOnItsRowsAlone) {
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
    QImage image(50, 30, format), filled(50, 30, format);
    image.fill(Qt::black);
    filled.fill(Under);
    TQtBandCanvases bands(image, Under);
    bands.PaintBand(10, 20, [](TCanvas& canvas) {
      canvas.SetBrushColor(TavlinColors::Green);
      canvas.SetPenColor(TavlinColors::Green);
      canvas.Rectangle(-5, -5, 60, 60);
      canvas.SetPenWidth(6);
      canvas.MoveTo(0, 0);
      canvas.LineTo(49, 29);
    });
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 50; ++x)
        ASSERT_EQ(image.pixel(x, y),
                  y < 10 || y >= 20 ? QColor(Qt::black).rgb() : image.pixel(0, 15))
            << x << "," << y;
    EXPECT_EQ(image.pixel(0, 15),
              QColor(TavlinColors::Green.R, TavlinColors::Green.G, TavlinColors::Green.B).rgb());
    bands.PaintBand(0, 30, [](TCanvas&) {});
    EXPECT_TRUE(image == filled) << format;
  }
}

} // namespace
