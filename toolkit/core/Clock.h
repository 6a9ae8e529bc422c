#pragma once
#include <QDateTime>

namespace parlevo {

/** Local date and time. */
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

/** A clock for tests: shows the time it was set to. */
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7))) : time(t) {}
    QDateTime now() const override { return time; }
    QDateTime time;
};

} // namespace parlevo
