#pragma once
#include <QFont>
#include <QPageSize>
#include <QString>
#include <optional>

#include "log_view/KeptText.h"

namespace parlevo {

enum class ExportFormat { Png, Pdf };

/** The width of a picture, in CSS pixels: what the user may choose, and the default. */
constexpr int kMinPictureWidth = 360;
constexpr int kMaxPictureWidth = 1600;
constexpr int kDefaultPictureWidth = 600;
/** Pictures are drawn at twice the CSS pixel, as phones show them. */
constexpr int kPictureScale = 2;
/**
 * The tallest picture one PNG file gets, in pixels: the largest texture most graphics cards and
 * browsers show whole. A taller one is split at line boundaries.
 */
constexpr int kMaxPictureHeight = 16384;
/** A picture export that would make more files than this asks first (the menu) or is refused (the command
 * line). */
constexpr int kMaxPartsUnasked = 20;
/**
 * An HTML log is rendered in pieces of at most this many characters (whole lines), each its own
 * page in the engine: the engine lays a long log out in a time that grows faster than its size
 * and runs out of memory on tens of megabytes, while the preview never holds more than about this.
 */
constexpr qsizetype kPieceUnits = 256 * 1024;
/** How much of the day's start may open the structure (a table, a font) its posts go into. */
constexpr qsizetype kHeadUnits = 16 * 1024;

/** What one export makes: everything the rendering needs, copied, so it may run on another thread. */
struct ExportRequest {
    ExportFormat format = ExportFormat::Png;
    /** The file to write; a split picture goes to path's name with -1, -2, ... before ".png". */
    QString path;
    /** The lines to export, as the log keeps them (its line ends)... */
    QString text;
    /**
     * ...or, when set, the span [keptBegin, keptEnd) of the log view's text as it stood: taking
     * the snapshot costs the window's thread next to nothing, reading it is left to the export.
     */
    std::optional<KeptText> kept;
    qsizetype keptBegin = 0;
    qsizetype keptEnd = 0;
    /** Rendered as the preview renders an HTML log, else as the log view shows plain text. */
    bool html = false;
    /**
     * An HTML log's first lines before the exported ones that open what its posts go into (a
     * room's header opening a table whose rows they are): written before each piece, then
     * all of it but that structure taken away again, so the lines render inside it and the
     * header shows once (sceneHead).
     */
    QString head;
    /** Where the text starts in what is exported: past its start, its own first lines add to no head. */
    qsizetype textStartsAt = 0;
    /** The length of all that is exported when the text is its first piece (0: the text's own). */
    qsizetype exportLength = 0;
    qsizetype pieceUnits = kPieceUnits;
    /** The folder an HTML log's relative images come from (the log folder). */
    QString baseDirectory;
    /** The log view's font and size. */
    QFont font;
    int pictureWidth = kDefaultPictureWidth;
    int maxPictureHeight = kMaxPictureHeight;
    /** More picture files than maxParts are made only when allowed, else the export stops first. */
    int maxParts = kMaxPartsUnasked;
    bool manyPartsAllowed = false;
    QPageSize pageSize = QPageSize(QPageSize::A4);
};

/** The request's text: its length, a span of it, all of it (one pass), whether it holds only white space. */
qsizetype textLength(const ExportRequest& request);
QString textMid(const ExportRequest& request, qsizetype from, qsizetype count);
QString wholeText(const ExportRequest& request);
bool textIsBlank(const ExportRequest& request);

/**
 * The head of a scene starting at `begin` of a day: the whole lines of the day's start before
 * it, at most kHeadUnits of them (none when the first line is longer). dayStart: the day's
 * text from its start, at least min(begin, kHeadUnits + 1) of it.
 */
QString sceneHead(QStringView dayStart, qsizetype begin);
/** The end of the next piece of an HTML log from `from`: the last line start within units, else the end of
 * the line. */
qsizetype pieceEndFrom(const ExportRequest& request, qsizetype from);

/** The format an output file's name asks for (".png" or ".pdf", any case); false for any other. */
bool formatOfPath(const QString& path, ExportFormat* format);
/** A log whose extension is htm or html renders as HTML. */
bool isHtmlLogPath(const QString& path);
/** A4, or Letter where the locale measures in inches (the United States and a few others). */
QPageSize pageSizeForLocale(const QLocale& locale);
/** The path of part `index` (from 1) of a picture split into several files. */
QString partPath(const QString& path, int index);
/** The lines of a kept text as the log view shows them, without the empty lines at its end. */
QStringList shownLines(const QString& kept);

} // namespace parlevo
