// The fabrication files read back by an independent reader, gerbv: every file loads without a
// complaint beyond its notice that it does not know the X2 attribute commands, and its picture
// of the copper shows the pads and tracks where `tavlin-tool render` paints them at the same
// scale, with the drill holes at the pad centres.

#include "bench/TBoardGenerator.h"
#include "fabrication/TavlinUtf8.h"
#include "tests/TestSupport.h"
#include "tools/GerberCommand.h"
#include "tools/RenderCommand.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace testing_support;

namespace {

// gerbv's complaints, one a line, less its notices about the attribute commands of X2.
std::string Complaints(const std::string& log) {
  std::istringstream lines(log);
  std::string line, rest;
  while (std::getline(lines, line)) {
    const bool attribute = line.find("Unknown RS-274X extension found %T") != std::string::npos &&
                           line.find_first_of("FAOD", line.find("%T") + 2) == line.find("%T") + 2;
    if (!line.empty() && !attribute)
      rest += line + "\n";
  }
  return rest;
}

// Runs gerbv with the arguments; its log (the log file and standard error together).
std::string Gerbv(const TempDir& dir, const std::string& args) {
  const std::string log = dir.File("gerbv.log"), err = dir.File("gerbv.err");
  std::remove(log.c_str());
  const std::string command = "gerbv -l " + log + " " + args + " 2>" + err + " >/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return ReadFile(log) + ReadFile(err);
}

// Loads the file as gerbv's exporter does and returns its complaints.
std::string LoadComplaints(const TempDir& dir, const std::string& file, const char* format) {
  return Complaints(
      Gerbv(dir, std::string("-x ") + format + " -o " + dir.File("again") + " " + file));
}

bool Dark(const QImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
    return false;
  const QRgb c = image.pixel(x, y);
  return std::max({qRed(c), qGreen(c), qBlue(c)}) < 128;
}

// The extent of the dark patch through (x, y) along its row and its column.
struct TPatch {
  double X, Y;       // centre
  int Width, Height; // in pixels
};

TPatch PatchAt(const QImage& image, int x, int y) {
  EXPECT_TRUE(Dark(image, x, y)) << "nothing at " << x << "," << y;
  int left = x, right = x, top = y, bottom = y;
  while (Dark(image, left - 1, y))
    --left;
  while (Dark(image, right + 1, y))
    ++right;
  while (Dark(image, x, top - 1))
    --top;
  while (Dark(image, x, bottom + 1))
    ++bottom;
  return {(left + right) / 2.0, (top + bottom) / 2.0, right - left + 1, bottom - top + 1};
}

// The picture of one board seen two ways at 10 pixels a millimetre (254 dpi): by the render
// command with the given centre and by gerbv with the origin that puts the same board point
// on the same pixel.
class TGerbvReadBackTest : public ::testing::Test {
protected:
  // Board units are micrometres; at BaseUnit b and zoom z a pixel spans 100 b / z units.
  QImage Render(long double centerX, long double centerY, int zoom) {
    std::ostringstream out, err;
    EXPECT_EQ(RunRender({FBoard, FDir.File("render.png"), "--size", Size(), "--zoom",
                         std::to_string(zoom), "--center",
                         std::to_string(static_cast<long long>(centerX)) + "," +
                             std::to_string(static_cast<long long>(centerY))},
                        out, err),
              0)
        << err.str();
    return QImage(QString::fromStdString(FDir.File("render.png")));
  }

  // The screen centre of the render lies at (ScreenX, ScreenY); the board point there is
  // (centerX, centerY) in units of unitsPerPixel.
  QImage Gerbv(const std::string& file, long double centerX, long double centerY,
               long double unitsPerPixel, int dpi) {
    const long double pxPerMm = 1000 / unitsPerPixel; // one unit is a micrometre
    const long double originX = (centerX / unitsPerPixel - ScreenX()) / pxPerMm;
    const long double originY = (-centerY / unitsPerPixel - (FHeight - ScreenY())) / pxPerMm;
    char args[512];
    std::snprintf(
        args, sizeof args,
        "-x png -B 0 -D %d -u mm -O %.4Lfx%.4Lf -w %dx%d -b '#FFFFFF' -f '#000000FF' -o %s %s", dpi,
        originX, originY, FWidth, FHeight, FDir.File("gerbv.png").c_str(), file.c_str());
    EXPECT_EQ(Complaints(::Gerbv(FDir, args)), "");
    return QImage(QString::fromStdString(FDir.File("gerbv.png")));
  }

