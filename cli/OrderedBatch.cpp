/*
 * Converts a numbered batch of files on several threads while handing the outcomes over strictly
 * in order. Workers draw the next index from a shared counter and leave each outcome in its slot
 * of done; the calling thread goes through the slots in turn, waiting where one is still empty,
 * and is the only one to call take. It also converts the inTurn files itself, and repeats alone
 * those whose outcome asks for it.
 */
#include "OrderedBatch.h"

#include "FileReplacementSystem.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#endif

namespace vesk {

unsigned TOrderedBatch::DefaultWorkers() {
    unsigned count = std::thread::hardware_concurrency();
#ifndef _WIN32
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        count = static_cast<unsigned>(CPU_COUNT(&cores));
#endif
    // No more than -j takes, which a signal can settle all at once, and no more than a low
    // limit on open files leaves room for: each conversion holds a few files open.
    const std::size_t byFiles = system::OpenFileLimit() / 16;
    if (byFiles < count) count = static_cast<unsigned>(byFiles);
    // The count is 0 when the system cannot tell it or allows fewer than 16 open files; it then
    // becomes 1.
    return std::clamp(count, 1u, MaxWorkers);
}

void TOrderedBatch::Run(std::size_t count, unsigned workers, const std::vector<bool>& inTurn,
                        const std::function<TFileOutcome(std::size_t, bool)>& convert,
                        const std::function<void(std::size_t, TFileOutcome&)>& take) {
    if (workers > count) workers = static_cast<unsigned>(count);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            TFileOutcome outcome = convert(i, true);
            take(i, outcome);
        }
        return;
    }
    std::vector<std::optional<TFileOutcome>> done(count);
    std::mutex lock;
    std::condition_variable ready;
    // Each conversion holds it shared; one that must run alone holds it exclusively.
    std::shared_mutex running;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= count || stop) return;
            if (inTurn[i]) continue; // the calling thread's, at its turn
            std::optional<TFileOutcome> outcome;
            try {
                std::shared_lock<std::shared_mutex> shared(running);
                outcome = convert(i, false);
            } catch (...) {
                outcome.emplace();
                // An exception that left the thread's function would end the program, so it
                // travels in the outcome and reaches take in its turn.
                outcome->Escaped = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                done[i] = std::move(outcome);
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const auto finish = [&] {
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    };
    for (unsigned w = 0; w < workers; ++w) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the system gives no more threads: those there do the work
        }
    }
    // Without workers no slot would be filled, and the wait below would not end.
    if (threads.empty()) {
        Run(count, 1, inTurn, convert, take);
        return;
    }
    try {
        for (std::size_t i = 0; i < count; ++i) {
            TFileOutcome outcome;
            if (inTurn[i]) {
                std::shared_lock<std::shared_mutex> shared(running);
                outcome = convert(i, false);
            } else {
                std::unique_lock<std::mutex> guard(lock);
                ready.wait(guard, [&] { return done[i].has_value(); });
                outcome = std::move(*done[i]);
                done[i].reset();
            }
            if (outcome.RetryAlone) {
                // Waits until the running conversions end and holds back new ones, so nothing else
                // converts during this second try.
                std::unique_lock<std::shared_mutex> alone(running);
                outcome = convert(i, true);
            }
            take(i, outcome);
        }
    } catch (...) {
        // Destroying a thread that is not joined ends the program. Workers finish the file at hand
        // and start no other.
        finish();
        throw;
    }
    finish();
}

} // namespace vesk
