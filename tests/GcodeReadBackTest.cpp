// The G-code for a mill read back by an independent reader, LinuxCNC's interpreter rs274: every
// file it is given loads without an error, and the moves of its canonical list, simulated on a
// raster of 10 um, isolate every net without cutting copper, drill at the pad centres and cut
// the board out one outline-tool radius outside its edge with the tabs left standing.

#include "fabrication/TMillingOutput.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Lengths in the test are micrometres of the mill, y upward.
struct TPoint {
  double X = 0, Y = 0;
};

struct TMove {
  bool Rapid = false;
  double X0, Y0, Z0; // from
  double X, Y, Z;    // to
};

// What rs274 made of a file: its moves and the canonical calls by name.
struct TCanon {
  std::vector<TMove> Moves;
  std::vector<std::string> Calls; // "CHANGE_TOOL(2)", "PROGRAM_STOP()", ...
};

double SegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Runs rs274 on the file; fails the test on any error it reports.
TCanon Interpret(const TempDir& dir, const std::string& file) {
  const std::string lcnc = TAVLIN_RS274_DIR;
  const std::string table = dir.File("tool.tbl"), canon = file + ".canon", log = file + ".log";
  std::string tools;
  for (int t = 1; t <= 9; ++t)
    tools += "T" + std::to_string(t) + " P" + std::to_string(t) + " D1 ;\n";
  WriteFile(table, tools);
  // rs274 keeps its tool table in a file under HOME.
  const std::string command = "HOME=" + dir.Path().string() + " LD_LIBRARY_PATH=" + lcnc +
                              "/usr/lib " + lcnc + "/usr/bin/rs274 -g -t " + table + " " + file +
                              " " + canon + " </dev/null >" + log + " 2>&1";
  const int status = std::system(command.c_str());
  std::string said = ReadFile(log);
  said.erase(0, said.find_first_not_of("executing\n"));
  EXPECT_EQ(status, 0) << command << "\n" << said;
  EXPECT_EQ(said.find_first_not_of("executing\n"), std::string::npos) << file << ": " << said;
  TCanon result;
  std::istringstream lines(ReadFile(canon));
  std::string line;
  double x = 0, y = 0, z = 0;
  while (std::getline(lines, line)) {
    const size_t name = line.find("N..... ");
    if (name == std::string::npos)
      continue;
    const std::string call = line.substr(name + 7);
    result.Calls.push_back(call);
    double nx, ny, nz;
    const bool rapid = call.starts_with("STRAIGHT_TRAVERSE(");
    if ((rapid || call.starts_with("STRAIGHT_FEED(")) &&
        std::sscanf(call.c_str() + call.find('(') + 1, "%lf, %lf, %lf", &nx, &ny, &nz) == 3) {
      result.Moves.push_back({rapid, x, y, z, nx * 1000, ny * 1000, nz * 1000});
      x = nx * 1000, y = ny * 1000, z = nz * 1000;
    }
  }
  EXPECT_FALSE(result.Moves.empty()) << file;
  return result;
}

// A disc or a band with round ends, as the views draw copper.
struct TShape {
  TPoint A, B;
  double Radius;
  int Net;
};

// A raster of the mill's area at 10 um: the copper's nets and the distance of each pixel's
// middle from the nearest tool centre of a cutting move.
class TRaster {
public:
  static constexpr double Pixel = 10;

  TRaster(double left, double bottom, double right, double top)
      : FLeft(left), FBottom(bottom), FWidth(int((right - left) / Pixel) + 1),
        FHeight(int((top - bottom) / Pixel) + 1), FNet(size_t(FWidth) * FHeight, -1),
        FCut(size_t(FWidth) * FHeight, 1e30f) {}

  void AddCopper(const TShape& s) {
    Visit(s.A, s.B, s.Radius, [&](size_t i, double d) {
      if (d <= s.Radius)
        FNet[i] = s.Net;
    });
  }
  void AddCut(TPoint a, TPoint b, double radius) {
    Visit(a, b, radius, [&](size_t i, double d) { FCut[i] = std::min(FCut[i], float(d)); });
  }

  // The pixels of copper that a tool of that radius would cover.
  int CopperCovered(double radius) const {
    int n = 0;
    for (size_t i = 0; i < FNet.size(); ++i)
      n += FNet[i] >= 0 && FCut[i] < radius;
    return n;
  }

