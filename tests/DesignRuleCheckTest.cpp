// The design rule check: every rule on a small board that breaks it by a hair and on the same
// board exactly at the rule (which passes), nets through tracks and jumpers, and the grid
// against the plain walk of all pairs on random boards full of near misses.

#include "checking/TDesignRuleCheck.h"
#include "checking/TDesignRulePresets.h"
#include "checking/TDrcSummary.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using testing_support::NewEmptyTavlin;

namespace {

// Boards in board units of a micrometre, with pads that carry copper and holes only where a
// case gives them.
class TBoardBuilder {
public:
  explicit TBoardBuilder(TTavlin& tavlin) : FTavlin(tavlin) {}

  TBod* Pad(long double x, long double y, long double out, long double in = 0) {
    TBod* b = FTavlin.AddBod(nullptr, x, y, ++FNumber);
    b->HoleOut = out;
    b->HoleIn = in;
    return b;
  }
  // A track between two points without copper of their own.
  TSpoj* Track(long double x1, long double y1, long double x2, long double y2,
               long double thickness) {
    return Join(Pad(x1, y1, 0), Pad(x2, y2, 0), thickness);
  }
  TSpoj* Join(TBod* a, TBod* b, long double thickness) {
    TSpoj* s = FTavlin.AddSpoj(a, b);
    s->Thickness = thickness;
    return s;
  }
  // A closed outline in a group of that name.
  TObrys* Outline(const std::string& group, std::vector<std::pair<long double, long double>> at) {
    TSkupina* g = FTavlin.AddSkupina(nullptr);
    FTavlin.RenameSkupina(g, group);
    TObrys* o = FTavlin.AddObrys(g);
    for (const auto& [x, y] : at)
      FTavlin.AddObrysBod(o, x, y);
    return o;
  }

private:
  TTavlin& FTavlin;
  uint16_t FNumber = 0;
};

TDesignRules Defaults() {
  TDesignRules rules;
  rules.ProfileGroup = "Okraj";
  return rules;
}

std::vector<TDrcRule> RulesOf(const TDrcResult& r) {
  std::vector<TDrcRule> rules;
  for (const TDrcViolation& v : r.Violations)
    rules.push_back(v.Rule);
  return rules;
}

// One rule broken by a hair (at = the size that breaks it) and kept exactly (at = the rule).
struct TRuleCase {
  const char* Name;
  TDrcRule Rule;
  double Breaks, Keeps; // the measure in board units
  std::function<void(TBoardBuilder&, double at)> Build;
  std::vector<TDrcObject::TKind> Objects;
};

using K = TDrcObject::TKind;

const std::vector<TRuleCase>& RuleCases() {
  static const std::vector<TRuleCase> cases = {
      {"pads overlap",
       TDrcRule::Short,
       -1,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Pad(0, 0, 1000);
         b.Pad(2000 + gap, 0, 1000);
       },
       {K::Point, K::Point}},
      {"pads touch",
       TDrcRule::Short,
       0,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Pad(0, 0, 1000);
         b.Pad(0, 2000 + gap, 1000);
       },
       {K::Point, K::Point}},
      {"tracks cross",
       TDrcRule::Short,
       -1000,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Track(0, 0, 10000, 0, 1000);
         // Crossing at gap -1000; otherwise a parallel track at that gap.
         if (gap < 0)
           b.Track(5000, -3000, 5000, 3000, 1000);
         else
           b.Track(0, 1000 + gap, 10000, 1000 + gap, 1000);
       },
       {K::Connection, K::Connection}},
      {"pads",
       TDrcRule::Clearance,
       299,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Pad(0, 0, 1000);
         b.Pad(2000 + gap, 0, 1000);
       },
       {K::Point, K::Point}},
      {"pad beside a track",
       TDrcRule::Clearance,
       299.5,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Track(0, 0, 10000, 0, 1000);
         b.Pad(4000, 1500 + gap, 1000);
       },
       {K::Point, K::Connection}},
      // 1080 and 1440 from the track's end: 1800 away, 300 beyond the round end and the pad.
      {"pad off a track's round end",
       TDrcRule::Clearance,
       299.5,
       300,
       [](TBoardBuilder& b, double gap) {
         b.Track(0, 0, 10000, 0, 1000);
         const double k = (1500 + gap) / 5; // 3k across and 4k down: 5k from the end
         b.Pad(10000 + 3 * k, 4 * k, 1000);
       },
       {K::Point, K::Connection}},
      {"slanted tracks",
       TDrcRule::Clearance,
       299,
       300,
       [](TBoardBuilder& b, double gap) {
         // The ends of the second track face the first one's end across the gap.
         b.Track(0, 0, 3000, 4000, 600);
         b.Track(3000, 4600 + gap, 9000, 12600 + gap, 600);
       },
       {K::Connection, K::Connection}},
      {"thin track",
       TDrcRule::Width,
       299,
       300,
       [](TBoardBuilder& b, double thickness) { b.Track(0, 0, 5000, 5000, thickness); },
       {K::Connection}},
      {"narrow ring",
       TDrcRule::Ring,
       249,
       250,
       [](TBoardBuilder& b, double ring) { b.Pad(0, 0, 1000, 1000 - ring); },
       {K::Point}},
      {"hole as large as the pad",
       TDrcRule::NoRing,
       0,
       250,
       [](TBoardBuilder& b, double ring) { b.Pad(0, 0, 1000, 1000 - ring); },
       {K::Point}},
      {"hole larger than the pad",
       TDrcRule::NoRing,
       -100,
       250,
       [](TBoardBuilder& b, double ring) { b.Pad(0, 0, 500 + ring, 500); },
       {K::Point}},
      {"small drill",
       TDrcRule::Drill,
       599,
       600,
       [](TBoardBuilder& b, double drill) { b.Pad(0, 0, 1000, drill / 2); },
       {K::Point}},
      {"holes of one net",
       TDrcRule::HoleGap,
       499,
       500,
       [](TBoardBuilder& b, double gap) {
         b.Join(b.Pad(0, 0, 1000, 400), b.Pad(800 + gap, 0, 1000, 400), 1000);
       },
       {K::Point, K::Point}},
      {"pad near the edge",
       TDrcRule::Edge,
       499,
       500,
       [](TBoardBuilder& b, double gap) {
         b.Outline("Okraj", {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}});
         b.Pad(1000 + gap, 10000, 1000);
       },
       {K::Point, K::Outline}},
      {"track across the edge",
       TDrcRule::Edge,
       -500,
       500,
       [](TBoardBuilder& b, double gap) {
         b.Outline("Okraj", {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}});
         b.Track(5000, 19500 - gap, 15000, 19500 - gap, 1000);
       },
       {K::Connection, K::Outline}},
  };
  return cases;
}

