#pragma once
#include "export/ExportControl.h"
#include "export/ExportRequest.h"
#include "export/StagedParts.h"

#include <optional>
#include <vector>

namespace parlevo {

/** The space around the text of a picture, in CSS pixels, and of a PDF page, in millimetres. */
constexpr int kPictureMargin = 16;
constexpr int kPageMarginMm = 15;

/**
 * A plain-text log as the log view shows it: its lines (each line end a break, U+2028 too),
 * wrapped at the width, in the request's font, dark on white whatever the desktop's colours.
 * A PNG is drawn at kPictureScale times its CSS width, and split at line boundaries into
 * several files when taller than the request allows; a PDF keeps the text as text, pages broken
 * between lines (a line that fits on a page is kept on one). Runs on any thread; reports its
 * progress to control and stops early, giving nothing, when cancelled. No lines (or only white
 * space): no files.
 */
/**
 * The font, or the first Japanese face of its size that gives its characters back from a PDF:
 * Qt and the engine name each glyph by the lowest character the font maps to it, and faces that
 * draw the Kangxi radicals with the ideographs' glyphs (Noto Sans CJK) then give "⼼" for 心 to
 * copy and search.
 */
QFont pdfFont(const QFont& font);

/**
 * Renders a plain-text log: a PDF into pdf, picture parts into parts as they are made. Returns
 * how it stopped early (cancelled, no lines, too many parts unasked, a part that could not be
 * written), else an empty outcome.
 */
ExportOutcome renderPlainText(const ExportRequest& request, ExportControl& control, StagedParts& parts,
                              std::vector<RenderedFile>* pdf);

} // namespace parlevo
