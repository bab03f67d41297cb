/*
 * Ties block-buffered output to the caller's string, which must outlive the writer.
 */
#include "format/TStringWriter.h"

TStringWriter::TStringWriter(std::string& text) : TBlockWriter(BlockSize), FText(text) {
  FText.clear();
}
