#pragma once

// Small helpers shared by the tests: temporary folders, empty documents, file contents.

#include "model/TSkupinaWalker.h"
#include "model/TTavlin.h"
#include "model/TavlinInvariants.h"
#include "platform/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
  TempDir() {
    std::random_device rd;
    for (;;) {
      FPath = std::filesystem::temp_directory_path() /
              ("tavlin-test-" + std::to_string(rd()) + std::to_string(rd()));
      if (std::filesystem::create_directory(FPath))
        break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

// An empty document of no file.
inline std::unique_ptr<TTavlin> NewEmptyTavlin() {
  return std::make_unique<TTavlin>();
}

// The records of a list from its head, in list order.
template <typename T> std::vector<T*> ListOf(T* head) {
  std::vector<T*> out;
  for (T* r = head; r; r = r->Next)
    out.push_back(r);
  return out;
}

// Every group of the document, in the order of the document window's tree.
inline std::vector<TSkupina*> AllSkupiny(const TTavlin& tavlin) {
  std::vector<TSkupina*> groups;
  for (TSkupinaWalker w(tavlin.GetSkupiny()); w.Next();)
    if (w.Entering())
      groups.push_back(w.Group());
  return groups;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// Every file below the folder, sorted.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace testing_support

#define EXPECT_INVARIANTS(tavlin) EXPECT_EQ(CheckInvariants(tavlin), "")
#define ASSERT_INVARIANTS(tavlin) ASSERT_EQ(CheckInvariants(tavlin), "")
