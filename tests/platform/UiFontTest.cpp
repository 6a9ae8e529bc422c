/*
 * Checks which family and size japaneseUiFont gives for a system font, against the fonts really
 * installed on the machine. Both tests first list the usable Gothics and skip when there are none,
 * since no family could then be expected. A Latin font has to give way to the first in the list, a
 * Gothic from the list has to be kept, and the point size stays in both cases.
 */
#include "platform/qt/UiFont.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

bool showsJapanese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

/** The proportional Japanese Gothics the interface takes, best first, as installed here. */
QStringList installedGothics() {
    // The first test expects the first hit, so this order has to agree with the one japaneseUiFont
    // uses.
    const QStringList preferred = {"Noto Sans CJK JP", "IPAPGothic",   "IPAexGothic",
                                   "VL PGothic",       "TakaoPGothic", "Source Han Sans JP"};
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& family : preferred)
        if (installed.contains(family) && showsJapanese(family))
            found << family;
    return found;
}

TEST(UiFont, ALatinSystemFontGivesWayToTheFirstInstalledJapaneseGothic) {
    const QStringList gothics = installedGothics();
    if (gothics.isEmpty())
        GTEST_SKIP() << "no proportional Japanese Gothic is installed (fonts-ipafont-gothic)";
    QFont system("DejaVu Sans", 11);
    // If this font counted as Japanese it might rightly be kept, and the check below would prove
    // nothing.
    ASSERT_FALSE(showsJapanese(system.family()));
    const QFont ui = japaneseUiFont(system);
    EXPECT_EQ(ui.family(), gothics.first()) << "installed: " << gothics.join(", ").toStdString();
    EXPECT_EQ(ui.pointSize(), 11) << "the system's size";
}

TEST(UiFont, AProportionalJapaneseSystemFontIsKeptEvenWhenABetterOneIsInstalled) {
    const QStringList gothics = installedGothics();
    if (gothics.isEmpty())
        GTEST_SKIP() << "no proportional Japanese Gothic is installed (fonts-ipafont-gothic)";
    // The last one: with two installed it is not the one a Latin system font would get.
    const QFont system(gothics.last(), 10);
    EXPECT_EQ(japaneseUiFont(system).family(), gothics.last());
    EXPECT_EQ(japaneseUiFont(system).pointSize(), 10);
}

} // namespace
