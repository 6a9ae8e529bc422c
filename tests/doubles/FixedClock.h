#pragma once
#include "platform/Clock.h"

namespace parlevo {

/** A clock for tests: shows the time it was set to. */
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7))) : time(t) {}
    QDateTime now() const override { return time; }
    QDateTime time;
};

} // namespace parlevo
