/*
 * Checks which font japaneseUiFont picks for a given system font: a replacement when that font
 * lacks Japanese, the same family when it has it. Both tests rely on an installed IPAPGothic and
 * are skipped without it.
 */
#include "toolkit/widgets/UiFont.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

bool showsJapanese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

TEST(UiFont, ALatinSystemFontGivesWayToAProportionalJapaneseGothic) {
    if (!QFontDatabase::families().contains("IPAPGothic"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    QFont system("DejaVu Sans", 11);
    // Guards the premise: a system font that covered Japanese would give no reason for a
    // replacement.
    ASSERT_FALSE(showsJapanese(system.family()));
    const QFont ui = japaneseUiFont(system);
    EXPECT_EQ(ui.family(), "IPAPGothic") << "never the fixed-pitch IPAGothic";
    EXPECT_EQ(ui.pointSize(), 11) << "the system's size";
}

TEST(UiFont, ASystemFontThatShowsJapaneseIsKept) {
    if (!QFontDatabase::families().contains("IPAPGothic"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    const QFont system("IPAPGothic", 10);
    EXPECT_EQ(japaneseUiFont(system).family(), "IPAPGothic");
    EXPECT_EQ(japaneseUiFont(system).pointSize(), 10);
}

} // namespace
