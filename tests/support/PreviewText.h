#pragma once
// Reading the preview's page back, as its reader sees it.
#include "preview/LogPreview.h"

#include <QString>
#include <QTest>

namespace parlevo::test {

/** Waits until everything given to the preview reached its page (within a bound). */
inline bool previewSettled(LogPreview& preview, int boundMs = 60000) {
    return QTest::qWaitFor([&] { return !preview.isRendering(); }, boundMs);
}

/** The page's text as it is now (its innerText, without the line breaks at its end). */
inline QString pageTextNow(LogPreview& preview) {
    QString text;
    bool read = false;
    preview.readShownText([&](const QString& t) {
        text = t;
        read = true;
    });
    if (!QTest::qWaitFor([&] { return read; }, 60000))
        return QStringLiteral("(the page did not answer)");
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

/** The page's text once everything given to the preview reached it. */
inline QString previewText(LogPreview& preview) {
    if (!previewSettled(preview))
        return QStringLiteral("(the page did not settle)");
    return pageTextNow(preview);
}

} // namespace parlevo::test
