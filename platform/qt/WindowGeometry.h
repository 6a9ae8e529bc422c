#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace parlevo {

/** Where a window stood and how big it was; the file keeps room for more keys. */
struct SavedGeometry {
    QRect frame; ///< position of the frame's top left, size of the inner area
    bool maximized = false;
};

/**
 * The log pane's state, kept in the same file and group as the window's place: the splitter
 * between the log view and the preview, and whether the user wants the preview shown, apart for
 * rooms whose logs are HTML and for the others (no value: the user has not chosen).
 */
struct PaneState {
    QByteArray splitter; ///< QSplitter::saveState(); empty when not known
    std::optional<bool> previewForHtml;
    std::optional<bool> previewForText;
    bool operator==(const PaneState&) const = default;
};

/** The name of the geometry file in the application directory. */
QString windowGeometryFile(const QString& applicationDirectory);

/**
 * The rectangle moved and shrunk as little as needed so that it lies on one of the screens'
 * available areas: on the screen it overlaps most, or the first screen when it overlaps none
 * (a monitor that is no longer there). With no screens it is returned as it is.
 */
QRect fitToScreens(const QRect& frame, const QList<QRect>& screens);

/** Reads the window's place from the file; false when the file is missing or unreadable. */
bool readWindowGeometry(const QString& file, SavedGeometry* out);
/** Writes the window's place; false when the file could not be written. */
bool writeWindowGeometry(const QString& file, const SavedGeometry& geometry);

/** Reads the pane's state; what the file lacks (or holds in a wrong form) stays unknown. */
PaneState readPaneState(const QString& file);
/** Writes what is known of the pane's state beside the window's place; false on failure. */
bool writePaneState(const QString& file, const PaneState& state);

/** Puts the window where the file says, fitted to the screens present; no file, no change. */
void restoreWindowGeometry(QWidget* window, const QString& applicationDirectory);
/** Saves the window's place (its normal place when it is maximized). */
void saveWindowGeometry(const QWidget* window, const QString& applicationDirectory);

} // namespace parlevo
