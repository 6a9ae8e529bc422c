#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace parlevo {

/** What this computer's /proc tells of a process number, as far as this user may read it. */
struct ProcessFacts {
    bool exists = false; // something of that number runs or waits to be reaped (another user's too)
    char state = 0;      // the state letter of /proc/PID/stat ('Z' a zombie); 0 when unreadable
    bool ending = false; // it has begun to exit (killed, or past its main) and only tidies up
    QByteArray comm;     // its name as the kernel keeps it (15 bytes at most); empty when unreadable
    QString program; // the file name of its executable; empty when unreadable (another user's, a zombie's)
};

/** Reads /proc for pid (kill(pid, 0), stat, comm, exe). */
ProcessFacts readProcessFacts(qint64 pid);

/** The reader the lock's checks go through; tests give one of their own. */
using ProcessReader = std::function<ProcessFacts(qint64 pid)>;

/** The name the kernel keeps for a program of that file name: its first 15 bytes. */
QByteArray kernelProgramName(const QString& fileName);

} // namespace parlevo
