/*
 * Reads and writes the picture width in the settings file that also holds the window geometry,
 * passing stored and typed values through the same check so that an out-of-range entry falls back
 * to the default.
 */
#include "export/PictureWidth.h"

#include "export/ExportRequest.h"
#include "platform/qt/WindowGeometry.h"

#include <QFileInfo>
#include <QSettings>

namespace parlevo {

namespace {
const QString kKey = QStringLiteral("Export/pictureWidth");
}

int rememberedPictureWidth(const QString& applicationDirectory) {
    const QString file = windowGeometryFile(applicationDirectory);
    if (!QFileInfo(file).isFile())
        return kDefaultPictureWidth;
    const QSettings s(file, QSettings::IniFormat);
    const int width = pictureWidthFrom(s.value(kKey).toString());
    return width ? width : kDefaultPictureWidth;
}

bool rememberPictureWidth(const QString& applicationDirectory, int width) {
    QSettings s(windowGeometryFile(applicationDirectory), QSettings::IniFormat);
    s.setValue(kKey, width);
    // Writes now rather than in the destructor, so the status below covers the write.
    s.sync();
    return s.status() == QSettings::NoError;
}

int pictureWidthFrom(const QString& typed) {
    QString digits;
    for (const QChar c : typed.trimmed()) {
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) // full-width digits, as an input method types them
            digits += QChar(u'0' + (c.unicode() - 0xFF10));
        else
            digits += c;
    }
    bool ok = false;
    const int width = digits.toInt(&ok);
    // Zero lies outside the range, so it can stand for unparsable, empty and out-of-range answers
    // alike.
    return ok && width >= kMinPictureWidth && width <= kMaxPictureWidth ? width : 0;
}

} // namespace parlevo