  // The regions left standing (4-connected) with copper of more than one net, and the number
  // of regions with copper.
  std::pair<int, int> Regions(double radius) const {
    std::vector<char> seen(FNet.size());
    int mixed = 0, withCopper = 0;
    for (size_t start = 0; start < FNet.size(); ++start) {
      if (seen[start] || FCut[start] <= radius)
        continue;
      std::set<int> nets;
      std::deque<size_t> queue{start};
      seen[start] = 1;
      while (!queue.empty()) {
        const size_t i = queue.front();
        queue.pop_front();
        if (FNet[i] >= 0)
          nets.insert(FNet[i]);
        const int x = int(i % FWidth), y = int(i / FWidth);
        const auto go = [&](int nx, int ny) {
          if (nx < 0 || ny < 0 || nx >= FWidth || ny >= FHeight)
            return;
          const size_t j = size_t(ny) * FWidth + nx;
          if (!seen[j] && FCut[j] > radius)
            seen[j] = 1, queue.push_back(j);
        };
        go(x - 1, y), go(x + 1, y), go(x, y - 1), go(x, y + 1);
      }
      mixed += nets.size() > 1;
      withCopper += !nets.empty();
    }
    return {mixed, withCopper};
  }

private:
  template <typename F> void Visit(TPoint a, TPoint b, double radius, const F& f) {
    const int x0 = std::max(0, int((std::min(a.X, b.X) - radius - FLeft) / Pixel) - 1);
    const int x1 = std::min(FWidth - 1, int((std::max(a.X, b.X) + radius - FLeft) / Pixel) + 1);
    const int y0 = std::max(0, int((std::min(a.Y, b.Y) - radius - FBottom) / Pixel) - 1);
    const int y1 = std::min(FHeight - 1, int((std::max(a.Y, b.Y) + radius - FBottom) / Pixel) + 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        f(size_t(y) * FWidth + x, SegmentDistance({FLeft + x * Pixel, FBottom + y * Pixel}, a, b));
  }

  double FLeft, FBottom;
  int FWidth, FHeight;
  std::vector<int> FNet;
  std::vector<float> FCut;
};

struct TCase {
  const char* Name;
  TGcodeDialect Dialect;
  bool Mirror;
  int Passes;
};

// Five nets: A with a track wider than its last pad, B a ring of tracks round net C's pad, D
// two pads joined by a jumper (no copper between) with a dot wider than one of them; a pad
// without copper still has its hole. The edge is the outline of group "Okraj", with a
// slanted corner; the outline of "Popis" is a legend.
class GcodeReadBackTest : public ::testing::TestWithParam<TCase> {
protected:
  void SetUp() override {
    FTavlin = NewEmptyTavlin();
    TTavlin& t = *FTavlin;
    t.CreateSkupinaAfter(nullptr, "Popis");
    TSkupina* popis = t.GetSkupiny();
    t.CreateSkupinaAfter(popis, "Okraj");
    TSkupina* okraj = popis->Next;
    const auto pad = [&](double x, double y, double in, double out, int net) {
      TBod* b = t.AddBod(popis, x, y, uint16_t(FPads.size() + 1));
      b->HoleIn = in;
      b->HoleOut = out;
      FPads.push_back({x, y, in, out, net});
      if (out > 0)
        FCopper.push_back({{x, y}, {x, y}, out, net});
      return b;
    };
    const auto track = [&](TBod* a, TBod* b, double width, int net) {
      t.AddSpoj(a, b)->Thickness = width;
      if (width > 0)
        FCopper.push_back(
            {{double(a->X), double(a->Y)}, {double(b->X), double(b->Y)}, width / 2, net});
    };
    TBod* a1 = pad(5000, 5000, 400, 1000, 0);
    TBod* a2 = pad(12000, 5000, 400, 800, 0);
    TBod* a3 = pad(12000, 11000, 0, 700, 0);
    TBod* a4 = pad(16000, 14000, 0, 500, 0);
    track(a1, a2, 600, 0);
    track(a2, a3, 1200, 0);
    track(a3, a4, 2000, 0);
    TBod* ring[] = {pad(3000, 9000, 350, 700, 1), pad(9000, 9000, 350, 700, 1),
                    pad(9000, 15000, 350, 700, 1), pad(3000, 15000, 350, 700, 1)};
    for (int i = 0; i < 4; ++i)
      track(ring[i], ring[(i + 1) % 4], 500, 1);
    pad(6000, 12000, 500, 900, 2);
    TBod* d1 = pad(15000, 3000, 300, 600, 3);
    TBod* d2 = pad(19000, 8000, 300, 600, 3);
    track(d1, d2, 0, 3);
    track(d2, d2, 1500, 3);
    pad(18000, 16500, 500, 0, 4);
    TObrys* edge = t.AddObrys(okraj);
    for (auto [x, y] : {std::pair{0, 0}, {22000, 0}, {22000, 18000}, {4000, 18000}, {0, 16000}})
      t.AddObrysBod(edge, x, y);
    FProfile = {{0, 0}, {22000, 0}, {22000, 18000}, {4000, 18000}, {0, 16000}};
    TObrys* legend = t.AddObrys(popis);
    for (auto [x, y] : {std::pair{1000, 1000}, {2000, 1000}, {2000, 2000}})
      t.AddObrysBod(legend, x, y);

    FOptions.OutDir = FDir.File("out");
    FOptions.BaseName = "deska";
    FOptions.ProfileGroup = "Okraj";
    FOptions.Dialect = GetParam().Dialect;
    FOptions.Mirror = GetParam().Mirror;
    FOptions.Passes = GetParam().Passes;
    FOptions.Overlap = 0.4;
    const TMillingOutput::TResult result = TMillingOutput::Write(*FTavlin, FOptions);
    ASSERT_TRUE(result.Written) << result.Error;
    // The jumper and the pad without copper are left out of the copper, and said so.
    EXPECT_EQ(result.Warnings,
              (std::vector<std::string>{"Vynechané spoje s nulovou nebo zápornou tloušťkou: 1",
                                        "Body s nulovou nebo zápornou velikostí (bez mědi): 1"}));
  }

