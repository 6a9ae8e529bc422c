/*
 * Runs four Module1 filters, which rewrite a QString in place, and compares the result with an
 * exact text: quotation marks to HTML entities and back, half-width symbols to full-width ones,
 * and symbols removed. Each test hands a filter to one helper as a member pointer; dialogs shows
 * whether the filter put up a message.
 */
#include "core/Module1.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace parlevo;

namespace {

struct Filters : parlevo::test::EngineTest {

    using Filter = void (Module1::*)(QString&);
    void check(Filter f, const QString& in, const QString& out) {
        QString t = in;
        (m.*f)(t);
        EXPECT_EQ(t, out) << in.toStdString();
    }
};

TEST_F(Filters, Quotes) {
    const QString L(QChar(0x201C)), R(QChar(0x201D));
    struct Case {
        QString plain, encoded;
    } cases[] = {
        {"", ""},
        {L + "word" + R + " \" & x", "&ldquo;word&rdquo; &quot; & x"},
        {L + R + "\"", "&ldquo;&rdquo;&quot;"},
    };
    for (const auto& c : cases) {
        check(&Module1::EncodeQuotes, c.plain, c.encoded);
        check(&Module1::DecodeQuotes, c.encoded, c.plain);
    }
    // An entity in capitals, one without its semicolon and one for another character are all left
    // as they are.
    check(&Module1::DecodeQuotes, "&QUOT; &quot &amp;", "&QUOT; &quot &amp;");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Filters, Doublecode) {
    check(&Module1::Doublecode, "a/b\\c", "a／b￥c");
    check(&Module1::Doublecode, "\"|:,;*?<>", "\u201C｜：，；＊？＜＞");
    const QString kept = QStringLiteral("a. 1Ｚあ\u201D");
    check(&Module1::Doublecode, kept, kept);
    check(&Module1::Doublecode, "", "");
}

TEST_F(Filters, Delcode) {
    check(&Module1::Delcode, "h/t:m,l", "html");
    check(&Module1::Delcode, ".txt", ".txt");
    check(&Module1::Delcode, "\"\u201C\u201D/\\|:,;*?<>", "");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Filters, DoublecodeCapsAtThousandSlashes) {
    // At 1000 slashes none is left over, at 1001 one stays half-width. The message comes in both
    // cases, so reaching the cap is enough to raise it.
    for (int n : {1000, 1001}) {
        dialogs.clear();
        QString t(n, QLatin1Char('/'));
        m.Doublecode(t);
        EXPECT_EQ(t.count(QLatin1Char('/')), n - 1000);
        EXPECT_EQ(t.count(QChar(0xFF0F)), 1000);
        EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage});
    }
}

} // namespace
