/*
 * Answers requests for images and style sheets from one folder. load takes the mutex, looks in the
 * cache, and otherwise has localPath turn the address into a path under the base, reads that file
 * through FolderFiles and builds the answer by type. Refused requests are cached like served ones,
 * so a file added later is not seen for an address already asked for.
 */
#include "preview/PreviewResources.h"

#include "preview/FolderFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>
#include <QTextDocument>

namespace parlevo {

namespace {

QString canonicalBase(const QString& dir) {
    const QString c = QFileInfo(dir).canonicalFilePath();
    return c.endsWith(QLatin1Char('/')) && c.size() > 1 ? c.chopped(1) : c;
}

} // namespace

PreviewResources::PreviewResources(QString baseDirectory, qint64 maxBytes)
    : m_base(canonicalBase(baseDirectory)), m_maxBytes(maxBytes) {}

QImage PreviewResources::placeholder() {
    static const QImage image = [] {
        QImage im(16, 16, QImage::Format_ARGB32_Premultiplied);
        im.fill(Qt::transparent);
        QPainter p(&im);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(QColor(0xee, 0xee, 0xee));
        // With a one-pixel pen this outline covers pixels 1 to 14, which leaves a transparent
        // border of one pixel in the 16 by 16 picture.
        p.drawRect(1, 1, 13, 13);
        p.setPen(QColor(0xc0, 0x40, 0x40));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
        return im;
    }();
    return image;
}

QString PreviewResources::localPath(const QUrl& url) const {
    if (m_base.isEmpty())
        return {};
    QString path;
    if (url.isRelative() && url.host().isEmpty())
        path = QDir(m_base).absoluteFilePath(url.path());
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return {}; // http, https, ftp, data and the rest: never fetched
    // Symbolic links and ".." resolved before the check, so neither leads out of the folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The slash after the base keeps out siblings that share its first letters: with base /logs,
    // /logs2/a.png fails the test. A path that does not exist has an empty canonical form and is
    // refused too.
    if (canonical.isEmpty() || !canonical.startsWith(m_base + QLatin1Char('/')))
        return {};
    return canonical;
}

bool PreviewResources::readRegularFile(const QString& path, QByteArray* bytes) const {
    return FolderFiles(m_base, m_maxBytes).read(QDir(m_base).relativeFilePath(path), bytes);
}

QVariant PreviewResources::load(int type, const QUrl& url) {
    const QString key = QString::number(type) + QLatin1Char(' ') + url.toString();
    QMutexLocker lock(&m_mutex);
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;
    QByteArray bytes;
    const QString path = localPath(url);
    const bool served = !path.isEmpty() && readRegularFile(path, &bytes);
    QVariant answer;
    if (type == QTextDocument::ImageResource) {
        QImage image;
        if (served)
            image.loadFromData(bytes);
        // The image is null both when nothing was served and when the bytes do not decode as a
        // picture.
        answer = image.isNull() ? placeholder() : image;
    } else if (type == QTextDocument::StyleSheetResource) {
        answer = served ? QString::fromUtf8(bytes) : QString();
    } else {
        answer = QString(); // no frames or other pages are pulled in
    }
    m_cache.insert(key, answer);
    return answer;
}

} // namespace parlevo
