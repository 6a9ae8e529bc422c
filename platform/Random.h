/*
 * Draws doubles from a 64-bit Mersenne Twister behind a replaceable interface; equal seeds give
 * equal sequences.
 */
#pragma once
#include <cstdint>
#include <random>

namespace parlevo {

/** Uniform pseudo-random numbers in [0, 1). */
class Random {
public:
    virtual ~Random() = default;
    virtual void seed(std::uint64_t value) = 0;
    virtual double next() = 0;
};

class MtRandom : public Random {
public:
    void seed(std::uint64_t value) override { engine.seed(value); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); }

private:
    // Default-constructed, so without a seed() call each run draws the same numbers.
    std::mt19937_64 engine;
};

} // namespace parlevo