class RuleCaseTest : public ::testing::TestWithParam<size_t> {};

TEST_P(RuleCaseTest, BreaksByAHairAndKeepsAtTheRule) {
  const TRuleCase& c = RuleCases()[GetParam()];
  SCOPED_TRACE(c.Name);
  for (const bool plain : {false, true}) {
    const auto breaks = NewEmptyTavlin();
    TBoardBuilder builder(*breaks);
    c.Build(builder, c.Breaks);
    const TDrcResult found = TDesignRuleCheck(2, plain).Run(*breaks, Defaults());
    ASSERT_EQ(RulesOf(found), std::vector<TDrcRule>{c.Rule});
    const TDrcViolation& v = found.Violations[0];
    EXPECT_NEAR(v.Measured, c.Breaks / 1000, 1e-6);
    EXPECT_EQ(found.Count(c.Rule), 1u);
    ASSERT_EQ(v.ObjectCount, c.Objects.size());
    for (size_t i = 0; i < c.Objects.size(); ++i)
      EXPECT_EQ(v.Objects[i].Kind(), c.Objects[i]) << i;

    const auto keeps = NewEmptyTavlin();
    TBoardBuilder again(*keeps);
    c.Build(again, c.Keeps);
    EXPECT_EQ(RulesOf(TDesignRuleCheck(2, plain).Run(*keeps, Defaults())), std::vector<TDrcRule>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleCaseTest, ::testing::Range(size_t(0), RuleCases().size()));

TEST(DesignRuleCheckTest, MeasuresWhereTheTwoComeClosest) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  TBod* pad = b.Pad(4000, 1700, 1000);
  TSpoj* track = b.Track(0, 0, 10000, 0, 1000);
  const TDrcResult r = TDesignRuleCheck().Run(*t, Defaults());
  ASSERT_EQ(r.Violations.size(), 1u);
  const TDrcViolation& v = r.Violations[0];
  EXPECT_DOUBLE_EQ(v.Measured, 0.2);
  EXPECT_DOUBLE_EQ(r.Required(v.Rule), 0.3);
  EXPECT_DOUBLE_EQ(v.X, 4000);
  EXPECT_DOUBLE_EQ(v.Y, 600); // the middle of the gap from 500 to 700
  EXPECT_EQ(v.Objects[0].Bod(), pad);
  EXPECT_EQ(v.Objects[1].Spoj(), track);
}

TEST(DesignRuleCheckTest, SizesFollowTheBoardUnit) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  b.Pad(0, 0, 500);
  b.Pad(1100, 0, 500); // 100 units apart: 0.2 mm at 2 um a unit, within 0.3 mm
  TDesignRules rules;
  EXPECT_EQ(TDesignRuleCheck().Run(*t, rules).Violations.size(), 1u);
  rules.NmPerUnit = 2000;
  const TDrcResult r = TDesignRuleCheck().Run(*t, rules);
  ASSERT_EQ(r.Violations.size(), 1u);
  EXPECT_DOUBLE_EQ(r.Violations[0].Measured, 0.2);
  rules.NmPerUnit = 3000;
  EXPECT_TRUE(TDesignRuleCheck().Run(*t, rules).Violations.empty());
}

