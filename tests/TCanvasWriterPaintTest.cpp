/*
 * Checks what the board painter puts on a canvas by running it against a recording canvas and
 * comparing the recorded calls, as text, with lists built by small helpers. The Painting fixture
 * holds a document, a writer on that document, a view record and the canvas; tests place objects
 * in pixels, which BX and BY turn into board units. Full and Changes run whole passes, while Layer
 * and DrawLine set the writer's canvas and run one piece. Lists are compared in order, so the
 * drawing sequence is pinned down along with shapes and colours. The view is shared state: tests
 * set it, passes read it, and a partial pass clears its change flags.
 */
#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "platform/Rounding.h"
#include "platform/TRecordingCanvas.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TavlinColors;
using Calls = std::vector<std::string>;

namespace {
std::string Pos(int x1, int y1, int x2, int y2) {
  return std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
         std::to_string(y2);
}
// The text must match the recorder's wording exactly, pen state included, because the tests
// compare whole strings.
std::string Line(int x1, int y1, int x2, int y2, TColor pen, int width = 1,
                 const char* style = "solid") {
  return "Line " + Pos(x1, y1, x2, y2) + " pen " + ColorText(pen) + " w" + std::to_string(width) +
         " " + style;
}
// Pen and brush share one colour, and the box reaches r pixels to each side, so a radius of 0
// gives a box with no extent.
std::string Circle(int x, int y, int r, TColor color) {
  return "Ellipse " + Pos(x - r, y - r, x + r, y + r) + " pen " + ColorText(color) +
         " w1 solid brush " + ColorText(color);
}
// A marker is a fixed square reaching 5 pixels from the point, whatever the size of the hole.
std::string Marker(int x, int y, TColor brush) {
  return "FrameRect " + Pos(x - 5, y - 5, x + 5, y + 5) + " brush " + ColorText(brush);
}
// Four arms of width 4 in the order left, right, up, down. Each runs between 5 and 20 pixels from
// the centre, which leaves a gap in the middle.
Calls Cross(int x, int y) {
  return {Line(x - 20, y, x - 5, y, Black, 4), Line(x + 5, y, x + 20, y, Black, 4),
          Line(x, y - 20, x, y - 5, Black, 4), Line(x, y + 5, x, y + 20, Black, 4)};
}
Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Board coordinates of a pixel in the default view: 1000 units per pixel, board (0, 0) at the
// centre (325, 245) of the drawing area (5, 5)-(645, 485).
long double BX(long double px) {
  // The factor and the centre are fixed here and do not follow P, so the result is the wanted
  // pixel only while zoom, base unit and board centre keep their defaults.
  return (px - 325) * 1000;
}
long double BY(long double py) {
  return (py - 245) * 1000;
}

// Each test gets a fresh document, view and canvas. The Add helpers work on whatever document
// Tavlin holds at that moment, while Writer stays tied to the one it was built with.
class Painting : public ::testing::Test {
protected:
  Painting() { Writer.SetViewport(P, 5, 5, 645, 485); }

  // At 1000 units per pixel the default hole of 3000 is drawn as a circle of radius 3.
  TBod* Bod(long double px, long double py, long double holeOut = 3000) {
    TBod* b = Tavlin->AddBod(nullptr, BX(px), BY(py), 0);
    b->HoleOut = holeOut;
    return b;
  }
  // The first end is added before the second, so the second end's circle comes first in the drawn
  // list. Both holes are 0 to keep the ends from adding visible circles.
  TSpoj* Spoj(long double px1, long double py1, long double px2, long double py2,
              long double thickness = 1000) {
    TBod* bod1 = Bod(px1, py1, 0);
    TSpoj* s = Tavlin->AddSpoj(bod1, Bod(px2, py2, 0));
    s->Thickness = thickness;
    return s;
  }
  TObrys* Obrys(std::initializer_list<std::pair<long double, long double>> vertices,
                TSkupina* skupina = nullptr) {
    TObrys* o = Tavlin->AddObrys(skupina);
    // Vertices go in at the head: add them backwards to keep the given order.
    for (auto v = std::rbegin(vertices); v != std::rend(vertices); ++v)
      Tavlin->AddObrysBod(o, BX(v->first), BY(v->second));
    return o;
  }

