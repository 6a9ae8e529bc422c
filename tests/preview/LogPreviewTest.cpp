#include "preview/LogPreview.h"
#include "log_view/LogView.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/PreviewText.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct Preview {
    Preview() {
        preview.resize(400, 300);
        preview.show();
        preview.follow(&view);
    }
    QString shown() { return previewText(preview); }
    ScriptedDialogs dialogs;
    RecordingShell shell;
    LogView view;
    LogPreview preview{dialogs, shell};
};

TEST(LogPreview, FollowsPostsUndoAndRedoAtOnce) {
    Preview p;
    p.view.setText("<h1>チャット</h1>\r\n");
    EXPECT_EQ(p.shown(), "チャット");
    struct Step {
        const char* action; // "+text" appends, "-n" cuts n units from the end
        const char* shown;
    } steps[] = {
        {"+<b>大翔</b>: こんにちは<br>\r\n", "チャット\n大翔: こんにちは"},
        {"+<b>陽菜</b>: やあ<br>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ"},
        {"-21", "チャット\n大翔: こんにちは"}, // undo of the last post
        {"+<b>陽菜</b>: やあ<br>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ"},
        {"+>>", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>"}, // a tag, no line break
        {"+葵 > どうも<br>\r\n<hr>\r\n", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも"},
        {"-6", "チャット\n大翔: こんにちは\n陽菜: やあ\n>>葵 > どうも"},
    };
    for (const auto& s : steps) {
        const QString a = QString::fromUtf8(s.action);
        if (a.startsWith('+'))
            p.view.append(a.mid(1));
        else
            p.view.truncate(p.view.length() - a.mid(1).toInt());
        EXPECT_EQ(p.shown(), QString::fromUtf8(s.shown)) << s.action;
    }
}

} // namespace
