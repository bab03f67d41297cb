// Replays, without libFuzzer, every input the reader fuzzer ever failed on, and every board
// the other tests and the examples use, through the fuzzer's own oracle.

#include "fuzz/TReaderOracle.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::FilesIn;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {
void ReplayFolder(const std::string& folder) {
  TempDir scratch;
  const TReaderOracle oracle(scratch.Path().string());
  for (const auto& file : FilesIn(folder)) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(oracle.Check(ReadFile(file.string())), "");
  }
}
} // namespace

TEST(FuzzRegression, EveryInputTheFuzzerFailedOnPasses) {
  ReplayFolder(TAVLIN_FUZZ_REGRESSIONS);
}

TEST(FuzzRegression, TestDataAndExamplesPass) {
  ReplayFolder(TAVLIN_TEST_DATA);
  ReplayFolder(TAVLIN_EXAMPLES);
  ReplayFolder(TAVLIN_FUZZ_SEEDS);
}

// A passing replay proves something only if the oracle fails when a property breaks. No file
// can break an invariant or the stable save (that is what is tested), but a save can fail:
// here the file to be saved is a folder.
TEST(FuzzRegression, OracleReportsAFailedSave) {
  TempDir scratch;
  std::filesystem::create_directory(scratch.Path() / "save1.tvl");
  const TReaderOracle oracle(scratch.Path().string());
  EXPECT_NE(oracle.Check("<TAVLIN></TAVLIN>").find("did not succeed"), std::string::npos);
}
