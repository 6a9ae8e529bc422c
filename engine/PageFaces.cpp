/*
 * Picks the font families and sizes for HTML pages and puts them on an engine settings object,
 * reading the application and system fonts afresh at each call.
 */
#include "engine/PageFaces.h"

#include "platform/qt/UiFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWebEngineSettings>

namespace parlevo {

PageFaces pageFaces() {
    PageFaces faces;
    faces.standard = japaneseUiFont(QApplication::font()).family();
    faces.fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return faces;
}

void applyPageFaces(QWebEngineSettings* settings, const QString& standardFace) {
    const PageFaces faces = pageFaces();
    const QString standard = standardFace.isEmpty() ? faces.standard : standardFace;
    settings->setFontFamily(QWebEngineSettings::StandardFont, standard);
    // Sans-serif gets the standard face too, so text asking for that generic family matches text
    // that names no face.
    settings->setFontFamily(QWebEngineSettings::SansSerifFont, standard);
    settings->setFontFamily(QWebEngineSettings::FixedFont, faces.fixed);
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, faces.size);
    settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize, faces.fixedSize);
}

} // namespace parlevo
