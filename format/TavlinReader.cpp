#include "TTavlin.h"

// Reading is not there yet: a document starts empty and keeps its file name.
void TTavlin::LoadFromFile(const std::string& fileName) {
  FFileName = fileName;
  FModified = false;
}