  Calls Full() {
    Canvas.Clear();
    Writer.DrawView(&Canvas, P);
    return Canvas.Drawn();
  }
  Calls Changes() {
    Canvas.Clear();
    Writer.DrawChanges(&Canvas, P);
    return Canvas.Drawn();
  }
  // The layer methods take only the view, so the canvas has to be set on the writer before the
  // call.
  Calls Layer(void (TCanvasWriter::*layer)(const TPohled&)) {
    Canvas.Clear();
    Writer.Canvas = &Canvas;
    (Writer.*layer)(P);
    return Canvas.Drawn();
  }
  Calls Spoje() { return Layer(&TCanvasWriter::DrawSpoje); }
  Calls Body() { return Layer(&TCanvasWriter::DrawBody); }
  Calls Obrysy() { return Layer(&TCanvasWriter::DrawObrysy); }
  Calls Grid() { return Layer(&TCanvasWriter::DrawGrid); }
  // Takes pixels, not board units, and may be given ends far outside the drawing area to exercise
  // the clipping.
  Calls DrawLine(long double x1, long double y1, long double x2, long double y2) {
    Canvas.Clear();
    Writer.Canvas = &Canvas;
    Writer.DrawLine(P, BX(x1), BY(y1), BX(x2), BY(y2));
    return Canvas.Drawn();
  }

  // Must stay declared before Writer: members are initialised in declaration order, and Writer is
  // built from this pointer. A test that replaces the document has to build its own writer on the
  // new one.
  std::unique_ptr<TTavlin> Tavlin = testing_support::NewEmptyTavlin();
  TCanvasWriter Writer{Tavlin.get()};
  TPohled P = DefaultPohled();
  TRecordingCanvas Canvas;
};
} // namespace

TEST_F(Painting, FullPassLocksAndDrawsTheLayersInOrder) {
  P.GridVisible = true;
  P.Modul = 200000; // lines at 200 pixels from the centre
  Obrys({{300, 100}, {310, 100}});
  Spoj(100, 400, 200, 400);
  // Added after the connection's two ends, so its circle comes before theirs in the expected list.
  Bod(500, 300);
  const Calls drawn = Full();
  // From bottom to top: grid, outlines, connections, points, centre cross. An outline is closed
  // back to its first vertex, so two vertices give the same segment once in each direction.
  EXPECT_EQ(drawn, Join({{Line(125, 5, 125, 485, GridGrey), Line(325, 5, 325, 485, GridGrey),
                          Line(525, 5, 525, 485, GridGrey), Line(5, 45, 645, 45, GridGrey),
                          Line(5, 245, 645, 245, GridGrey), Line(5, 445, 645, 445, GridGrey),
                          Line(300, 100, 310, 100, Blue, 1, "dot"),
                          Line(310, 100, 300, 100, Blue, 1, "dot"), Line(100, 400, 200, 400, Black),
                          // the connection's points have a hole of 0: empty ellipses
                          Circle(500, 300, 3, Black), Circle(200, 400, 0, Black),
                          Circle(100, 400, 0, Black)},
                         Cross(325, 245)}));
  // Drawn() yields only the drawing calls, so the lock and unlock around the pass are looked up in
  // the full call list.
  ASSERT_FALSE(Canvas.Calls().empty());
  EXPECT_EQ(Canvas.Calls().front().ToString(), "Lock");
  EXPECT_EQ(Canvas.Calls().back().ToString(), "Unlock");
  // What the pass leaves behind: a solid black pen of width 1.
  EXPECT_EQ(Canvas.PenColor(), Black);
  EXPECT_EQ(Canvas.PenWidth(), 1);
  EXPECT_EQ(Canvas.PenStyle(), TPenStyle::psSolid);
}

