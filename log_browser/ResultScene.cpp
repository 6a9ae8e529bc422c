/*
 * Turns a range of result lines into one span of whole lines, walking the text once from the first
 * line wanted to the last, or to the text's end.
 */
#include "log_browser/ResultScene.h"

#include "search/DayText.h"
#include "search/SearchFold.h"

#include <algorithm>

namespace parlevo {

ResultScene sceneOf(QStringView dayText, qsizetype firstLine, qsizetype lastLine, int before, int after) {
    if (lastLine < firstLine)
        std::swap(firstLine, lastLine);
    ResultScene scene;
    scene.firstLine = std::max<qsizetype>(0, firstLine - before);
    scene.start = lineStartOf(dayText, scene.firstLine);
    if (scene.start >= dayText.size() && scene.firstLine > 0) {
        scene.length = 0;
        scene.lastLine = scene.firstLine;
        return scene;
    }
    // The end of the last line taken, before its line end (or the text's end).
    qsizetype end = scene.start;
    qsizetype line = scene.firstLine;
    const qsizetype last = lastLine + after;
    while (end < dayText.size()) {
        if (isLineEnd(dayText[end].unicode())) {
            if (line == last)
                break;
            // Both halves are stepped over together; the LF alone would count as another line.
            if (dayText[end] == u'\r' && end + 1 < dayText.size() && dayText[end + 1] == u'\n')
                ++end;
            ++line;
        }
        ++end;
    }
    scene.lastLine = line;
    scene.length = end - scene.start;
    return scene;
}

} // namespace parlevo
