#pragma once

#include "platform/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Work split over a few threads: f(begin, end, worker) for consecutive ranges of [0, n), each
// range taken by whichever worker is free, so that uneven ranges even out. Small amounts run
// on the calling thread. An exception from any worker is raised again here once all are done.
class TParallel {
public:
  // The workers a check uses when told 0: one per core, at most 16.
  static int DefaultWorkers() {
    const unsigned cores = UsableCores();
    return int(std::clamp(cores, 1u, 16u));
  }

  template <typename F> static void For(size_t n, int workers, size_t grain, F&& f) {
    grain = std::max<size_t>(grain, 1);
    const size_t ranges = (n + grain - 1) / grain;
    workers = int(std::min<size_t>(size_t(std::max(workers, 1)), ranges));
    if (workers <= 1) {
      if (n > 0)
        f(size_t(0), n, 0);
      return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&](int worker) {
      try {
        for (size_t r; (r = next.fetch_add(1)) < ranges;)
          f(r * grain, std::min(n, (r + 1) * grain), worker);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure)
          failure = std::current_exception();
        next = ranges; // the others stop at their next range
      }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers - 1));
    for (int w = 1; w < workers; ++w) {
      try {
        threads.emplace_back(work, w);
      } catch (const std::system_error&) {
        break; // no more threads to be had: the ones running do the rest
      }
    }
    work(0);
    for (std::thread& t : threads)
      t.join();
    if (failure)
      std::rethrow_exception(failure);
  }

  // std::sort on several threads: a quicksort whose parts are sorted by workers of their own.
  // The elements equal to the pivot stay in the middle, so many equal keys cost nothing.
  template <typename It, typename Less>
  static void Sort(It first, It last, Less less, int workers) {
    constexpr ptrdiff_t Small = 1 << 15;
    if (workers <= 1 || last - first < Small) {
      std::sort(first, last, less);
      return;
    }
    // The pivot: the median of a sample spread over the range.
    using T = typename std::iterator_traits<It>::value_type;
    std::vector<T> sample;
    for (int i = 0; i < 31; ++i)
      sample.push_back(first[(last - first) * i / 31]);
    std::nth_element(sample.begin(), sample.begin() + 15, sample.end(), less);
    const T pivot = sample[15];
    const It below = std::partition(first, last, [&](const T& e) { return less(e, pivot); });
    const It above = std::partition(below, last, [&](const T& e) { return !less(pivot, e); });
    std::thread other;
    try {
      other = std::thread([&] { Sort(first, below, less, workers / 2); });
    } catch (const std::system_error&) {
      Sort(first, below, less, 1); // no thread to be had: this one does it
    }
    Sort(above, last, less, workers - workers / 2);
    if (other.joinable())
      other.join();
  }
};