  // A board position (um, y downward) on the mill: the edge's lower left corner is the origin.
  TPoint Machine(double x, double y) const { return {FOptions.Mirror ? 22000 - x : x, 18000 - y}; }
  TCanon Read(const char* suffix) const {
    return Interpret(FDir, FOptions.OutDir + "/deska-" + suffix + ".nc");
  }

  struct TPad {
    double X, Y, In, Out;
    int Net;
  };
  TempDir FDir;
  std::unique_ptr<TTavlin> FTavlin;
  TMillingOptions FOptions;
  std::vector<TPad> FPads;
  std::vector<TShape> FCopper; // in board units
  std::vector<std::pair<double, double>> FProfile;
};

// Moves sideways only at the safe height, the spindle stopped and the tool up at the end.
void ExpectSafeTravel(const TCanon& canon, double safeZ) {
  for (const TMove& m : canon.Moves) {
    if (m.Rapid && (m.X != m.X0 || m.Y != m.Y0)) {
      EXPECT_GE(m.Z0, safeZ - 0.01) << "a rapid move sideways below the safe height";
    }
  }
  ASSERT_FALSE(canon.Moves.empty());
  EXPECT_NEAR(canon.Moves.back().Z, safeZ, 0.01);
  const auto stop = std::find(canon.Calls.rbegin(), canon.Calls.rend(), "STOP_SPINDLE_TURNING(0)");
  const auto end = std::find(canon.Calls.rbegin(), canon.Calls.rend(), "PROGRAM_END()");
  EXPECT_TRUE(stop != canon.Calls.rend() && end != canon.Calls.rend());
}

TEST_P(GcodeReadBackTest, IsolationCutsNoCopperAndLeavesEachNetAlone) {
  const TCanon canon = Read("isolation");
  ExpectSafeTravel(canon, 2000);
  TRaster raster(-1000, -1000, 23000, 19000);
  for (const TShape& s : FCopper)
    raster.AddCopper({Machine(s.A.X, s.A.Y), Machine(s.B.X, s.B.Y), s.Radius, s.Net});
  const double radius = 100;
  int cuts = 0;
  for (const TMove& m : canon.Moves)
    if (!m.Rapid && m.Z < 0 && m.Z0 < 0) {
      EXPECT_NEAR(m.Z, -100, 0.01);
      raster.AddCut({m.X0, m.Y0}, {m.X, m.Y}, radius);
      ++cuts;
    }
  EXPECT_GT(cuts, 100);
  EXPECT_EQ(raster.CopperCovered(radius - TRaster::Pixel), 0);
  const auto [mixed, withCopper] = raster.Regions(radius);
  EXPECT_EQ(mixed, 0);
  // Net D's two pads are apart, joined only by a jumper; the ring's inside holds net C.
  EXPECT_EQ(withCopper, 5);
}

TEST_P(GcodeReadBackTest, DrillsEveryHoleAtItsPadsCentreBySize) {
  const TCanon canon = Read("drill");
  ExpectSafeTravel(canon, 2000);
  // The holes by diameter, as the tool changes meet them.
  std::map<double, std::multiset<std::pair<long, long>>> expected;
  for (const TPad& p : FPads)
    if (p.In > 0) {
      const TPoint m = Machine(p.X, p.Y);
      expected[2 * p.In].insert({std::lround(m.X), std::lround(m.Y)});
    }
  std::vector<std::multiset<std::pair<long, long>>> groups;
  size_t move = 0;
  for (const std::string& call : canon.Calls) {
    const bool change = FOptions.Dialect == TGcodeDialect::LinuxCnc
                            ? call.starts_with("CHANGE_TOOL(")
                            : call == "PROGRAM_STOP()";
    if (change)
      groups.emplace_back();
    if (!call.starts_with("STRAIGHT_"))
      continue;
    const TMove& m = canon.Moves[move++];
    if (!m.Rapid && m.Z < m.Z0) {
      ASSERT_FALSE(groups.empty()) << "a hole before the first tool change";
      EXPECT_NEAR(m.Z, -1800, 0.01);
      EXPECT_TRUE(m.X == m.X0 && m.Y == m.Y0) << "drilling sideways";
      groups.back().insert({std::lround(m.X), std::lround(m.Y)});
    }
  }
  ASSERT_EQ(groups.size(), expected.size());
  size_t i = 0;
  for (const auto& [diameter, holes] : expected)
    EXPECT_EQ(groups[i++], holes) << "holes of " << diameter << " um";
}

TEST_P(GcodeReadBackTest, OutlineRunsOneRadiusOutsideTheEdgeWithTabsStanding) {
  const TCanon canon = Read("outline");
  ExpectSafeTravel(canon, 2000);
  std::vector<TPoint> edge;
  for (auto [x, y] : FProfile)
    edge.push_back(Machine(x, y));
  const auto toEdge = [&](TPoint p) {
    double d = 1e30;
    for (size_t i = 0; i < edge.size(); ++i)
      d = std::min(d, SegmentDistance(p, edge[i], edge[(i + 1) % edge.size()]));
    return d;
  };
  const double radius = 1000, depth = -1800;
  std::vector<const TMove*> through, first; // the cuts at the full depth and at the first step
  std::set<long> depths;
  for (const TMove& m : canon.Moves) {
    if (m.Rapid || m.Z >= 0 || m.Z0 >= 0)
      continue;
    depths.insert(std::lround(m.Z));
    for (double t = 0; t <= 1; t += 0.25)
      EXPECT_NEAR(toEdge({m.X0 + t * (m.X - m.X0), m.Y0 + t * (m.Y - m.Y0)}), radius, 5);
    if (m.Z <= depth + 0.01 && m.Z0 <= depth + 0.01)
      through.push_back(&m);
    if (std::abs(m.Z + 600) < 0.01 && std::abs(m.Z0 + 600) < 0.01)
      first.push_back(&m);
  }
  EXPECT_EQ(depths, (std::set<long>{-1800, -1200, -600}));
  // Along the middle of the cut (the whole path of the first step), what the tool at full
  // depth does not reach stands: the tabs, where they are narrowest.
  std::vector<bool> standing;
  const double step = 20;
  for (const TMove* f : first) {
    const TPoint a{f->X0, f->Y0}, b{f->X, f->Y};
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    for (double s = 0; s < length; s += step) {
      const TPoint p{a.X + (b.X - a.X) * s / length, a.Y + (b.Y - a.Y) * s / length};
      double d = 1e30;
      for (const TMove* m : through)
        d = std::min(d, SegmentDistance(p, {m->X0, m->Y0}, {m->X, m->Y}));
      standing.push_back(d > radius);
    }
  }
  // The lengths of the stretches standing, the one across the start joined up.
  std::rotate(standing.begin(), std::find(standing.begin(), standing.end(), false), standing.end());
  std::vector<double> tabs;
  for (size_t i = 0; i < standing.size(); ++i)
    if (standing[i]) {
      if (i == 0 || !standing[i - 1])
        tabs.push_back(0);
      tabs.back() += step;
    }
  ASSERT_EQ(tabs.size(), 4u);
  for (double tab : tabs)
    EXPECT_NEAR(tab, 2000, 150);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, GcodeReadBackTest,
    ::testing::Values(TCase{"Grbl", TGcodeDialect::Grbl, false, 2},
                      TCase{"LinuxCncMirrored", TGcodeDialect::LinuxCnc, true, 1},
                      TCase{"GrblMirroredThreePasses", TGcodeDialect::Grbl, true, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