TEST_F(Painting, NothingIsDrawnWithoutADocument) {
  TCanvasWriter bare(nullptr);
  bare.DrawView(&Canvas, P);
  bare.DrawChanges(&Canvas, P);
  // Not even a lock may be recorded, so the check for a missing document comes before the canvas
  // is touched.
  EXPECT_TRUE(Canvas.Calls().empty());
  // There is nothing to compare here; the call only has to return.
  Writer.DrawView(nullptr, P); // nor without a canvas
}

TEST_F(Painting, ObjectsAddedLaterAreDrawnFirst) {
  Spoj(10, 10, 20, 10);
  Spoj(10, 20, 20, 20);
  EXPECT_EQ(Spoje(), (Calls{Line(10, 20, 20, 20, Black), Line(10, 10, 20, 10, Black)}));
}

TEST_F(Painting, GridLinesFallOnRoundedMultiplesOfTheModule) {
  P.GridVisible = true; // module 2500: 2.5 pixels, halves to even
  const Calls drawn = Grid();
  std::vector<int> columns, rows;
  for (const TCanvasCall& c : Canvas.Calls()) {
    if (c.Op != TCanvasCall::TOp::LineTo)
      continue;
    EXPECT_EQ(c.PenColor, GridGrey);
    EXPECT_EQ(c.PenWidth, 1);
    // Equal x at both ends means a vertical line, which must span the full height; otherwise it is
    // a row and must span the full width. Positions are stored relative to the centre pixel.
    if (c.X1 == c.X2) {
      EXPECT_EQ(Pos(c.X1, c.Y1, c.X2, c.Y2), Pos(c.X1, 5, c.X1, 485));
      columns.push_back(c.X1 - 325);
    } else {
      EXPECT_EQ(Pos(c.X1, c.Y1, c.X2, c.Y2), Pos(5, c.Y1, 645, c.Y1));
      rows.push_back(c.Y1 - 245);
    }
  }
  // -320 would be on the left edge itself, where the strict test leaves it out.
  ASSERT_EQ(columns.size(), 255u);
  // Multiples -127 to 127 of 2.5 pixels lie strictly within 320 of the centre, which makes 255
  // columns. The first three are -317.5, -315 and -312.5, rounded to -318, -315 and -312.
  EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 3),
            (std::vector<int>{-318, -315, -312}));
  // Index 119 is multiple -8, or -20 pixels, so the slice covers multiples -8 to 8 around the
  // centre.
  EXPECT_EQ(
      std::vector<int>(columns.begin() + 119, columns.begin() + 136),
      (std::vector<int>{-20, -18, -15, -12, -10, -8, -5, -2, 0, 2, 5, 8, 10, 12, 15, 18, 20}));
  EXPECT_EQ(columns.back(), 318);
  // Half the height is 240 pixels, so multiples -95 to 95 fit: 191 rows, with the outermost at
  // 237.5, rounded to 238.
  ASSERT_EQ(rows.size(), 191u);
  EXPECT_EQ(rows.front(), -238);
  EXPECT_EQ(rows.back(), 238);
}

TEST_F(Painting, NoGridWhenHiddenOrWithoutAModule) {
  EXPECT_TRUE(Grid().empty()); // hidden
  P.GridVisible = true;
  // Stepping by zero or by a negative module would never reach the far edge, so such a module must
  // draw nothing.
  for (long double modul : {0.0L, -2500.0L}) {
    P.Modul = modul;
    EXPECT_TRUE(Grid().empty()) << static_cast<double>(modul);
  }
}

