#pragma once
#include <QFont>
#include <QString>

class QMimeData;

namespace parlevo {

/**
 * The clipboard's content for lines of the log (as the log keeps them): as plain text, one line
 * a line, and as HTML a blog editor or word processor pastes formatted: an HTML log's lines as
 * they are (their markup renders as in the preview) inside what head (the day's lines before
 * them, ExportRequest's sceneHead) leaves open, so rows stay rows of their table; plain text in
 * the log view's font with its line breaks.
 */
QMimeData* richCopyData(const QString& lines, bool html, const QFont& font, const QString& head = {});

/** What an HTML head leaves open where it ends: its style sheets and those start tags, and the end tags. */
struct OpenStructure {
    QString open;
    QString close;
};
OpenStructure openStructure(const QString& head);

} // namespace parlevo