  std::string Gerber(std::vector<std::string> options = {}) {
    std::ostringstream out, err;
    options.insert(options.begin(), {FBoard, FDir.File("out")});
    EXPECT_EQ(RunGerber(options, out, err), 0) << err.str();
    return err.str();
  }
  std::string Out(const std::string& name) const { return FDir.File("out/" + name); }

  std::string Size() const { return std::to_string(FWidth) + "x" + std::to_string(FHeight); }
  // As the render command sets up its view: a 5-pixel margin, the centre in its middle.
  int ScreenX() const { return 5 + (FWidth - 10) / 2; }
  int ScreenY() const { return 5 + (FHeight - 10) / 2; }

  TempDir FDir;
  std::string FBoard = FDir.File("deska.tvl");
  int FWidth = 400, FHeight = 560;
  long double FCenterX = 0, FCenterY = 0;
  std::vector<std::tuple<long double, long double, long double>> FPads; // x, y, radius
};

// Base unit 100 at zoom 100: a pixel is 100 units, 0.1 mm. Three lone pads, two with holes;
// a horizontal and a vertical track; a dot from a point to itself, whose point has no copper;
// an outline for the legend.
const char* const KnownBoard = "<TAVLIN>\n"
                               " <NAZEV>Deska</NAZEV>\n"
                               " <VERZE>2</VERZE>\n"
                               " <BASE_UNIT>100.0</BASE_UNIT>\n"
                               " <SKUPINA>\n"
                               "  <NAZEV>Vse</NAZEV>\n"
                               "  <ATTR>0</ATTR>\n"
                               "  <BODY>\n"
                               "   1(0.0,0.0,400.0,1000.0,0);\n"
                               "   2(10000.0,0.0,0.0,1000.0,0);\n"
                               "   3(20000.0,0.0,500.0,1500.0,0);\n"
                               "   4(0.0,10000.0,300.0,800.0,0);\n"
                               "   5(20000.0,10000.0,300.0,800.0,0);\n"
                               "   6(20000.0,25000.0,300.0,800.0,0);\n"
                               "   7(0.0,25000.0,0.0,0.0,0);\n"
                               "  </BODY>\n"
                               "  <OBRYS>\n"
                               "   <ATTR>0</ATTR>\n"
                               "   2000.0,30000.0;8000.0,30000.0;8000.0,32000.0;\n"
                               "  </OBRYS>\n"
                               " </SKUPINA>\n"
                               " <SPOJE>\n"
                               "  4:5(0,500.0);\n"
                               "  5:6(0,800.0);\n"
                               "  7:7(0,1200.0);\n"
                               " </SPOJE>\n"
                               "</TAVLIN>\n";

TEST_F(TGerbvReadBackTest, ShowsAKnownBoardWhereTheRenderPaintsIt) {
  WriteFile(FBoard, KnownBoard);
  const std::string base = "\xC4\x8D"
                           "ern\xC3\xA1"; // "černá": names beyond ASCII
  EXPECT_NE(Gerber({"--name", base}).find("warning: "), std::string::npos); // point 7: no copper
  for (const char* file : {"-copper.gbr", "-legend.gbr", "-profile.gbr"})
    EXPECT_EQ(LoadComplaints(FDir, Out(base + file), "rs274x"), "") << file;
  EXPECT_EQ(LoadComplaints(FDir, Out(base + ".drl"), "drill"), "");

  const long double cx = 10000, cy = 22500;
  const QImage render = Render(cx, cy, 100);
  const QImage copper = Gerbv(Out(base + "-copper.gbr"), cx, cy, 100, 254);
  const QImage drill = Gerbv(Out(base + ".drl"), cx, cy, 100, 254);
  const auto pixelX = [&](long double x) { return static_cast<int>((x - cx) / 100) + ScreenX(); };
  const auto pixelY = [&](long double y) { return static_cast<int>((y - cy) / 100) + ScreenY(); };

  struct TPad {
    long double X, Y;
    int Diameter, Hole; // pixels
  };
  const TPad pads[] = {{0, 0, 20, 8}, {10000, 0, 20, 0}, {20000, 0, 30, 10}};
  for (const TPad& p : pads) {
    SCOPED_TRACE(testing::Message() << "pad at " << (double)p.X << "," << (double)p.Y);
    const TPatch painted = PatchAt(render, pixelX(p.X), pixelY(p.Y));
    const TPatch made = PatchAt(copper, pixelX(p.X), pixelY(p.Y));
    EXPECT_LE(std::fabs(made.X - painted.X), 1.0);
    EXPECT_LE(std::fabs(made.Y - painted.Y), 1.0);
    EXPECT_LE(std::abs(made.Width - p.Diameter), 1);
    EXPECT_LE(std::abs(made.Height - p.Diameter), 1);
    EXPECT_LE(std::abs(painted.Width - p.Diameter), 1);
    if (p.Hole == 0) {
      EXPECT_FALSE(Dark(drill, pixelX(p.X), pixelY(p.Y)));
      continue;
    }
    const TPatch hole = PatchAt(drill, pixelX(p.X), pixelY(p.Y));
    EXPECT_LE(std::fabs(hole.X - painted.X), 1.0);
    EXPECT_LE(std::fabs(hole.Y - painted.Y), 1.0);
    EXPECT_LE(std::abs(hole.Width - p.Hole), 1);
    EXPECT_LE(std::abs(hole.Height - p.Hole), 1);
  }

  // Across the middle of each track: 5 and 8 pixels.
  const TPatch horizontal[2] = {PatchAt(render, pixelX(10000), pixelY(10000)),
                                PatchAt(copper, pixelX(10000), pixelY(10000))};
  const TPatch vertical[2] = {PatchAt(render, pixelX(20000), pixelY(17500)),
                              PatchAt(copper, pixelX(20000), pixelY(17500))};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "render" : "gerbv");
    EXPECT_LE(std::abs(horizontal[i].Height - 5), 1);
    EXPECT_LE(std::abs(vertical[i].Width - 8), 1);
    EXPECT_LE(std::fabs(horizontal[i].Y - horizontal[0].Y), 1.0);
    EXPECT_LE(std::fabs(vertical[i].X - vertical[0].X), 1.0);
  }
  // The connection from a point to itself is a round dot as wide as its thickness, 12 pixels
  // (the view draws no line of length zero, so there is nothing to compare it with).
  const TPatch dot = PatchAt(copper, pixelX(0), pixelY(25000));
  EXPECT_LE(std::abs(dot.Width - 12), 1);
  EXPECT_LE(std::abs(dot.Height - 12), 1);

  // The job file is JSON that names the files in UTF-8.
  QFile jobFile(QString::fromStdString(Out(base + "-job.gbrjob")));
  ASSERT_TRUE(jobFile.open(QIODevice::ReadOnly));
  QJsonParseError error;
  const QJsonDocument job = QJsonDocument::fromJson(jobFile.readAll(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(job["GeneralSpecs"]["ProjectId"]["Name"].toString(), "Deska");
  QStringList paths;
  for (const QJsonValue& f : job["FilesAttributes"].toArray())
    paths << f["Path"].toString();
  const QString name = QString::fromStdString(base);
  EXPECT_EQ(paths, QStringList({name + "-copper.gbr", name + "-legend.gbr", name + "-profile.gbr",
                                name + ".drl"}));
  EXPECT_EQ(job["Header"]["GenerationSoftware"]["Application"].toString(), "Tavlin");
  EXPECT_EQ(job["GeneralSpecs"]["Size"]["X"].toDouble(), 24.5); // -1 to 21.5 mm and 1 mm margins
}

// The dark pixels of one picture with no dark pixel of the other within `reach` pixels; the
// region of the view's centre cross (20 pixels each way and its round ends), which only the
// render paints, is left out.
int64_t PixelsWithoutPartner(const QImage& a, const QImage& b, int reach, int crossX, int crossY) {
  int64_t lonely = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (!Dark(a, x, y) || (std::abs(x - crossX) <= 24 && std::abs(y - crossY) <= 24))
        continue;
      bool partner = false;
      for (int dy = -reach; dy <= reach && !partner; ++dy)
        for (int dx = -reach; dx <= reach && !partner; ++dx)
          partner = Dark(b, x + dx, y + dy);
      lonely += partner ? 0 : 1;
    }
  return lonely;
}

