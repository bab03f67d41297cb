/*
 * Runs the parser either inside Next or on a thread that fills a ring of chunks, where FProduced
 * and FConsumed only count up and their remainder by Depth picks the chunk. When threaded, the
 * counters and flags are guarded by FMutex, but chunks are filled and read outside it, since each
 * belongs to one side at a time.
 */
#include "format/TReadPipeline.h"

#include "format/TBoardParser.h"

#include <system_error>

size_t TReadPipeline::ThreadedChunk(uint64_t bytes) {
  size_t steps = 16;
  // 100000 bytes give 390, so 16 doubles up to 512.
  while (steps < BigChunk && steps < bytes / 256)
    steps *= 2;
  return steps;
}

TReadPipeline::TReadPipeline(TBoardParser& parser, bool threaded, uint64_t bytes)
    : FParser(parser) {
  if (!threaded) {
    FChunks[0] = TReadChunk(SmallChunk);
    return;
  }
  for (TReadChunk& chunk : FChunks)
    chunk = TReadChunk(ThreadedChunk(bytes));
  try {
    FThread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the caller parses as it goes, in the chunks made for the thread.
  }
}

TReadPipeline::~TReadPipeline() {
  if (!FThread.joinable())
    return;
  {
    std::lock_guard lock(FMutex);
    // Set under the mutex, so that Run cannot miss the wake-up between its test and its wait.
    FStop = true;
  }
  FChanged.notify_all();
  FThread.join();
}

const TReadChunk* TReadPipeline::Next() {
  return IsThreaded() ? NextHandedOver() : NextInPlace();
}

const TReadChunk* TReadPipeline::NextInPlace() {
  TReadChunk& chunk = FChunks[0];
  chunk.Clear();
  if (!FDone) {
    try {
      FDone = !FParser.Fill(chunk);
    } catch (...) {
      FDone = true;
      FError = std::current_exception();
    }
  }
  // Steps parsed before an error go out first; the next call finds the chunk empty and raises it.
  if (!chunk.IsEmpty())
    return &chunk;
  if (FError)
    std::rethrow_exception(FError);
  return nullptr;
}

const TReadChunk* TReadPipeline::NextHandedOver() {
  std::unique_lock lock(FMutex);
  // Only now may the thread refill the chunk the caller was reading.
  if (FHolding) {
    FHolding = false;
    ++FConsumed;
    FChanged.notify_all();
  }
  FChanged.wait(lock, [this] { return FProduced > FConsumed || FDone; });
  if (FProduced > FConsumed) {
    FHolding = true;
    return &FChunks[FConsumed % Depth];
  }
  if (FError)
    std::rethrow_exception(FError);
  return nullptr;
}

// Fills the chunks in turn, each once the caller has given it back, until the file ends, the
// parser fails or the caller stops it.
void TReadPipeline::Run() {
  for (;;) {
    TReadChunk* chunk;
    {
      std::unique_lock lock(FMutex);
      // With 6 produced and 2 consumed all four chunks are taken, so the thread waits.
      FChanged.wait(lock, [this] { return FStop || FProduced - FConsumed < Depth; });
      if (FStop)
        return;
      chunk = &FChunks[FProduced % Depth];
    }
    chunk->Clear();
    bool more = false;
    std::exception_ptr error;
    try {
      more = FParser.Fill(*chunk);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(FMutex);
      // The last chunk is counted under the same lock that sets FDone, so the caller gets it
      // before the end or the error.
      ++FProduced;
      if (!more) {
        FDone = true;
        FError = error;
      }
    }
    FChanged.notify_all();
    if (!more)
      return;
  }
}
