#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that paint the parts of one picture at once. They are made at the first use and
// kept for every later picture, so that what a thread keeps for its pictures (the painter's
// stamps) lasts, and a picture does not wait for threads to start.
class TPaintThreads {
public:
  // One thread a core, the caller's own among them.
  static TPaintThreads& Shared();

  explicit TPaintThreads(int threads);
  ~TPaintThreads();
  TPaintThreads(const TPaintThreads&) = delete;
  TPaintThreads& operator=(const TPaintThreads&) = delete;

  // How many threads paint, the caller's among them.
  int Count() const { return int(FWorkers.size()) + 1; }

  // Calls work(0) to work(parts - 1), each once, spread over the threads, and returns when
  // all are done. The first exception a part throws is thrown again here once all are done.
  // One call at a time: a call from several threads at once waits for the one before.
  void ForEach(int parts, const std::function<void(int part)>& work);

private:
  void Serve();
  void RunParts();

  std::mutex FCall; // one ForEach at a time
  std::mutex FLock; // guards what follows
  std::condition_variable FWake, FDone;
  const std::function<void(int)>* FWork = nullptr;
  int FParts = 0, FNext = 0, FUnfinished = 0;
  uint64_t FGeneration = 0;
  bool FStopping = false;
  std::exception_ptr FError;
  std::vector<std::thread> FWorkers;
};
