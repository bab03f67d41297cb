#include "model/TSpatialGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

void* RecordOf(size_t i) {
  return reinterpret_cast<void*>(uintptr_t(i + 1) * 16);
}
size_t IndexOf(const void* r) {
  return size_t(reinterpret_cast<uintptr_t>(r) / 16 - 1);
}

// Boxes of every kind the index files: points, short and long segments, empty boxes, many on
// the same spot, and a few far outliers.
std::vector<TBoardBox> RandomBoxes(std::mt19937_64& random, size_t count) {
  std::uniform_real_distribution<double> place(-1e6, 1e6);
  std::vector<TBoardBox> boxes;
  for (size_t i = 0; i < count; ++i) {
    const double x = std::round(place(random) / 1000) * 1000,
                 y = std::round(place(random) / 1000) * 1000;
    if (random() % 200 == 0) { // far away
      const double far = (random() % 2 ? 1 : -1) * 1e30;
      boxes.push_back({far, y, far, y});
      continue;
    }
    switch (random() % 10) {
    case 0:
      boxes.push_back({}); // empty
      break;
    case 1:
    case 2:
      boxes.push_back(boxes.empty() ? TBoardBox{x, y, x, y} : boxes[random() % boxes.size()]);
      break;
    case 3:
      boxes.push_back({x, y, x + place(random) / 2 + 1e6, y + 10}); // long
      break;
    case 4:
      boxes.push_back({x, y, x + 3000, y + 2000});
      break;
    default:
      boxes.push_back({x, y, x, y});
    }
  }
  return boxes;
}

class SpatialGridTest : public ::testing::Test {
protected:
  void Build(size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    FBoxes = RandomBoxes(random, count);
    FPresent.assign(FBoxes.size(), true);
    THugeVector<void*> records;
    for (size_t i = 0; i < FBoxes.size(); ++i)
      records.push_back(RecordOf(i));
    FGrid.Build(records, [this](void* r) { return FBoxes[IndexOf(r)]; });
  }

  // Every record still filed whose box meets the query is visited, once, with its rank.
  void ExpectVisitFindsAll(const TBoardBox& query) {
    std::set<size_t> seen;
    size_t visits = 0;
    FGrid.Visit(query, [&](void* r, int64_t rank) {
      ++visits;
      EXPECT_EQ(size_t(rank), IndexOf(r));
      EXPECT_TRUE(FPresent[IndexOf(r)]) << "a removed record is visited";
      seen.insert(IndexOf(r));
    });
    EXPECT_EQ(seen.size(), visits) << "a record is visited twice";
    EXPECT_LE(visits, FGrid.Estimate(query));
    for (size_t i = 0; i < FBoxes.size(); ++i) {
      if (FPresent[i] && FBoxes[i].MeetsLoosely(query)) {
        EXPECT_TRUE(seen.count(i))
            << "record " << i << " not found: " << FBoxes[i].Left << "," << FBoxes[i].Top << ","
            << FBoxes[i].Right << "," << FBoxes[i].Bottom << " query " << query.Left << ","
            << query.Top << "," << query.Right << "," << query.Bottom;
      }
    }
  }

  std::vector<TBoardBox> FBoxes;
  std::vector<bool> FPresent;
  TSpatialGrid FGrid;
};

TEST_F(SpatialGridTest, VisitsEveryRecordMeetingTheQueryAndRemovesExactly) {
  for (uint64_t seed : {1, 2, 3}) {
    Build(3000, seed);
    std::mt19937_64 random(seed + 100);
    std::uniform_real_distribution<double> place(-1.2e6, 1.2e6);
    for (int q = 0; q < 200; ++q) {
      const double x = place(random), y = place(random), w = std::abs(place(random)) / (1 + q % 50);
      ExpectVisitFindsAll({x, y, x + w, y + w});
      if (q % 3 == 0) { // take a few out, under the boxes they were filed under
        const size_t i = random() % FBoxes.size();
        const auto rank = FGrid.Remove(RecordOf(i), FBoxes[i]);
        EXPECT_EQ(rank.has_value(), bool(FPresent[i]));
        if (rank) {
          EXPECT_EQ(size_t(*rank), i);
        }
        FPresent[i] = false;
      }
    }
    for (int q = 0; q < 200; ++q) { // at the far corner of a box, which may lie in another cell
      const TBoardBox& b = FBoxes[random() % FBoxes.size()];
      ExpectVisitFindsAll({b.Right, b.Bottom, b.Right, b.Bottom});
    }
    // The outliers do not stretch the grid: a small search looks at the large and empty boxes
    // (a quarter of all) and at few others.
    EXPECT_LT(FGrid.Estimate({0, 0, 1000, 1000}), FBoxes.size() / 3);
    ExpectVisitFindsAll({1e30, -1e7, 1e30, 1e7});        // at an outlier
    ExpectVisitFindsAll({-1e300, -1e300, 1e300, 1e300}); // everything
  }
}

TEST_F(SpatialGridTest, DegenerateLayouts) {
  for (size_t count : {size_t(0), size_t(1), size_t(50)}) {
    FBoxes.assign(count, TBoardBox{7, 7, 7, 7}); // all on one spot
    FPresent.assign(count, true);
    THugeVector<void*> records;
    for (size_t i = 0; i < count; ++i)
      records.push_back(RecordOf(i));
    FGrid.Build(records, [this](void* r) { return FBoxes[IndexOf(r)]; });
    ExpectVisitFindsAll({7, 7, 7, 7});
    ExpectVisitFindsAll({0, 0, 1, 1});
  }
  // A line of points along one axis.
  FBoxes.clear();
  for (int i = 0; i < 2000; ++i)
    FBoxes.push_back({double(i) * 2540, 0, double(i) * 2540, 0});
  FPresent.assign(FBoxes.size(), true);
  THugeVector<void*> records;
  for (size_t i = 0; i < FBoxes.size(); ++i)
    records.push_back(RecordOf(i));
  FGrid.Build(records, [this](void* r) { return FBoxes[IndexOf(r)]; });
  for (double x : {-5000.0, 0.0, 2540.0 * 999.5, 2540.0 * 1999})
    ExpectVisitFindsAll({x, -1, x + 3000, 1});
}

} // namespace
