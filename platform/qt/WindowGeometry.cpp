/*
 * Keeps a window's place and a pane layout in an INI file. Saving takes the un-maximized rectangle
 * from the widget; restoring reads it, fits it to the screens now attached, then moves and resizes
 * the window. Pane values share the group but have keys of their own, so writing one kind leaves
 * the other alone. Missing or unusable values come back as false or unset.
 */
#include "platform/qt/WindowGeometry.h"

#include "platform/AppDirectory.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace parlevo {

namespace {

const QString kGroup = QStringLiteral("Form1");

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

} // namespace

QString windowGeometryFile(const QString& applicationDirectory) {
    return withTrailingSlash(applicationDirectory) + QStringLiteral("window.ini");
}

QRect fitToScreens(const QRect& frame, const QList<QRect>& screens) {
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    QRect best = screens.front();
    qint64 most = 0;
    for (const QRect& s : screens) {
        // Strictly greater, so of two screens with equal overlap the earlier one wins.
        if (const qint64 o = overlap(frame, s); o > most) {
            most = o;
            best = s;
        }
    }
    // Shrinking comes first: it keeps the upper bound of each clamp below from falling under its
    // lower bound, which std::clamp requires.
    QRect r = frame;
    r.setWidth(std::min(r.width(), best.width()));
    r.setHeight(std::min(r.height(), best.height()));
    // No screen shows any of it, as after a monitor is unplugged: it goes to the first screen's
    // corner.
    if (most == 0) {
        r.moveTopLeft(best.topLeft());
        return r;
    }
    // QRect::right() is left + width - 1, hence the + 1. On a screen 1920 wide starting at 0, an
    // 800 wide frame at 1500 moves to 1919 - 800 + 1 = 1120.
    r.moveLeft(std::clamp(r.left(), best.left(), best.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), best.top(), best.bottom() - r.height() + 1));
    return r;
}

bool readWindowGeometry(const QString& file, SavedGeometry* out) {
    if (!QFileInfo(file).isFile())
        return false;
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return false;
    s.beginGroup(kGroup);
    bool ok[4] = {};
    const int x = s.value(QStringLiteral("x")).toInt(&ok[0]);
    const int y = s.value(QStringLiteral("y")).toInt(&ok[1]);
    const int w = s.value(QStringLiteral("width")).toInt(&ok[2]);
    const int h = s.value(QStringLiteral("height")).toInt(&ok[3]);
    // A missing or non-numeric key clears its ok flag, so a partial entry is refused whole and out
    // stays untouched.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || w <= 0 || h <= 0)
        return false;
    out->frame = QRect(x, y, w, h);
    out->maximized = s.value(QStringLiteral("maximized")).toBool();
    return true;
}

bool writeWindowGeometry(const QString& file, const SavedGeometry& g) {
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(kGroup);
    s.setValue(QStringLiteral("x"), g.frame.x());
    s.setValue(QStringLiteral("y"), g.frame.y());
    s.setValue(QStringLiteral("width"), g.frame.width());
    s.setValue(QStringLiteral("height"), g.frame.height());
    s.setValue(QStringLiteral("maximized"), g.maximized);
    s.endGroup();
    // A failed write shows in status() only once the values have been flushed.
    s.sync();
    return s.status() == QSettings::NoError;
}

namespace {

const QString kSplitter = QStringLiteral("previewSplitter");
const QString kForHtml = QStringLiteral("previewForHtml");
const QString kForText = QStringLiteral("previewForText");

// toBool() would turn a missing key into false; comparing the text keeps "never chosen" apart from
// "chosen false".
std::optional<bool> readChoice(const QSettings& s, const QString& key) {
    const QString v = s.value(key).toString();
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

PaneState readPaneState(const QString& file) {
    PaneState state;
    if (!QFileInfo(file).isFile())
        return state;
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return state;
    s.beginGroup(kGroup);
    const QVariant splitter = s.value(kSplitter);
    if (splitter.typeId() == QMetaType::QByteArray)
        state.splitter = splitter.toByteArray();
    state.previewForHtml = readChoice(s, kForHtml);
    state.previewForText = readChoice(s, kForText);
    return state;
}

bool writePaneState(const QString& file, const PaneState& state) {
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(kGroup);
    // An unset field is skipped, not erased: a value stored earlier under its key remains.
    if (!state.splitter.isEmpty())
        s.setValue(kSplitter, state.splitter);
    if (state.previewForHtml)
        s.setValue(kForHtml, *state.previewForHtml);
    if (state.previewForText)
        s.setValue(kForText, *state.previewForText);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

void restoreWindowGeometry(QWidget* window, const QString& applicationDirectory) {
    SavedGeometry g;
    if (!readWindowGeometry(windowGeometryFile(applicationDirectory), &g))
        return;
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QRect r = fitToScreens(g.frame, screens);
    window->move(r.topLeft());
    window->resize(r.size());
    if (g.maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void saveWindowGeometry(const QWidget* window, const QString& applicationDirectory) {
    SavedGeometry g;
    g.maximized = window->isMaximized();
    // The normal place, so that un-maximizing after the next start gives the user's size back.
    const QRect normal = g.maximized ? window->normalGeometry() : window->geometry();
    // pos() includes the title bar and geometry() does not, and move() on restoring expects the
    // former. With a 30 pixel bar, saving the top of geometry() would lower the window by 30 at
    // each start.
    const QPoint framePos = g.maximized ? normal.topLeft() : window->pos();
    g.frame = QRect(framePos, normal.size());
    // A lost window place is no loss of the user's work: nothing to tell on failure.
    writeWindowGeometry(windowGeometryFile(applicationDirectory), g);
}

} // namespace parlevo