int64_t DarkPixels(const QImage& image) {
  int64_t dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      dark += Dark(image, x, y) ? 1 : 0;
  return dark;
}

TEST_F(TGerbvReadBackTest, ShowsAGeneratedBoardWhereTheRenderPaintsIt) {
  {
    auto tavlin = NewEmptyTavlin();
    TBoardGenerator({.Points = 300, .Connections = 300, .Groups = 6, .Outlines = 6, .Seed = 7})
        .Fill(*tavlin);
    ASSERT_TRUE(tavlin->SaveCopyToFile(FBoard).Saved());
    long double left = 1e30L, right = -1e30L, top = 1e30L, bottom = -1e30L;
    for (const TBod* b = tavlin->GetBody(); b; b = b->Next) {
      FPads.push_back({b->X, b->Y, b->HoleOut});
      left = std::min<long double>(left, b->X), right = std::max<long double>(right, b->X);
      top = std::min<long double>(top, b->Y), bottom = std::max<long double>(bottom, b->Y);
    }
    // Zoom 1000 at base unit 1000: 100 units a pixel, with room for the largest pads.
    FWidth = static_cast<int>((right - left) / 100) + 120;
    FHeight = static_cast<int>((bottom - top) / 100) + 120;
    ASSERT_LE(std::max(FWidth, FHeight), 8192);
    FCenterX = std::round((left + right) / 2);
    FCenterY = std::round((top + bottom) / 2);
  }
  const std::string warnings = Gerber({"--name", "gen"});
  EXPECT_EQ(warnings, "");
  for (const char* file : {"gen-copper.gbr", "gen-legend.gbr", "gen-profile.gbr"})
    EXPECT_EQ(LoadComplaints(FDir, Out(file), "rs274x"), "") << file;
  EXPECT_EQ(LoadComplaints(FDir, Out("gen.drl"), "drill"), "");

  const QImage render = Render(FCenterX, FCenterY, 1000);
  const QImage copper = Gerbv(Out("gen-copper.gbr"), FCenterX, FCenterY, 100, 254);
  const int64_t dark = DarkPixels(copper);
  EXPECT_GT(dark, int64_t{copper.width()} * copper.height() / 50); // there is a board to compare

  // Every pad: its circle, less the pixel at the edge that either picture may round away and
  // one for the other's, is copper in both pictures.
  int64_t pads = 0;
  for (const auto& [x, y, radius] : FPads) {
    const int cx = static_cast<int>(std::lround((x - FCenterX) / 100)) + ScreenX();
    const int cy = static_cast<int>(std::lround((y - FCenterY) / 100)) + ScreenY();
    const int r = static_cast<int>(radius / 100) - 2;
    bool inside = true;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r)
          inside = inside && Dark(render, cx + dx, cy + dy) && Dark(copper, cx + dx, cy + dy);
    pads += inside ? 1 : 0;
  }
  EXPECT_EQ(pads, static_cast<int64_t>(FPads.size()));

  // Edges agree to a pixel: where the view's lines and gerbv's cross a row or column at a slant,
  // their staircases may step a pixel apart, which a second pixel always covers, and that
  // happens along a few edges only.
  for (const auto& [a, b] : {std::pair(&render, &copper), std::pair(&copper, &render)}) {
    EXPECT_LE(PixelsWithoutPartner(*a, *b, 1, ScreenX(), ScreenY()), dark / 1000);
    EXPECT_EQ(PixelsWithoutPartner(*a, *b, 2, ScreenX(), ScreenY()), 0);
  }
}

} // namespace
