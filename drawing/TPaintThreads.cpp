#include "drawing/TPaintThreads.h"

#include "platform/UsableCores.h"

#include <algorithm>
#include <system_error>
#include <utility>

TPaintThreads& TPaintThreads::Shared() {
  static TPaintThreads threads(int(std::clamp(UsableCores(), 1u, 64u)));
  return threads;
}

TPaintThreads::TPaintThreads(int threads, int64_t recordsPerThread)
    : FThreads(std::max(threads, 1)), FRecordsPerThread(std::max<int64_t>(recordsPerThread, 1)) {}

TPaintThreads::~TPaintThreads() {
  if (FStarter.joinable())
    FStarter.join();
  {
    std::lock_guard lock(FLock);
    FStopping = true;
  }
  FWake.notify_all();
  for (std::thread& t : FWorkers)
    t.join();
}

void TPaintThreads::StartAhead() {
  std::lock_guard call(FCall);
  if (FStarter.joinable() || int(FWorkers.size()) + 1 >= FThreads)
    return;
  try {
    FStarter = std::thread([this] { StartWorkers(FThreads); });
  } catch (const std::system_error&) {
    // No thread to start them now: ForEach starts what it needs, or paints alone.
  }
}

// Where the system allows no more threads (a limit on processes), the parts are painted by
// those there are: the calling thread takes every part that no other thread takes.
void TPaintThreads::StartWorkers(int threads) {
  try {
    while (int(FWorkers.size()) + 1 < threads)
      FWorkers.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
  }
}

void TPaintThreads::ForEach(int parts, const std::function<void(int part)>& work) {
  if (parts <= 0)
    return;
  std::lock_guard call(FCall);
  if (FStarter.joinable())
    FStarter.join();
  // A thread is started when a picture first has work for it: a short-lived process painting a
  // small board starts only a few.
  StartWorkers(std::min(parts, FThreads));
  {
    std::lock_guard lock(FLock);
    FWork = &work;
    FParts = parts;
    FNext = 0;
    FUnfinished = parts;
    FError = nullptr;
    ++FGeneration;
  }
  if (parts > 1)
    FWake.notify_all();
  RunParts();
  std::unique_lock lock(FLock);
  FDone.wait(lock, [this] { return FUnfinished == 0; });
  FWork = nullptr;
  if (FError)
    std::rethrow_exception(std::exchange(FError, nullptr));
}

void TPaintThreads::Serve() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(FLock);
      FWake.wait(lock, [&] { return FStopping || FGeneration != seen; });
      if (FStopping)
        return;
      seen = FGeneration;
    }
    RunParts();
  }
}

// Takes parts until none is left.
void TPaintThreads::RunParts() {
  for (;;) {
    int part = 0;
    const std::function<void(int)>* work = nullptr;
    {
      std::lock_guard lock(FLock);
      if (!FWork || FNext >= FParts)
        return;
      part = FNext++;
      work = FWork;
    }
    std::exception_ptr error;
    try {
      (*work)(part);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(FLock);
    if (error && !FError)
      FError = error;
    if (--FUnfinished == 0)
      FDone.notify_all();
  }
}
