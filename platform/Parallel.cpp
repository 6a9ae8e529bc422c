#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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

std::size_t usefulThreads(std::size_t most) {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, most);
}

} // namespace parlevo