// A module far below a pixel puts a line on every column once; one too small to move a
// coordinate of this size at all must not stop the pass from ending.
TEST_F(Painting, DenseGridsEnd) {
  P.GridVisible = true;
  P.Zoom = 11;
  P.Modul = 11; // about 826 lines per pixel
  Grid();
  std::vector<int> columns;
  for (const TCanvasCall& c : Canvas.Calls())
    if (c.Op == TCanvasCall::TOp::LineTo && c.X1 == c.X2)
      columns.push_back(c.X1);
  // Pixels 6 to 644 lie strictly between the edges 5 and 645, and each may be drawn only once
  // although hundreds of lines fall on it.
  ASSERT_EQ(columns.size(), 639u);
  EXPECT_EQ(columns.front(), 6);
  EXPECT_EQ(columns.back(), 644);

  // Adding a module of 11 to such a coordinate rounds back to the same value, so a plain walk
  // would stand still.
  P.CenterX = 1e15L; // a 6-byte real steps by 1024 here
  P.CenterY = -1e15L;
  P.Zoom = 1000;
  Grid();
  // Starting from the left edge, every column must lie strictly to the right of the one before. At
  // zoom 1000 a pixel is 100 units, so coordinates 1024 units apart are about 10 pixels apart and
  // some 62 fit across the area.
  int last = 5, count = 0;
  for (const TCanvasCall& c : Canvas.Calls())
    if (c.Op == TCanvasCall::TOp::LineTo && c.X1 == c.X2) {
      EXPECT_GT(c.X1, last);
      last = c.X1;
      ++count;
    }
  EXPECT_GT(count, 50);
}

// The grid walk skips lines that would land on a column already drawn; the columns are those
// of the plain walk, one module at a time.
TEST_F(Painting, GridColumnsMatchAWalkOneModuleAtATime) {
  P.GridVisible = true;
  for (uint16_t zoom : {11, 100, 1000})
    for (long double modul : {11.0L, 999.0L, 2500.0L, 100000.0L})
      for (long double centre : {0.0L, 1234.5L, -98765.0L}) {
        P.Zoom = zoom;
        P.Modul = modul;
        P.CenterX = centre;
        std::vector<int64_t> expected;
        // The reference walk ends at the board position of the right edge, which is itself left
        // out.
        const long double end = Writer.ScreenToBoardX(P, P.ViewRight);
        // The start is the multiple nearest to the left edge, which may lie just outside it; the
        // pixel test in the loop then drops it.
        long double x =
            Real48::RoundToPrecision(Round(Writer.ScreenToBoardX(P, P.ViewLeft) / modul) * modul);
        // Rounding after every addition matters: the positions build up the same error as 6-byte
        // reals, and without it some columns could differ by a pixel.
        for (; x < end; x = Real48::RoundToPrecision(x + modul)) {
          const int64_t sx = Writer.BoardToScreenX(P, x);
          if (P.ViewLeft < sx && sx < P.ViewRight && (expected.empty() || expected.back() != sx))
            expected.push_back(sx);
        }
        Grid();
        std::vector<int64_t> columns;
        for (const TCanvasCall& c : Canvas.Calls())
          if (c.Op == TCanvasCall::TOp::LineTo && c.X1 == c.X2)
            columns.push_back(c.X1);
        EXPECT_EQ(columns, expected)
            << zoom << " " << static_cast<double>(modul) << " " << static_cast<double>(centre);
      }
}

