#pragma once
#include "export/ExportControl.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace parlevo {

/**
 * The PDFs of an HTML log's pieces (the files named) as one, written to the file out, their
 * pages in order (qpdf: the pages and what they use copied as they are, so the text stays text
 * and the fonts stay embedded). 0, or the error (57 also when a piece is no PDF qpdf reads);
 * nothing is left at out then. Cancelled first: nothing written, 0.
 */
int joinPdfPieces(const std::vector<RenderedFile>& pieces, const QString& out, ExportControl& control);

/**
 * A PDF whose text gives back the characters a CP932 log holds: fonts that draw ～ (U+FF5E)
 * and 〜 (U+301C) with one glyph name it by the lower one, so a copy or a search of the PDF
 * found 〜 for ～, and likewise ¬ for ￢, ¢ for ￠, £ for ￡, — for ―. A CP932 log can hold only
 * the first of each pair, so the text layer's map gives those glyphs back as those. The PDF
 * as it was when it holds none of them, or is no PDF qpdf reads.
 */
QByteArray keepCp932Characters(const QByteArray& pdf);

/** The same on a text map (a ToUnicode CMap): false when nothing in it changed. */
bool keepCp932InTextMap(QByteArray& cmap);

} // namespace parlevo
