// The runs of an ensemble spread over threads. Each run owns its generator
// and its model, so runs are independent; their results are handed on in the
// order of the runs, so that sums come out bit for bit as one thread's would.
#pragma once

#include "core/Numeric.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zorbelin::lab {

// Threads for `runs` runs: one per core, `wanted` when not 0, never more than
// the runs.
inline unsigned EnsembleThreads(int runs, unsigned wanted)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<unsigned>(wanted != 0 ? wanted : cores, 1u,
                                static_cast<unsigned>(std::max(runs, 1)));
}

// Calls one(k, stopped) for k = 0 .. runs - 1 on `threads` threads and
// add(k, result) in the order of k, one call at a time. stopped() turns true
// when an earlier run has failed; the run may then give up by throwing. The
// error of the earliest failed run is rethrown once every thread has ended:
// the same error one thread running the runs in order would meet.
template <class One, class Add> void RunEnsemble(int runs, unsigned threads, One one, Add add)
{
    using Result = decltype(one(0, [] { return false; }));
    std::mutex lock;
    int next = 0, added = 0, failed = runs;
    std::map<int, Result> ready;
    std::exception_ptr error;
    auto work = [&] {
        // The x87 precision and rounding are each thread's own.
        core::InitArithmeticEnvironment();
        while (true) {
            int k = 0;
            {
                const std::lock_guard guard(lock);
                if (next >= failed)
                    return;
                k = next++;
            }
            try {
                Result result = one(k, [&] {
                    const std::lock_guard guard(lock);
                    return failed < k;
                });
                const std::lock_guard guard(lock);
                ready.emplace(k, std::move(result));
                for (auto first = ready.begin(); first != ready.end() && first->first == added;
                     first = ready.begin()) {
                    add(added, std::move(first->second));
                    ready.erase(first);
                    ++added;
                }
            } catch (...) {
                const std::lock_guard guard(lock);
                if (k < failed) {
                    failed = k;
                    error = std::current_exception();
                }
                return;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace zorbelin::lab
