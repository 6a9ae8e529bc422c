#include "log_view/KeptMimeData.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace parlevo {

namespace {
const QString kPlain = QStringLiteral("text/plain");
const QString kPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");
} // namespace

KeptMimeData::KeptMimeData(KeptText text, qsizetype from, qsizetype to)
    : m_text(std::move(text)), m_from(from), m_to(to) {}

QString KeptMimeData::plainText(const KeptText& text, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, text.displayLength());
    to = std::clamp<qsizetype>(to, from, text.displayLength());
    QString out = text.displayMid(from, to - from);
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x2029: // a line end
        case 0x2028:
        case 0xFDD0:
        case 0xFDD1:
            c = QLatin1Char('\n');
            break;
        case 0x00A0:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return out;
}

QStringList KeptMimeData::formats() const {
    return {kPlain, kPlainUtf8};
}

bool KeptMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kPlain || mimeType == kPlainUtf8 || QMimeData::hasFormat(mimeType);
}

QVariant KeptMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kPlain && mimeType != kPlainUtf8)
        return QMimeData::retrieveData(mimeType, type);
    if (!m_made) {
        m_plain = plainText(m_text, m_from, m_to);
        m_made = true;
        m_text = KeptText(); // the chunks are no longer needed
    }
    if (type.id() != QMetaType::QString)
        return m_plain.toUtf8();
    return m_plain;
}

} // namespace parlevo
