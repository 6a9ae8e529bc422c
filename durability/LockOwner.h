#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace parlevo {

/** Who wrote a lock file, as QLockFile writes it: one field a line. */
struct LockOwner {
    qint64 pid = 0;
    QString appName;      // the executable's file name
    QString hostName;     // empty in locks that do not say
    QByteArray machineId; // empty in locks that do not say
    QByteArray bootId;    // empty in locks that do not say
};

/** The owner a lock file's bytes name; nothing when they are not a lock's (empty, cut short). */
std::optional<LockOwner> parseLockOwner(const QByteArray& bytes);

/** What can be told of a lock's owner from here. */
enum class OwnerState {
    Running,       // a process of that number and program runs on this computer
    OtherComputer, // written on another computer (a shared folder): whether it runs cannot be seen
    Gone,          // this computer's, and no such process runs (ended, killed, or before a restart)
};

OwnerState ownerState(const LockOwner& owner);

} // namespace parlevo
