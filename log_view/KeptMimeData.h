#pragma once
#include <QMimeData>
#include <QString>

#include "log_view/KeptText.h"

namespace parlevo {

/**
 * A span of the log view's text on the clipboard, made into plain text only when a reader asks
 * for it, and then once: a copy of the whole of a large log costs nothing until it is pasted, and
 * the text read is that of the moment of the copy (the kept text's chunks are shared, never changed).
 * Another program reading it through the window system asks for bytes: they are encoded from the
 * chunks in one pass, with no copy of the whole text as a string beside them.
 *
 * The text is the one the widget's own copy gives: each line end one LF, a line separator an LF,
 * a no-break space a space.
 */
class KeptMimeData : public QMimeData {
    Q_OBJECT
public:
    /** Display positions [from, to) of `text`. */
    KeptMimeData(KeptText text, qsizetype from, qsizetype to);

    /** The plain text of display positions [from, to) of `text`, as the widget's copy makes it. */
    static QString plainText(const KeptText& text, qsizetype from, qsizetype to);
    /** The same in UTF-8, made from the chunks a piece at a time. */
    static QByteArray plainUtf8(const KeptText& text, qsizetype from, qsizetype to);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    KeptText m_text;
    qsizetype m_from;
    qsizetype m_to;
    mutable QString m_plain;
    mutable QByteArray m_bytes;
    mutable bool m_madeText = false;
    mutable bool m_madeBytes = false;
};

} // namespace parlevo
