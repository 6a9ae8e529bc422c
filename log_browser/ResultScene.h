#pragma once
#include <QString>
#include <QStringView>

namespace parlevo {

/**
 * The scene around results of one day: whole lines of the day's text (as the day view holds
 * it, markup and all for an HTML day), from `before` lines above the first result's line to
 * `after` lines below the last one's, without the last line's end. What the day view selects
 * for the export's commands (a picture, a PDF, a rich copy) to take.
 */
struct ResultScene {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype firstLine = 0;
    qsizetype lastLine = 0;
};
ResultScene sceneOf(QStringView dayText, qsizetype firstLine, qsizetype lastLine, int before, int after);

/** Lines above and below the results a scene takes in. */
inline constexpr int kSceneLines = 2;

} // namespace parlevo
