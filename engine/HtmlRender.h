#pragma once
#include "export/HtmlRenderer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWebEngineView;

namespace parlevo {

class LockedPage;
class LockedProfile;

/**
 * An HTML log rendered by the preview's engine under the preview's rules (its locked profile and
 * page: nothing from the network, no scripts, pictures and style sheets only from under the log
 * folder), in the preview's faces (engine/PageFaces). A long log is rendered a piece at a time
 * (whole lines, at most the request's pieceUnits), each piece a document of its own that starts
 * with the head (the day's first lines, which may open a table the posts are rows of) with
 * everything but the structure it opens taken away again: the lines render inside it, and the
 * header shows once. Each piece is written into the page in parts, as a browser reads a file.
 * A PDF is the engine's print of each piece (the job joins them); a PNG is each piece at the
 * chosen CSS width drawn at twice the CSS pixel, captured a screenful at a time and stitched,
 * split at gaps between lines where it is taller than the request allows, each part encoded
 * and written (staged) off the window's thread as soon as it is captured. Runs on the window's
 * thread, between its events; done gets the PDF's pieces, or for a picture nothing (its parts
 * staged), or nothing and how it stopped.
 *
 * Made with new and ended with dispose(), never deleted: the engine's objects go one at a time
 * (the view, then the page, then its profile, each once the one before is gone, never from
 * inside their own signals), and the render itself goes last, so every answer the engine still
 * gives on the way (a script's result handed over empty as its page goes) finds it alive.
 */
class HtmlRender : public QObject, public HtmlRenderer {
    Q_OBJECT
public:
    HtmlRender(const ExportRequest& request, ExportControl& control, StagedParts& parts, Done done);

    void start() override;
    /**
     * Stops, drops done (it is not called after this) and ends the render and its engine objects
     * in order, after the current event. The request and control may go at once.
     */
    void dispose() override;

private:
    /** Runs a script in the page's own world; answer gets its result. */
    void run(const QString& script, const std::function<void(const QVariant&)>& answer);
    /** Opens the next piece's document, with the head, and feeds it. */
    void startPiece();
    void feed(qsizetype from);
    /** The piece is done: the next, or the end. */
    void nextPiece();
    /** The export's progress: within the current piece, done of its share (0 to 1). */
    void setProgress(double withinPiece);
    void waitForPictures();
    void printPdf();
    void measure();
    /** Where the parts end, from the page's height and the extents of what it draws. */
    void cutIntoParts(const QVariantMap& measured);
    void captureNext();
    void grabSettled(int tries, const QImage& previous);
    void takeTile(const QImage& tile);
    /** Adopts the parts encoded and written so far, in order; wait: until all are. */
    void takeEncoded(bool wait);
    /** Goes on once at most kMaxEncodingAtOnce parts are still being encoded (then). */
    void whenEncodingRoom(const std::function<void()>& then);
    void finish(std::optional<std::vector<RenderedFile>> pieces, ExportOutcome stopped = {});
    void fail(int error);
    bool stopIfCancelled();
    /** The next step of dispose(): whatever of the view, the page, the profile is left, else the render. */
    void releaseNext();
    ~HtmlRender() override;

    const ExportRequest& m_request;
    ExportControl& m_control;
    StagedParts& m_parts;
    Done m_done;
    LockedProfile* m_profile = nullptr;
    LockedPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    QTimer* m_timer = nullptr;
    bool m_finished = false;
    /** The log page has loaded: a later failed load is a navigation the page refused. */
    bool m_loaded = false;
    /** Answers the engine still owes the page (scripts' results, the PDF). */
    int m_awaited = 0;
    int m_waitedTurns = 0;

    qsizetype m_pieceFrom = 0;
    qsizetype m_pieceEnd = 0;
    int m_pieceCount = 0;
    std::vector<RenderedFile> m_pdfPieces;

    // Capturing a picture, in CSS pixels
    qreal m_pageHeight = 0;
    std::vector<qreal> m_cuts; ///< where each part ends
    size_t m_part = 0;
    qreal m_partTop = 0;
    qreal m_y = 0; ///< the next row to capture
    qreal m_scrolledTo = 0;
    struct Tile {
        int top; ///< in the part, in pixels
        QImage image;
    };
    std::vector<Tile> m_tiles; ///< what is captured of the part so far
    /** The parts being encoded and written off the window's thread: the hidden file, or an error. */
    std::deque<std::future<std::pair<QString, int>>> m_encoding;
    /** Set by dispose(): a part written after it is taken back by its own task. */
    std::shared_ptr<std::atomic<bool>> m_abandoned = std::make_shared<std::atomic<bool>>(false);
};

} // namespace parlevo
