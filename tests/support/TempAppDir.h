#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace parlevo::test {

/** A fresh, empty application directory that is removed when the test ends. */
class TempAppDir {
public:
    TempAppDir();
    /** The directory without a trailing "/". */
    QString path() const { return m_dir.path(); }
    /** The directory with a trailing "/", as AppDir holds it. */
    QString appDir() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& relative) const { return appDir() + relative; }

    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

/** The bytes of a fixture under tests/data. */
QByteArray fixture(const QString& name);

} // namespace parlevo::test
