#include "drawing/TPixelTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
bool Holds(const TPixelBox& box, int64_t x, int64_t y) {
  return box.Left <= x && x <= box.Right && box.Top <= y && y <= box.Bottom;
}

int64_t AreaOf(const std::vector<TPixelBox>& boxes) {
  int64_t sum = 0;
  for (const TPixelBox& b : boxes)
    sum += (b.Right - b.Left + 1) * (b.Bottom - b.Top + 1);
  return sum;
}
} // namespace

// Every pixel within Pad of a point of the line (sampled at 1/16 pixel along it) and inside the
// area lies in a piece, and no piece leaves the track's box or the area.
TEST(PixelTrack, PiecesHoldEveryPixelNearTheLine) {
  std::mt19937_64 random(3);
  const auto coordinate = [&] { return int64_t(random() % 601) - 300; };
  for (int round = 0; round < 300; ++round) {
    const TPixelTrack track{coordinate(), coordinate(), coordinate(), coordinate(),
                            int64_t(random() % 7)};
    const int64_t a = coordinate(), b = coordinate(), c = coordinate(), d = coordinate();
    const TPixelBox area =
        round % 3 == 0 ? TPixelBox{-400, -400, 400, 400}
                       : TPixelBox{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    const int64_t length = 1 + int64_t(random() % 40), most = 1 + int64_t(random() % 20);
    const std::vector<TPixelBox> pieces = track.Pieces(area, length, most);
    ASSERT_LE(pieces.size(), size_t(most) + 1); // the last piece may hold a remainder
    const TPixelBox box = track.Box().Within(area);
    for (const TPixelBox& piece : pieces) {
      ASSERT_FALSE(piece.IsEmpty());
      ASSERT_TRUE(Holds(box, piece.Left, piece.Top) && Holds(box, piece.Right, piece.Bottom));
    }
    const int64_t dx = track.X2 - track.X1, dy = track.Y2 - track.Y1;
    const int64_t samples = 16 * std::max<int64_t>({std::llabs(dx), std::llabs(dy), 1});
    for (int64_t i = 0; i <= samples; ++i) {
      const double x = track.X1 + double(dx) * double(i) / double(samples);
      const double y = track.Y1 + double(dy) * double(i) / double(samples);
      for (int64_t px = int64_t(std::ceil(x - track.Pad)); px <= int64_t(std::floor(x + track.Pad));
           ++px)
        for (int64_t py = int64_t(std::ceil(y - track.Pad));
             py <= int64_t(std::floor(y + track.Pad)); ++py) {
          if (!Holds(area, px, py))
            continue;
          const bool held = std::any_of(pieces.begin(), pieces.end(),
                                        [&](const TPixelBox& p) { return Holds(p, px, py); });
          ASSERT_TRUE(held) << "track " << track.X1 << "," << track.Y1 << " - " << track.X2 << ","
                            << track.Y2 << " pad " << track.Pad << " length " << length
                            << ": pixel " << px << "," << py;
        }
    }
  }
}

TEST(PixelTrack, ALongSlantedTrackTakesAFewPiecesOfItsBox) {
  const TPixelBox area{0, 0, 1919, 1079};
  const TPixelTrack diagonal{0, 0, 1919, 1079, 2};
  const std::vector<TPixelBox> pieces = diagonal.Pieces(area, 48, 16);
  EXPECT_GT(pieces.size(), 8u);
  EXPECT_LT(AreaOf(pieces), AreaOf({diagonal.Box().Within(area)}) / 10);
  // Pieces of a track along an axis would save nothing: its box is the one piece.
  const TPixelTrack level{0, 500, 1919, 520, 2};
  ASSERT_EQ(level.Pieces(area, 48, 16).size(), 1u);
  EXPECT_TRUE(level.Pieces(area, 48, 16)[0] == level.Box().Within(area));

  // Ends far outside every screen: only the pieces across the area.
  constexpr int64_t far = int64_t{1} << 61;
  const TPixelTrack huge{-far, -far / 2, far, far / 2, 3};
  const std::vector<TPixelBox> across = huge.Pieces(area, 48, 16);
  EXPECT_GT(across.size(), 8u);
  EXPECT_LE(across.size(), 17u);
  for (const TPixelBox& piece : across)
    EXPECT_TRUE(Holds(area, piece.Left, piece.Top) && Holds(area, piece.Right, piece.Bottom));

  // A short track, a track outside the area and no track.
  EXPECT_EQ(TPixelTrack({10, 10, 20, 12, 2}).Pieces(area, 48, 16).size(), 1u);
  EXPECT_TRUE(TPixelTrack({-500, -500, -100, -90, 2}).Pieces(area, 48, 16).empty());
  EXPECT_TRUE(TPixelTrack{}.Pieces(area, 48, 16).empty());
}
