#pragma once
#include "export/ExportRequest.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace parlevo {

class Clock;
class Dialogs;
class LogView;

/** What the chat window's export commands work on. */
struct ExportContext {
    QWidget* window;
    LogView& view;
    Dialogs& dialogs;
    const Clock& clock;
    QString applicationDirectory;
    QString logDir;  ///< with its trailing "/"
    QString logDate; ///< today's log's name without its extension ("20261222")
    bool html;       ///< the room's log is HTML
    QString newLine;
};

/** The name proposed: today's log's name, with the time when only a selection is exported. */
QString proposedExportName(const QString& logDate, bool selection, const QTime& now, ExportFormat format);

/**
 * "画像として書き出す…" / "PDFとして書き出す…": the log's selected lines (whole lines), or all of
 * it with no selection, to a file the user names; asks before replacing one (No, the default,
 * brings the chooser back with that name), asks before a picture of more than kMaxPartsUnasked
 * files, says what went wrong, where the file went, and that a tall picture was split. An
 * HTML room's selected lines render inside what the day's head opens (sceneHead).
 */
void exportFromWindow(ExportFormat format, const ExportContext& context);

/**
 * "選択範囲をコピー（書式付き）": the selected lines on the clipboard as HTML (inside the structure
 * the day's head opens) and as plain text.
 */
void copySelectionRich(const ExportContext& context);

/**
 * The export commands on a window's own keys, as the chat window has them in its menu
 * (Ctrl+Shift+E a picture, Ctrl+Shift+R a PDF, Ctrl+Shift+C rich copy), for a window that shows
 * a day of its own (the past days' window): context gives the day shown and its view at the
 * moment of the key (its selected lines, e.g. a found result's, are the scene), nothing while
 * no day is shown.
 */
void addExportKeys(QWidget* window, std::function<std::optional<ExportContext>()> context);

} // namespace parlevo
