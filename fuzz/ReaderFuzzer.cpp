// libFuzzer entry for the board file reader: every input must pass the reader oracle. A
// failure prints the broken property and aborts, so libFuzzer keeps the input as a crash.

#include "TReaderOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// The oracle saves three files per input; a folder in memory keeps the writer's flushes to
// the disk from setting the pace.
std::string MakeFolder() {
  std::string base = "/dev/shm";
  if (::access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  std::string folder = base + "/tavlin-fuzz-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    std::perror("tavlin_reader_fuzzer: mkdtemp");
    std::abort();
  }
  return folder;
}

const TReaderOracle* Oracle = nullptr;
std::string Folder;

void RemoveFolder() {
  Oracle->RemoveFiles();
  ::rmdir(Folder.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = MakeFolder();
  Oracle = new TReaderOracle(Folder);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault =
      Oracle->Check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "tavlin_reader_fuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