TEST(DesignRuleCheckTest, JumpersJoinNetsWithoutCopper) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  TBod* a = b.Pad(0, 0, 1000);
  TBod* c = b.Pad(1500, 0, 1000); // overlaps a
  TBod* far = b.Pad(50000, 0, 1000);
  EXPECT_EQ(RulesOf(TDesignRuleCheck().Run(*t, Defaults())), std::vector{TDrcRule::Short});

  // a - jumper - far - track - c: one net, and the jumper's path over c is no copper.
  TSpoj* jumper = b.Join(a, far, 0);
  b.Join(far, c, 1000);
  b.Join(b.Pad(0, 30000, 1000), b.Pad(0, 40000, 1000), -5); // another jumper, a net of its own
  const TDrcResult r = TDesignRuleCheck().Run(*t, Defaults());
  EXPECT_EQ(RulesOf(r), std::vector<TDrcRule>{});
  EXPECT_EQ(r.Nets, 2u);
  ASSERT_EQ(r.Jumpers.size(), 2u);
  EXPECT_EQ(r.Jumpers[1], jumper); // in list order: the newest first
}

TEST(DesignRuleCheckTest, CopperOfOneNetMayOverlap) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  TBod* p = b.Pad(0, 0, 1500);
  TBod* q = b.Pad(1000, 0, 1500);
  b.Join(p, q, 2500);
  b.Join(p, b.Pad(0, 5000, 1000), 2500);
  b.Join(q, b.Pad(-3000, -3000, 1000), 400); // crosses the other tracks at p
  const TDrcResult r = TDesignRuleCheck().Run(*t, Defaults());
  EXPECT_EQ(RulesOf(r), std::vector<TDrcRule>{});
  EXPECT_EQ(r.Nets, 1u);
}

