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

/**
 * Runs step(thread, threads, round) on up to `threads` threads at once (the calling one is
 * thread 0), round after round: no thread begins a round before every thread has ended the one
 * before. `threads` tells each step how many threads there are, fewer than asked where no
 * more could be started; rounds(threads) says how many rounds there are, asked once, before the
 * first. An exception thrown by a step is thrown again here once every thread has stopped; the
 * steps after it do not run, but every thread still passes every round, so none waits forever.
 */
void inLockstep(std::size_t threads, const std::function<std::size_t(std::size_t threads)>& rounds,
                const std::function<void(std::size_t thread, std::size_t threads, std::size_t round)>& step);

/** The threads inParallel is worth giving this machine: its cores, at most `most`. */
std::size_t usefulThreads(std::size_t most = 8);

} // namespace parlevo
