#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace parlevo {

void inParallel(std::size_t parts, const std::function<void(std::size_t)>& part, std::size_t threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    // Each thread takes the next part not yet taken, so a slow part does not hold the others back.
    auto worker = [&] {
        for (std::size_t i; !failed && (i = next++) < parts;) {
            try {
                part(i);
            } catch (...) {
                std::lock_guard lock(firstMutex);
                if (!first)
                    first = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(parts, std::max<std::size_t>(threads, 1)) - (parts > 0 ? 1 : 0);
    for (std::size_t t = 0; t < wanted; ++t) {
        try {
            helpers.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones there take the rest
        }
    }
    worker();
    for (std::thread& t : helpers)
        t.join();
    if (first)
        std::rethrow_exception(first);
}

void inLockstep(std::size_t threads, const std::function<std::size_t(std::size_t)>& rounds,
                const std::function<void(std::size_t, std::size_t, std::size_t)>& step) {
    // The helpers are started first and wait: how many there are decides the rounds and the
    // barrier between them, which must count exactly the threads that pass it.
    std::mutex startMutex;
    std::condition_variable started;
    bool go = false;
    std::size_t had = 1, count = 0;
    std::optional<std::barrier<>> between;
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    auto run = [&](std::size_t thread) {
        {
            std::unique_lock lock(startMutex);
            started.wait(lock, [&] { return go; });
        }
        for (std::size_t round = 0; round < count; ++round) {
            if (!failed) {
                try {
                    step(thread, had, round);
                } catch (...) {
                    std::lock_guard lock(firstMutex);
                    if (!first)
                        first = std::current_exception();
                    failed = true;
                }
            }
            between->arrive_and_wait();
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < std::max<std::size_t>(threads, 1); ++t) {
        try {
            helpers.emplace_back(run, t);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones there share the work
        }
    }
    {
        std::lock_guard lock(startMutex);
        had = helpers.size() + 1;
        try {
            count = rounds(had);
        } catch (...) {
            count = 0; // the helpers end at once; the failure is thrown below
            first = std::current_exception();
        }
        between.emplace(static_cast<std::ptrdiff_t>(had));
        go = true;
    }
    started.notify_all();
    run(0);
    for (std::thread& t : helpers)
        t.join();
    if (first)
        std::rethrow_exception(first);
}

std::size_t usefulThreads(std::size_t most) {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, most);
}

} // namespace parlevo