// The two tests are independent: a circle must lie strictly inside the area, while a marker may
// reach the edge. A point can therefore show either one without the other.
TEST_F(Painting, CirclesTouchingTheEdgeAreLeftOutMarkersTouchingItAreDrawn) {
  P.EditMode = 1;
  P.PointMode = PointAll;
  const struct {
    int r, x, y;
    bool circle, marker;
  } cases[] = {
      {3, 8, 100, false, false},   // circle from x 5, the left edge
      {3, 9, 100, true, false},    // circle from 6; marker from 4
      {6, 10, 100, false, true},   // circle from 4; marker from 5, on the edge
      {6, 12, 100, true, true},    // circle from 6, marker from 7
      {3, 642, 100, false, false}, // circle to 645, the right edge
      {3, 641, 100, true, false},  // circle to 644; marker to 646
      {6, 640, 100, false, true},  // marker to 645
      {6, 100, 10, false, true},   // top
      {6, 100, 480, false, true},  // bottom: marker to 485
      {3, 100, 482, false, false}, // circle to 485
  };
  for (auto c : cases) {
    // A new document per case leaves exactly one point to draw. The fixture's Writer still belongs
    // to the replaced document, hence the local one.
    Tavlin = testing_support::NewEmptyTavlin();
    TCanvasWriter writer(Tavlin.get());
    Bod(c.x, c.y, c.r * 1000);
    Canvas.Clear();
    writer.Canvas = &Canvas;
    writer.DrawBody(P);
    Calls expected;
    if (c.circle)
      expected.push_back(Circle(c.x, c.y, c.r, Black));
    if (c.marker)
      expected.push_back(Marker(c.x, c.y, Green));
    EXPECT_EQ(Canvas.Drawn(), expected) << c.x << "," << c.y;
  }
}