TEST(DesignRuleCheckTest, TheEdgeComesFromTheProfileGroup) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  b.Pad(300, 5000, 500);
  b.Outline("Legenda", {{0, 0}, {10000, 0}, {10000, 10000}}); // not the edge
  TDesignRules rules;
  EXPECT_EQ(TDesignRuleCheck().Run(*t, rules).Edge, TDrcResult::TEdge::NoGroup);
  rules.ProfileGroup = "Okraj";
  EXPECT_EQ(TDesignRuleCheck().Run(*t, rules).Edge, TDrcResult::TEdge::Missing);
  TSkupina* edge = t->AddSkupina(nullptr);
  t->RenameSkupina(edge, "Okraj");
  EXPECT_EQ(TDesignRuleCheck().Run(*t, rules).Edge, TDrcResult::TEdge::NoOutlines);
  // An outline of a group below the profile group is part of the edge, and of its edges the
  // nearest one counts.
  TSkupina* below = t->AddSkupina(edge);
  TObrys* o = t->AddObrys(below);
  for (const auto& [x, y] : {std::pair(0, 0), {0, 10000}, {10000, 10000}, {10000, 0}})
    t->AddObrysBod(o, x, y);
  const TDrcResult r = TDesignRuleCheck().Run(*t, rules);
  EXPECT_EQ(r.Edge, TDrcResult::TEdge::Checked);
  ASSERT_EQ(RulesOf(r), std::vector{TDrcRule::Edge});
  EXPECT_DOUBLE_EQ(r.Violations[0].Measured, -0.2);
  EXPECT_EQ(r.Violations[0].Objects[1].Obrys(), o);
  const TObrysBod* v = r.Violations[0].Objects[1].Vertex();
  // An end of the edge from (0, 0) to (0, 10000), the one it starts from in the list.
  EXPECT_EQ(static_cast<long double>(v->X), 0);
  EXPECT_EQ(static_cast<long double>(v->Next ? v->Next->Y : o->FirstBod->Y), 10000 - v->Y);
}

TEST(DesignRuleCheckTest, PresetsAreFoundAgainByTheirSizes) {
  for (const TDesignRulePresets::TPreset& p : TDesignRulePresets::All()) {
    TDesignRules rules;
    rules.ProfileGroup = "Okraj";
    rules = TDesignRulePresets::Apply(p, rules);
    EXPECT_EQ(TDesignRulePresets::Matching(rules), &p) << p.Key;
    EXPECT_EQ(TDesignRulePresets::Find(p.Key), &p);
    EXPECT_EQ(rules.ProfileGroup, "Okraj");
  }
  EXPECT_EQ(TDesignRulePresets::Matching(TDesignRules()), TDesignRulePresets::Find("default"));
  TDesignRules own;
  own.Clearance = 0.27;
  EXPECT_EQ(TDesignRulePresets::Matching(own), nullptr);
}

// A random board of near misses: pads and tracks of random sizes close together in a small
// square, random nets through tracks and jumpers, holes, a profile outline across the middle,
// now and then a huge pad or a track across everything (which the grid takes apart).
void FillRandom(TTavlin& t, uint32_t seed) {
  std::mt19937 rnd(seed);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rnd);
  };
  TBoardBuilder b(t);
  std::vector<TBod*> pads;
  const int n = 150 + int(rnd() % 150);
  for (int i = 0; i < n; ++i) {
    // Coordinates on a 10-unit raster, so that exact touches and equal distances occur.
    const double x = std::round(uniform(0, 40000) / 10) * 10;
    const double y = std::round(uniform(0, 40000) / 10) * 10;
    const double out = rnd() % 10 == 0 ? 0 : std::round(uniform(300, 1500) / 10) * 10;
    const double in = rnd() % 3 == 0 ? 0 : std::round(uniform(0, 900) / 10) * 10;
    pads.push_back(b.Pad(x, y, out, in));
  }
  if (seed % 3 == 0)
    pads.push_back(b.Pad(20000, 20000, 9e6)); // far beyond the board
  for (int i = 0; i < n; ++i) {
    TBod* from = pads[rnd() % pads.size()];
    TBod* to = rnd() % 4 == 0 ? from : pads[rnd() % pads.size()];
    const double thickness = rnd() % 8 == 0 ? 0 : std::round(uniform(100, 2000) / 10) * 10;
    b.Join(from, to, thickness);
  }
  if (seed % 2 == 0)
    b.Track(-5e7, 100, 5e7, 39900, 500);
  b.Outline("Okraj", {{5000, 5000}, {35000, 5000}, {35000, 35000}, {20000, 20000}, {5000, 35000}});
}

