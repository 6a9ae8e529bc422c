#pragma once
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace parlevo {

/**
 * What the preview may load for a document: images and style sheets named by a relative path
 * or a file: address, served only when they are regular files under the base directory (the
 * log folder) and no larger than a cap. Everything else (remote addresses, files elsewhere,
 * devices, FIFOs, directories, unreadable or oversized files) gets a placeholder picture or an
 * empty style sheet, so nothing ever waits on the network or on a device. Answers are cached
 * per address: the text engine asks for a missing image several times. Safe to call from the
 * thread that builds a document while the window's thread draws another.
 */
class PreviewResources {
public:
    explicit PreviewResources(QString baseDirectory, qint64 maxBytes = 8 * 1024 * 1024);

    /** The answer for QTextDocument::loadResource (type is a QTextDocument::ResourceType). */
    QVariant load(int type, const QUrl& url);

    /** The picture shown for an image that is not served. */
    static QImage placeholder();

    const QString& baseDirectory() const { return m_base; }

private:
    /** The local path the address names under the base directory, or empty. */
    QString localPath(const QUrl& url) const;
    /** The bytes of a regular file no larger than the cap; false when it is not one. */
    bool readRegularFile(const QString& path, QByteArray* bytes) const;

    const QString m_base; // canonical, without a trailing slash
    const qint64 m_maxBytes;
    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_cache; // key: type and address
};

} // namespace parlevo
