#include "storage/InstanceLock.h"

#include <QLockFile>

namespace parlevo {

QString InstanceLock::lockPath(const QString& appDir) {
    return appDir + QStringLiteral("parlevo.lock");
}

InstanceLock::InstanceLock(const QString& appDir) : m_lock(std::make_unique<QLockFile>(lockPath(appDir))) {
    // No age limit: a copy that has run for hours still owns its directory. A lock whose
    // process is gone is still recognised and taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        m_state = State::Held;
    else if (m_lock->error() == QLockFile::LockFailedError)
        m_state = State::InUse;
    else
        m_state = State::Unavailable;
}

InstanceLock::~InstanceLock() = default; // QLockFile removes the file it holds

} // namespace parlevo
