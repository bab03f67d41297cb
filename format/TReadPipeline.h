#pragma once

#include "format/TReadChunk.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

class TBoardParser;

// Hands out the steps of a board file chunk by chunk, in file order. Threaded, the parser cuts
// and scans the file on a thread of its own a few chunks ahead while the caller builds the
// document from the chunks it has: on a big board the two take about as long each. Otherwise
// each chunk is parsed when it is asked for, in small chunks that fit the cache.
class TReadPipeline {
public:
  // `bytes` is the size of the file: a small one put on two threads still goes in several
  // chunks.
  TReadPipeline(TBoardParser& parser, bool threaded, uint64_t bytes);
  // Stops the parser's thread, wherever it is, and waits for it.
  ~TReadPipeline();
  TReadPipeline(const TReadPipeline&) = delete;
  TReadPipeline& operator=(const TReadPipeline&) = delete;

  // The next chunk, valid until the next call; nil after the last. An error of the parser
  // (a read error, no memory) is raised here, in the caller's thread, after the chunks parsed
  // before it.
  const TReadChunk* Next();
  bool IsThreaded() const { return FThread.joinable(); }

private:
  static constexpr size_t SmallChunk = 256;
  static constexpr size_t BigChunk = 16384;
  static constexpr size_t Depth = 4;
  // Chunks of a 256th of the file's bytes (a step takes a few bytes of text at least), within
  // 16 and BigChunk steps, a power of two: the record blocks come in a few sizes only.
  static size_t ThreadedChunk(uint64_t bytes);

  const TReadChunk* NextInPlace();
  const TReadChunk* NextHandedOver();
  void Run();

  TBoardParser& FParser;
  std::array<TReadChunk, Depth> FChunks; // threaded; in place only the first

  std::mutex FMutex;
  std::condition_variable FChanged;
  uint64_t FProduced = 0, FConsumed = 0; // chunks filled by the thread, and given back
  bool FHolding = false;                 // the caller holds the chunk FConsumed
  bool FDone = false;                    // the parser has filled its last chunk
  bool FStop = false;
  std::exception_ptr FError; // raised after the last chunk
  std::thread FThread;
};
