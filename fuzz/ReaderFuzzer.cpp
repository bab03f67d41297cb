// libFuzzer entry for the board file reader: every input must pass the reader oracle. A
// failure prints the broken property and aborts, so libFuzzer keeps the input as a crash. The
// oracle reads and saves in memory, so the fuzzer leaves no file behind, however it ends.

#include "fuzz/TReaderOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TReaderOracle oracle = [] {
    TReaderOracle o;
    o.SetTwoThreadsShare(8);
    return o;
  }();
  const std::string fault =
      oracle.Check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "tavlin_reader_fuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
