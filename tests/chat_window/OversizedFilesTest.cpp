// A file far larger than memory (a 64 GB sparse file) in any of the three places start-up reads.
#include "tests/chat_window/ChatTestSupport.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

constexpr off_t k64GB = off_t(64) << 30;

struct Oversized {
    const char* file;
    bool roomQuestion; // whether start-up asks about the room file
};

struct OversizedFiles : ChatTest, ::testing::WithParamInterface<Oversized> {};

TEST_P(OversizedFiles, StartUpGoesOnAndSaysWhatTheOtherFilesWouldSay) {
    const QString relative = QString::fromUtf8(GetParam().file);
    const QString path = dir.file(relative);
    QDir().mkpath(QFileInfo(path).path());
    dir.write(relative, QByteArray("x"));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), k64GB), 0);
    if (GetParam().roomQuestion)
        dialogs.answer(Answer::Yes); // the sample room
    open();
    QStringList expected;
    if (GetParam().roomQuestion)
        expected << QStringLiteral("データファイルの読み込み時に、エラー57が発生しました。") + NL +
                        QStringLiteral("サンプルデータをセットしますか？");
    EXPECT_EQ(dialogs.messages(), expected);
    // Defaults and the sample room, and a new log with the expanded header.
    EXPECT_EQ(state().DataFileName, "sample.dat");
    EXPECT_EQ(list1()->count(), 3);
    EXPECT_EQ(text1()->fontSize(), 9);
    EXPECT_EQ(log(), kSampleHeader + NL);
}

INSTANTIATE_TEST_SUITE_P(ThreePlaces, OversizedFiles,
                         ::testing::Values(Oversized{"init.ini", false}, Oversized{"data/sample.dat", true},
                                           Oversized{"log/20250103.txt", false}));

} // namespace
