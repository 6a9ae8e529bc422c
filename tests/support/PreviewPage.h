#pragma once
// Asking the preview's page itself, in the program's own script world.
#include "preview/LogPreview.h"

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <gtest/gtest.h>

namespace parlevo::test {

/** Runs a script in the program's own world on the preview's page and gives its answer. */
inline QVariant pageValue(LogPreview& preview, const QString& script) {
    QVariant value;
    bool answered = false;
    preview.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        value = v;
        answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << script.toStdString();
    return value;
}

/** The page's text node holding words is on screen. */
inline bool onScreen(LogPreview& preview, const QString& words) {
    return pageValue(preview,
                     QString("(function(){var t=document.createTreeWalker(document.body,4);"
                             "while(t.nextNode()){var i=t.currentNode.data.indexOf('%1');if(i<0)continue;"
                             "var r=document.createRange();r.setStart(t.currentNode,i);"
                             "r.setEnd(t.currentNode,i+%2);var b=r.getBoundingClientRect();"
                             "return b.top>=0&&b.bottom<=innerHeight;}return false;})()")
                         .arg(words)
                         .arg(words.size()))
        .toBool();
}

} // namespace parlevo::test
