#include "format/TStringWriter.h"

#include <utility>

std::string TStringWriter::Take() {
  Flush();
  return std::exchange(FText, {});
}
