#include "log_view/KeptMimeData.h"

#include <QStringEncoder>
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

namespace {

// The widget's copy: each line end and line separator an LF, a no-break space a space.
void toPlain(QString& piece) {
    for (QChar& c : piece) {
        switch (c.unicode()) {
        case 0x2029:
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
}

// Read in pieces of this many characters, so no copy of the whole display text is made beside the result.
constexpr qsizetype kPiece = 1 << 20;

} // namespace

QString KeptMimeData::plainText(const KeptText& text, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, text.displayLength());
    to = std::clamp<qsizetype>(to, from, text.displayLength());
    QString out = text.displayMid(from, to - from);
    toPlain(out);
    return out;
}

QByteArray KeptMimeData::plainUtf8(const KeptText& text, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, text.displayLength());
    to = std::clamp<qsizetype>(to, from, text.displayLength());
    QStringEncoder encoder(QStringEncoder::Utf8);
    // Room for the worst case; the pages past what is written are never touched.
    QByteArray out;
    out.resize(encoder.requiredSpace(to - from));
    char* at = out.data();
    for (qsizetype pos = from; pos < to; pos += kPiece) {
        QString piece = text.displayMid(pos, std::min(kPiece, to - pos));
        toPlain(piece);
        at = encoder.appendToBuffer(at, piece);
    }
    out.truncate(at - out.data());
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
    // A reader of bytes (another program, through the window system) gets them made from the
    // chunks in one pass; a reader of text, the text.
    if (type.id() == QMetaType::QString) {
        if (!m_madeText) {
            m_plain = plainText(m_text, m_from, m_to);
            m_madeText = true;
        }
        return m_plain;
    }
    if (!m_madeBytes) {
        m_bytes = m_madeText ? m_plain.toUtf8() : plainUtf8(m_text, m_from, m_to);
        m_madeBytes = true;
    }
    return m_bytes;
}

} // namespace parlevo
