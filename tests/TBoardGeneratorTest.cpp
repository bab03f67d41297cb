// The generated boards the benchmarks measure: the routed style must give what a routed board
// has, tracks between near pads in many lengths and directions, the same for the same seed.

#include "bench/TBoardGenerator.h"
#include "model/TTavlin.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

std::unique_ptr<TTavlin> Generated(TBoardGenerator::TOptions options) {
  auto t = testing_support::NewEmptyTavlin();
  TBoardGenerator(options).Fill(*t);
  return t;
}

TBoardGenerator::TOptions Routed(int64_t points, int64_t connections, uint64_t seed = 1) {
  TBoardGenerator::TOptions o;
  o.Points = points;
  o.Connections = connections;
  o.Seed = seed;
  o.Style = TBoardGenerator::TStyle::Routed;
  return o;
}

TEST(BoardGenerator, RoutedTracksJoinNearPadsInManyLengthsAndDirections) {
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  const auto t = Generated(Routed(4000, 4000));
  EXPECT_EQ(t->GetBodCount(), 4000);
  EXPECT_EQ(t->GetSpojCount(), 4000);
  std::set<std::pair<long, long>> shapes; // the track's run across and down, in 0.1 mm
  std::set<long double> widths;
  for (const TSpoj* s = t->GetSpoje(); s; s = s->Next) {
    ASSERT_NE(s->Bod1, s->Bod2);
    const long double dx = static_cast<long double>(s->Bod2->X) - s->Bod1->X;
    const long double dy = static_cast<long double>(s->Bod2->Y) - s->Bod1->Y;
    // Within the 5 x 5 cells of 7.62 mm round the first pad.
    EXPECT_LT(std::fabs(dx), 3 * 7620.0L) << dx;
    EXPECT_LT(std::fabs(dy), 3 * 7620.0L) << dy;
    shapes.emplace(std::lround(dx / 100), std::lround(dy / 100));
    widths.insert(static_cast<long double>(s->Thickness));
  }
  EXPECT_GT(shapes.size(), 3500u); // nearly every track has a run of its own
  EXPECT_GE(widths.size(), 5u);
  // Pads lie anywhere, not on a grid.
  std::set<long> columns;
  for (const TBod* b = t->GetBody(); b; b = b->Next)
    columns.insert(std::lround(static_cast<long double>(b->X)) % 2540);
  EXPECT_GT(columns.size(), 1000u);
}

TEST(BoardGenerator, TheSameSeedGivesTheSameBoard) {
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  for (const auto style : {TBoardGenerator::TStyle::Parts, TBoardGenerator::TStyle::Routed}) {
    auto options = Routed(500, 700, 9);
    options.Style = style;
    const auto a = Generated(options), b = Generated(options);
    options.Seed = 10;
    const auto c = Generated(options);
    const auto positions = [](const TTavlin& t) {
      std::vector<std::pair<long double, long double>> v;
      for (const TSpoj* s = t.GetSpoje(); s; s = s->Next)
        v.emplace_back(s->Bod1->X, s->Bod2->Y);
      return v;
    };
    EXPECT_EQ(positions(*a), positions(*b));
    EXPECT_NE(positions(*a), positions(*c));
    EXPECT_EQ(a->GetSpojCount(), 700);
  }
}

// Boards too small or too sparse for near neighbours still get their tracks, and stop.
TEST(BoardGenerator, SmallRoutedBoards) {
  TRecordingMessageHandler messages;
  TMessageHandlerScope scope(messages);
  for (const auto& [points, connections, expected] :
       {std::tuple{0, 5, 0}, std::tuple{1, 5, 0}, std::tuple{2, 5, 5}, std::tuple{3, 50, 50}}) {
    const auto t = Generated(Routed(points, connections));
    EXPECT_EQ(t->GetBodCount(), points);
    EXPECT_EQ(t->GetSpojCount(), expected) << points << " points";
  }
}

} // namespace