TEST_F(Painting, ConnectionsAreClippedToTheDrawingArea) {
  // In the case through two edges the line falls 0.5 pixel per column, so after 320 columns it
  // meets the right edge at y 245 + 160 = 405, before it reaches the bottom.
  const struct {
    const char* what;
    long double x1, y1, x2, y2;
    Calls drawn;
  } cases[] = {
      {"inside", 100, 100, 200, 150, {Line(100, 100, 200, 150, Black)}},
      {"to far right", 325, 245, 1e6, 245, {Line(325, 245, 645, 245, Black)}},
      {"through two edges", 325, 245, 1325, 745, {Line(325, 245, 645, 405, Black)}},
      {"across the whole area", -1e6, 245, 1e6, 245, {Line(5, 245, 645, 245, Black)}},
      {"from the top", 100, -1000, 100, 100, {Line(100, 5, 100, 100, Black)}},
      {"on the edge", 5, 5, 645, 5, {Line(5, 5, 645, 5, Black)}},
      {"both beyond the right edge", 1025, 245, 1125, 345, {}},
      {"both above", 100, -50, 300, -10, {}},
      {"past a corner", -100, 0, 0, -100, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrawLine(c.x1, c.y1, c.x2, c.y2), c.drawn) << c.what;
}

// The edge test uses the line of the edge; the rounded crossing is measured from the first
// end even when the second end moves.
TEST_F(Painting, ClippedEndsAreRoundedToWholePixels) {
  EXPECT_EQ(DrawLine(600, 200, 700, 233), (Calls{Line(600, 200, 645, 215, Black)}));
  // The crossing lies at 233 - 55 * 0.33 = 214.85, rounded to 215 as in the other direction. The
  // line keeps its direction, so the clipped end now comes first.
  EXPECT_EQ(DrawLine(700, 233, 600, 200), (Calls{Line(645, 215, 600, 200, Black)}));
}

TEST_F(Painting, ColourPrecedence) {
  Spoj(10, 10, 20, 10);
  TSpoj* active = Spoj(10, 20, 20, 20);
  Spoj(10, 30, 20, 30)->Flags |= MarkFlag;
  TSpoj* both = Spoj(10, 40, 20, 40);
  both->Flags |= MarkFlag;
  P.ActiveSpoj = both; // the mark wins over active
  EXPECT_EQ(Spoje(), (Calls{Line(10, 40, 20, 40, Pink), Line(10, 30, 20, 30, Pink),
                            Line(10, 20, 20, 20, Black), Line(10, 10, 20, 10, Black)}));
  P.ActiveSpoj = active;
  // Newest first puts the second of four connections at index 2.
  EXPECT_EQ(Spoje()[2], Line(10, 20, 20, 20, Red));
  // The document that owns this connection is about to be replaced, so the view must not keep
  // pointing into it.
  P.ActiveSpoj = nullptr;

  Tavlin = testing_support::NewEmptyTavlin();
  TCanvasWriter writer(Tavlin.get());
  TBod* a = Bod(100, 100);
  TBod* b = Bod(200, 100);
  Bod(300, 100);
  a->Flags |= MarkFlag;
  b->Flags |= MarkFlag;
  P.ActiveBod = b;
  Canvas.Clear();
  writer.Canvas = &Canvas;
  writer.DrawBody(P);
  EXPECT_EQ(Canvas.Drawn(), (Calls{Circle(300, 100, 3, Black), Circle(200, 100, 3, Pink),
                                   Circle(100, 100, 3, Pink)}));
  // Without the mark, the active colour shows on the same point.
  b->Flags = 0;
  Canvas.Clear();
  writer.DrawBody(P);
  EXPECT_EQ(Canvas.Drawn()[1], Circle(200, 100, 3, Red));
}

// Outlines take their mark from the group, and here active wins over it, the reverse of
// connections and points. An unmarked, inactive outline is blue.
TEST_F(Painting, OutlineColoursAndShape) {
  TSkupina* marked = Tavlin->AddSkupina(nullptr);
  marked->Flags |= MarkFlag;
  TObrys* active = Obrys({{10, 10}}, marked); // one vertex: a segment to itself
  Obrys({{100, 10}, {120, 10}, {120, 30}}, marked);
  Obrys({{200, 10}, {220, 10}});
  P.ActiveObrys = active;
  EXPECT_EQ(
      Obrysy(),
      (Calls{Line(200, 10, 220, 10, Blue, 1, "dot"), Line(220, 10, 200, 10, Blue, 1, "dot"),
             Line(100, 10, 120, 10, Magenta, 1, "dot"), Line(120, 10, 120, 30, Magenta, 1, "dot"),
             Line(120, 30, 100, 10, Magenta, 1, "dot"), Line(10, 10, 10, 10, Red, 1, "dot")}));
  // Outlines are dotted, so the layer has to put the solid style back for whatever is drawn next.
  EXPECT_EQ(Canvas.PenStyle(), TPenStyle::psSolid);
}

// Width is the thickness in pixels with halves to even, so 1500 and 2500 both give 2. Huge values
// are held at 32767.
TEST_F(Painting, ConnectionWidthsFollowTheThickness) {
  const struct {
    long double thickness;
    int width;
  } cases[] = {{400, 0}, {1500, 2}, {2500, 2}, {8000, 8}, {1e30L, 32767}, {-4000, 8}};
  for (auto c : cases) {
    Tavlin = testing_support::NewEmptyTavlin();
    TCanvasWriter writer(Tavlin.get());
    Spoj(10, 20, 20, 20, c.thickness);
    Canvas.Clear();
    writer.Canvas = &Canvas;
    Canvas.SetPenWidth(8); // a negative width leaves the pen as it was
    writer.DrawSpoje(P);
    EXPECT_EQ(Canvas.Drawn().front(), Line(10, 20, 20, 20, Black, c.width))
        << static_cast<double>(c.thickness);
  }
}

TEST_F(Painting, MarkersByPointAndEditMode) {
  TBod* a = Bod(100, 100);
  Bod(200, 100);
  TObrys* o = Obrys({{100, 300}, {200, 300}});
  P.ActiveBod = a;
  // The head of the vertex list is the first vertex given, at (100, 300), because Obrys adds them
  // backwards.
  P.ActiveObrysBod = o->FirstBod;
  const Calls points = {Circle(200, 100, 3, Black), Circle(100, 100, 3, Red)};
  const Calls outline = {Line(100, 300, 200, 300, Blue, 1, "dot"),
                         Line(200, 300, 100, 300, Blue, 1, "dot")};
  P.PointMode = PointAll;
  // Mode 1 puts markers on points and mode 2 on outline vertices; mode 0 shows none even with
  // PointAll. The active one is lime, the others green.
  for (uint8_t mode : {0, 1, 2}) {
    P.EditMode = mode;
    const Calls drawn = Full();
    Calls expected;
    // Each marker follows the segment that starts at its vertex, so lines and markers alternate
    // instead of forming two groups.
    if (mode == 2)
      expected = {outline[0], Marker(100, 300, Lime), outline[1], Marker(200, 300, Green)};
    else
      expected = outline;
    if (mode == 1)
      expected.insert(expected.end(),
                      {points[0], Marker(200, 100, Green), points[1], Marker(100, 100, Lime)});
    else
      expected.insert(expected.end(), points.begin(), points.end());
    expected = Join({expected, Cross(325, 245)});
    EXPECT_EQ(drawn, expected) << int{mode};
  }
  // PointOne keeps only the active point's marker and PointNo drops that too; the circles stay in
  // both cases.
  P.PointMode = PointOne;
  P.EditMode = 1;
  EXPECT_EQ(Body(), (Calls{points[0], points[1], Marker(100, 100, Lime)}));
  P.PointMode = PointNo;
  EXPECT_EQ(Body(), points);
}

// A changed connection also brings back the points, which lie above it, while changed points leave
// the connections alone. Either outline flag redraws the outlines. The cross is drawn every time,
// and the grid is not, though visible.
TEST_F(Painting, PartialPassRedrawsOnlyTheFlaggedLayers) {
  P.GridVisible = true;
  Obrys({{100, 300}, {200, 300}});
  Spoj(10, 20, 20, 20);
  const Calls outline = {Line(100, 300, 200, 300, Blue, 1, "dot"),
                         Line(200, 300, 100, 300, Blue, 1, "dot")};
  const Calls spoj = {Line(10, 20, 20, 20, Black)};
  Calls body = {Circle(20, 20, 0, Black), Circle(10, 20, 0, Black)}; // holes of 0
  const struct {
    bool bod, spoj, obrysBod, obrys;
    Calls drawn;
  } cases[] = {
      {false, false, false, false, Cross(325, 245)},
      {true, false, false, false, Join({body, Cross(325, 245)})},
      {false, true, false, false, Join({spoj, body, Cross(325, 245)})},
      {false, false, true, false, Join({outline, Cross(325, 245)})},
      {false, false, false, true, Join({outline, Cross(325, 245)})},
      {true, true, true, true, Join({outline, spoj, body, Cross(325, 245)})},
  };
  for (const auto& c : cases) {
    P.BodChanged = c.bod;
    P.SpojChanged = c.spoj;
    P.ObrysBodChanged = c.obrysBod;
    P.ObrysChanged = c.obrys;
    EXPECT_EQ(Changes(), c.drawn);
    // The pass clears the flags in the caller's view record, so each case has to set all four
    // again.
    EXPECT_FALSE(P.BodChanged || P.SpojChanged || P.ObrysBodChanged || P.ObrysChanged);
  }
}

TEST_F(Painting, CrossHairNearAnEdgeIsLeftOut) {
  Writer.Canvas = &Canvas;
  // The arms reach 20 pixels and must end strictly inside the area: x 25 would touch the left edge
  // at 5, while 26 ends at 6. The whole cross is dropped, not clipped.
  const struct {
    int x, y;
    bool drawn;
  } cases[] = {{25, 100, false}, {26, 100, true}, {624, 100, true}, {625, 100, false},
               {100, 25, false}, {100, 26, true}, {100, 464, true}, {100, 465, false}};
  for (auto c : cases) {
    Canvas.Clear();
    Writer.DrawCross(c.x, c.y, P);
    EXPECT_EQ(Canvas.Drawn(), c.drawn ? Cross(c.x, c.y) : Calls{}) << c.x << "," << c.y;
  }
  // The centre cross sits at the centre of the area, whatever the board centre.
  P.CenterX = 30000.4L;
  P.CenterY = -7000;
  EXPECT_EQ(Layer(&TCanvasWriter::DrawCenterCross), Cross(325, 245));
  // Switching the cross off in the view suppresses it even where it would fit.
  P.CenterCross = false;
  EXPECT_TRUE(Layer(&TCanvasWriter::DrawCenterCross).empty());
}
