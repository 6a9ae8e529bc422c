#pragma once
#include <cstddef>
#include <functional>

namespace parlevo {

/**
 * Runs part(0) … part(parts - 1), each once, on up to `threads` threads (the calling one among
 * them) and returns when all have: the one way the program splits one piece of work over the
 * cores (a large text into chunks, a file's digest beside its decoding). Where no further
 * thread can be had the calling thread runs the rest. An exception thrown by a part (a
 * bad_alloc) is thrown again here, after every part running has returned; parts not yet begun
 * then do not run.
 */
void inParallel(std::size_t parts, const std::function<void(std::size_t part)>& part,
                std::size_t threads = 8);

/** The threads inParallel is worth giving this machine: its cores, at most `most`. */
std::size_t usefulThreads(std::size_t most = 8);

} // namespace parlevo
