#pragma once
#include <QString>

class QWebEngineSettings;

namespace parlevo {

/**
 * The faces and sizes an HTML log is shown in: the same in the preview and in its export, so a
 * picture or a PDF looks as the preview does. Text without a face of its own is in the
 * interface's Japanese face (the log view's), at the engine's usual 16 CSS pixels; fixed-width
 * text in the system's monospace face at 13.
 */
struct PageFaces {
    QString standard;
    QString fixed;
    int size = 16;
    int fixedSize = 13;
};
PageFaces pageFaces();

/** Sets the faces on a page's settings; a PDF may name its own standard face (export/TextRender.h's pdfFont).
 */
void applyPageFaces(QWebEngineSettings* settings, const QString& standardFace = {});

} // namespace parlevo
