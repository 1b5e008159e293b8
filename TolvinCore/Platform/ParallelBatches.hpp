// Work over the indices of a list spread over a few threads when the list is long enough
// to pay for them. Each thread, the calling one among them, makes its own worker (so any
// state a worker needs, a compiled pattern say, is its own) and takes the indices in
// batches, in no set order between threads: a worker that writes only its index's place
// gives the same result as a plain loop.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <type_traits>
#include <vector>

namespace tolvin {

// How many threads `count` indices get: one for each `perThread` of them, at most eight.
inline size_t parallelThreadCount(size_t count, size_t perThread)
{
    return std::max<size_t>(1, std::min<size_t>({ std::max(1u, std::thread::hardware_concurrency()), 8, count / perThread }));
}

// Calls worker(index) for every index below `count` on `threads` threads, each thread's
// worker made by makeWorker(). A worker that returns bool stops the work by returning false, and then
// parallelBatches returns false (indices after it may or may not have been given out). The
// first exception stops the work too and is rethrown once every thread has stopped.
template<typename MakeWorker>
bool parallelBatches(size_t count, size_t threads, size_t batch, const MakeWorker& makeWorker)
{
    std::atomic<size_t> next { 0 };
    std::atomic<bool> stopped { false };
    std::atomic<bool> failed { false };
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            auto worker = makeWorker();
            for (size_t start = next.fetch_add(batch); start < count && !stopped; start = next.fetch_add(batch)) {
                for (size_t index = start; index < std::min(start + batch, count); ++index) {
                    if constexpr (std::is_same_v<decltype(worker(index)), bool>) {
                        if (!worker(index)) {
                            stopped = true;
                            return;
                        }
                    } else {
                        worker(index);
                    }
                }
            }
        } catch (...) {
            if (!failed.exchange(true))
                failure = std::current_exception();
            stopped = true;
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (size_t i = 1; i < threads; ++i)
            helpers.emplace_back(run);
        run();
    }
    if (failure)
        std::rethrow_exception(failure);
    return !stopped;
}

} // namespace tolvin
