#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that paint the parts of one picture at once. Each is made when a picture first has
// work for it and kept for every later picture, so that what a thread keeps for its pictures
// lasts, and a picture does not wait for threads to start.
class TPaintThreads {
public:
  // One thread a core, the caller's own among them.
  static TPaintThreads& Shared();

  // At most `threads` threads, the caller's among them, and a thread for every
  // `recordsPerThread` records of a picture at most: a thread costs more to start and to
  // share out work to than painting a few thousand records.
  explicit TPaintThreads(int threads, int64_t recordsPerThread = 4000);
  ~TPaintThreads();
  TPaintThreads(const TPaintThreads&) = delete;
  TPaintThreads& operator=(const TPaintThreads&) = delete;

  // Starts every thread now, on a thread of its own, while the caller goes on: a process that
  // paints one picture (the command line's) has its threads ready by the time the picture is.
  // The next ForEach waits until they are all started.
  void StartAhead();

  // How many threads may paint a picture of that many records, the caller's among them.
  int CountFor(int64_t records) const {
    return int(std::clamp<int64_t>(1 + records / FRecordsPerThread, 1, FThreads));
  }

  // Calls work(0) to work(parts - 1), each once, spread over the threads, and returns when
  // all are done. The first exception a part throws is thrown again here once all are done.
  // One call at a time: a call from several threads at once waits for the one before.
  void ForEach(int parts, const std::function<void(int part)>& work);

private:
  // Starts workers until there are `threads` with the caller's, or no more can start.
  void StartWorkers(int threads);
  void Serve();
  void RunParts();

  const int FThreads;
  const int64_t FRecordsPerThread;
  std::mutex FCall; // one ForEach at a time
  std::mutex FLock; // guards what follows
  std::condition_variable FWake, FDone;
  const std::function<void(int)>* FWork = nullptr;
  int FParts = 0, FNext = 0, FUnfinished = 0;
  uint64_t FGeneration = 0;
  bool FStopping = false;
  std::exception_ptr FError;
  std::vector<std::thread> FWorkers;
  std::thread FStarter; // StartAhead's, which fills FWorkers until joined
};
