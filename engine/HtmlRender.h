#pragma once
#include "export/HtmlRenderer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <future>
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
 * folder). The log is written into the page in pieces, as a browser reads a file. A PDF is the
 * engine's print of the page; a PNG is the page at the chosen CSS width drawn at twice the CSS
 * pixel, captured a screenful at a time and stitched, split at gaps between lines where it is
 * taller than the request allows. Runs on the window's thread, between its events; done gets
 * the files, or nothing when cancelled or the engine failed (error then says why).
 *
 * Made with new and ended with dispose(), never deleted: the engine's objects go one at a time
 * (the view, then the page, then its profile, each once the one before is gone, never from
 * inside their own signals), and the render itself goes last, so every answer the engine still
 * gives on the way (a script's result handed over empty as its page goes) finds it alive.
 */
class HtmlRender : public QObject, public HtmlRenderer {
    Q_OBJECT
public:
    HtmlRender(const ExportRequest& request, ExportControl& control, Done done);

    void start() override;
    /**
     * Stops, drops done (it is not called after this) and ends the render and its engine objects
     * in order, after the current event. The request and control may go at once.
     */
    void dispose() override;

private:
    /** Runs a script in the page's own world; answer gets its result. */
    void run(const QString& script, const std::function<void(const QVariant&)>& answer);
    void feed(qsizetype from);
    void waitForPictures();
    void printPdf();
    void measure();
    /** Where the parts end, from the page's height and the extents of what it draws. */
    void cutIntoParts(const QVariantMap& measured);
    void captureNext();
    void grabSettled(int tries, const QImage& previous);
    void takeTile(const QImage& tile);
    /** Hands over the parts once the last one is encoded. */
    void finishEncoding();
    void finish(std::optional<std::vector<RenderedFile>> files, int error = 0);
    bool stopIfCancelled();
    /** The next step of dispose(): whatever of the view, the page, the profile is left, else the render. */
    void releaseNext();
    ~HtmlRender() override;

    const ExportRequest& m_request;
    ExportControl& m_control;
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
    std::vector<Tile> m_tiles;                    ///< what is captured of the part so far
    std::vector<std::future<QByteArray>> m_parts; ///< the parts' PNG bytes, encoded off the window's thread
};

} // namespace parlevo
