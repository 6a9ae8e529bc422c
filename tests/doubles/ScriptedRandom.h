#pragma once
#include "platform/Random.h"

#include <deque>

namespace parlevo {

/** For tests: hands out the queued numbers, then 0. Seeding does nothing. */
class ScriptedRandom : public Random {
public:
    void seed(std::uint64_t) override {}
    double next() override {
        ++draws;
        if (values.empty())
            return 0.0;
        double v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<double> values;
    int draws = 0;
};

} // namespace parlevo
