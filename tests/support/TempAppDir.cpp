/*
 * Gives a test its own directory on disk, which the constructor insists on having. The write, read
 * and exists methods take names relative to it and resolve them through file(). Failed setup
 * throws, while read answers an unopenable file with empty bytes.
 */
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace parlevo::test {

TempAppDir::TempAppDir() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary directory");
}

void TempAppDir::write(const QString& relative, const QByteArray& bytes) const {
    QString p = file(relative);
    // Opening a file for writing doesn't create its directories, so "data/a.txt" needs data/ made
    // first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempAppDir::read(const QString& relative) const {
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempAppDir::exists(const QString& relative) const {
    return QFileInfo::exists(file(relative));
}

QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(PARLEVO_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture");
    return f.readAll();
}

} // namespace parlevo::test