// A violation as a sortable tuple of everything it says.
auto Key(const TDrcViolation& v) {
  return std::tuple(v.Rule, v.Measured, v.X, v.Y, v.ObjectCount,
                    static_cast<const void*>(v.Objects[0].Bod()), v.Objects[0].Spoj(),
                    v.Objects[0].Vertex(), v.Objects[1].Bod(), v.Objects[1].Spoj(),
                    v.Objects[1].Vertex());
}

TEST(DesignRuleCheckTest, TheGridFindsWhatAllPairsFind) {
  size_t total = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const auto t = NewEmptyTavlin();
    FillRandom(*t, seed);
    TDesignRules rules = Defaults();
    rules.Clearance = 0.1 + 0.05 * (seed % 5);
    rules.HoleGap = 0.2 * (seed % 4);
    const TDrcResult plain = TDesignRuleCheck(1, true).Run(*t, rules);
    std::vector<decltype(Key(plain.Violations[0]))> expected;
    for (const TDrcViolation& v : plain.Violations)
      expected.push_back(Key(v));
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(std::adjacent_find(expected.begin(), expected.end()) == expected.end());
    for (const int workers : {1, 3}) {
      const TDrcResult fast = TDesignRuleCheck(workers).Run(*t, rules);
      std::vector<decltype(Key(plain.Violations[0]))> got;
      for (const TDrcViolation& v : fast.Violations)
        got.push_back(Key(v));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected);
      EXPECT_EQ(fast.Counts, plain.Counts);
      EXPECT_EQ(fast.Nets, plain.Nets);
      EXPECT_EQ(fast.Jumpers, plain.Jumpers);
    }
    for (const TDrcRule rule : {TDrcRule::Short, TDrcRule::Clearance, TDrcRule::HoleGap})
      EXPECT_GT(plain.Count(rule), 0u) << int(rule);
    total += plain.Violations.size();
  }
  EXPECT_GT(total, 2000u);
}

TEST(DesignRuleCheckTest, ViolationsAreOrderedByRuleThenPlace) {
  const auto t = NewEmptyTavlin();
  FillRandom(*t, 7);
  const TDrcResult r = TDesignRuleCheck(4).Run(*t, Defaults());
  ASSERT_GT(r.Violations.size(), 100u);
  EXPECT_TRUE(std::is_sorted(r.Violations.begin(), r.Violations.end(),
                             [](const TDrcViolation& p, const TDrcViolation& q) {
                               return std::tie(p.Rule, p.Y, p.X) < std::tie(q.Rule, q.Y, q.X);
                             }));
  // The same on one thread, to the last object.
  const TDrcResult again = TDesignRuleCheck(1).Run(*t, Defaults());
  ASSERT_EQ(again.Violations.size(), r.Violations.size());
  for (size_t i = 0; i < r.Violations.size(); ++i)
    EXPECT_EQ(Key(again.Violations[i]), Key(r.Violations[i])) << i;
}

} // namespace

