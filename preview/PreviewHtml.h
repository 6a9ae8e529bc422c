#pragma once
#include <QString>
#include <QStringView>
#include <QTextDocument>
#include <memory>
#include <vector>

namespace parlevo {

class PreviewResources;

/** A document whose images and style sheets come only from PreviewResources. */
class PreviewDocument : public QTextDocument {
public:
    explicit PreviewDocument(std::shared_ptr<PreviewResources> resources, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::shared_ptr<PreviewResources> m_resources;
};

/**
 * The HTML of one log line as a block of its own: the line's markup inside a <div>, without a
 * <br> at its end (the block ends the line already); empty for a line of only white space,
 * which a browser does not show either. A line whose tables nest too deep for the engine to
 * lay out in time gives its words alone.
 */
QString lineHtml(QStringView line);

/**
 * Where each log line starts in the text and in the document. Lines end at CR LF, a lone CR or
 * a lone LF; the text after the last line end is one more line (maybe empty).
 */
struct PreviewLines {
    std::vector<qsizetype> start;
    /** The first block of each line's rendering, or -1 when not known. */
    std::vector<int> firstBlock;
    /** Blocks that hold rendered lines (0 while the document shows nothing). */
    int blocksUsed = 0;
};

/** The starts of the lines of text from `from` (itself a line start) on. */
std::vector<qsizetype> lineStarts(QStringView text, qsizetype from);

/**
 * Renders the lines of text from line index `first` on at the end of doc, one at a time. `text`
 * may be the end of the log alone: it starts at index `base` of the log, and `starts` are
 * indices of `text` (lines records them as indices of the log).
 */
void appendLines(QTextDocument* doc, QStringView text, const std::vector<qsizetype>& starts, size_t first,
                 PreviewLines& lines, qsizetype base = 0);

/**
 * A whole document for text: all but the last `tailUnits` in one HTML parse, the rest line by
 * line, so the lines near the end (the ones a post or an undo changes) have known blocks.
 */
void renderWhole(PreviewDocument* doc, QStringView text, qsizetype tailUnits, PreviewLines& lines);

} // namespace parlevo
