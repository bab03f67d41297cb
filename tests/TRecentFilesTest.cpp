/*
 * Takes one list through adds, removals and overflow, then builds another from stored paths.
 */
#include "shell/TRecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TFiles = std::vector<std::string>;

// The newest file first, each once, at most eight; a stored list is taken the same way.
TEST(RecentFilesTest, NewestFirstEachOnceAndAtMostEight) {
  TRecentFiles recent;
  // The second /a.tvl moves to the front instead of repeating; the empty path is ignored.
  for (const char* file : {"/a.tvl", "/b.tvl", "/a.tvl", "", "/c.tvl"})
    recent.Add(file);
  EXPECT_EQ(recent.Files(), (TFiles{"/c.tvl", "/a.tvl", "/b.tvl"}));
  recent.Remove("/a.tvl");
  recent.Remove("/missing.tvl");
  EXPECT_EQ(recent.Files(), (TFiles{"/c.tvl", "/b.tvl"}));

  TFiles many;
  for (int i = 1; i <= 10; ++i)
    many.push_back("/" + std::to_string(i) + ".tvl");
  for (const std::string& file : many)
    recent.Add(file);
  ASSERT_EQ(recent.Files().size(), TRecentFiles::Capacity);
  EXPECT_EQ(recent.Files().front(), "/10.tvl");
  // The two files left from above, then /1 and /2, have dropped off.
  EXPECT_EQ(recent.Files().back(), "/3.tvl");

  // Stored order is kept: without the empty path and the repeated /x.tvl nine remain, so /7 is
  // cut.
  const TRecentFiles stored(
      TFiles{"/x.tvl", "", "/y.tvl", "/x.tvl", "/1", "/2", "/3", "/4", "/5", "/6", "/7"});
  EXPECT_EQ(stored.Files(), (TFiles{"/x.tvl", "/y.tvl", "/1", "/2", "/3", "/4", "/5", "/6"}));
}