namespace {

TEST(DrcSummaryTest, CountsInCzechWithTheirPluralForms) {
  EXPECT_EQ(TDrcSummary::Plural(1, "zkrat", "zkraty", "zkratů"), "1 zkrat");
  EXPECT_EQ(TDrcSummary::Plural(2, "zkrat", "zkraty", "zkratů"), "2 zkraty");
  EXPECT_EQ(TDrcSummary::Plural(4, "zkrat", "zkraty", "zkratů"), "4 zkraty");
  EXPECT_EQ(TDrcSummary::Plural(5, "zkrat", "zkraty", "zkratů"), "5 zkratů");
  EXPECT_EQ(TDrcSummary::Plural(0, "zkrat", "zkraty", "zkratů"), "0 zkratů");
  EXPECT_EQ(TDrcSummary::Plural(22, "zkrat", "zkraty", "zkratů"), "22 zkratů");

  TDrcResult r;
  EXPECT_EQ(TDrcSummary(r).Counts(), "Bez chyb");
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  TSpoj* jumper = b.Join(b.Pad(0, 0, 1000), b.Pad(9000, 0, 1000), 0);
  r.Jumpers = {jumper};
  EXPECT_EQ(TDrcSummary(r).Counts(), "Bez chyb, 1 propojka");
  r.Counts[size_t(TDrcRule::Short)] = 3;
  r.Counts[size_t(TDrcRule::Clearance)] = 12;
  r.Counts[size_t(TDrcRule::NoRing)] = 1;
  r.Jumpers = {jumper, jumper, jumper, jumper};
  r.Violations.resize(16);
  EXPECT_EQ(TDrcSummary(r).Counts(), "3 zkraty, 12 vzdáleností, 1 otvor bez mezikruží, 4 propojky");
  r.Jumpers.resize(5);
  EXPECT_EQ(TDrcSummary(r).Counts().substr(TDrcSummary(r).Counts().rfind(", ")), ", 5 propojek");
}

TEST(DrcSummaryTest, NamesObjectsAndLengthsInMillimetres) {
  const auto t = NewEmptyTavlin();
  TBoardBuilder b(*t);
  TSpoj* s = b.Track(0, 2540, 5080, -1270, 300);
  TDrcResult r;
  r.Rules.NmPerUnit = 2000;
  const TDrcSummary text(r, ",");
  EXPECT_EQ(text.Millimetres(-0.5), "-0,500 mm");
  EXPECT_EQ(text.Millimetres(-0.0001), "0,000 mm");
  EXPECT_EQ(text.Place(1270, 0), "[2,540; 0,000]");
  EXPECT_EQ(text.Object(TDrcObject::Of(s)), "spoj [0,000; 5,080] – [10,160; -2,540]");
  EXPECT_EQ(text.Object(TDrcObject::Of(s->Bod1)), "bod [0,000; 5,080]");
  EXPECT_EQ(std::string(TDrcSummary::RuleName(TDrcRule::HoleGap)), "Mezera otvorů");
}

} // namespace

// With an isolation mill named, copper of two nets closer than its diameter but within the
// clearance is reported as such; closer than the clearance it stays a clearance violation, once.
TEST(DesignRuleCheckTest, GapsNarrowerThanTheIsolationMill) {
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "all pairs" : "grid");
    TDesignRules rules;
    rules.IsolationTool = 0.5;
    const struct {
      double Gap; // board units between the pads' copper
      std::vector<TDrcRule> Found;
    } cases[] = {{400, {TDrcRule::Isolation}},
                 {499, {TDrcRule::Isolation}},
                 {500, {}},
                 {200, {TDrcRule::Clearance}}};
    for (const auto& c : cases) {
      const auto t = NewEmptyTavlin();
      TBoardBuilder b(*t);
      b.Pad(0, 0, 1000);
      b.Pad(2000 + c.Gap, 0, 1000);
      const TDrcResult r = TDesignRuleCheck(2, plain).Run(*t, rules);
      EXPECT_EQ(RulesOf(r), c.Found) << c.Gap;
      if (!r.Violations.empty() && r.Violations[0].Rule == TDrcRule::Isolation)
        EXPECT_DOUBLE_EQ(r.Required(TDrcRule::Isolation), 0.5);
    }
    const auto etched = NewEmptyTavlin(); // no mill: the same gap is fine
    TBoardBuilder b(*etched);
    b.Pad(0, 0, 1000);
    b.Pad(2400, 0, 1000);
    EXPECT_TRUE(TDesignRuleCheck(2, plain).Run(*etched, TDesignRules()).Violations.empty());
  }
}
