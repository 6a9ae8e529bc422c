#include "core/Cp932.h"
#include "tests/support/TempAppDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>

using namespace parlevo;

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

/** glibc iconv as an independent reference, for text that it can convert. */
QByteArray iconvCp932(const QString& text) {
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open("CP932", "UTF-8");
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc == size_t(-1))
        return "iconv failed";
    out.resize(out.size() - qsizetype(ol));
    return out;
}

TEST(Cp932, CharactersWrittenAndReadBack) {
    struct Case {
        QString text;
        QByteArray bytes;
        QString readBack;
    } cases[] = {
        {u"－"_qs, hex("817c"), u"－"_qs},         // U+FF0D full-width hyphen-minus
        {u"−"_qs, hex("817c"), u"－"_qs},          // U+2212 minus: best fit, comes back as U+FF0D
        {u"─"_qs, hex("849f"), u"─"_qs},           // U+2500 box drawing
        {u"～"_qs, hex("8160"), u"～"_qs},         // U+FF5E full-width tilde
        {u"〜"_qs, hex("8160"), u"～"_qs},         // U+301C wave dash: best fit, comes back as U+FF5E
        {u"①"_qs, hex("8740"), u"①"_qs},           // U+2460 (NEC row 13)
        {u"髙"_qs, hex("fbfc"), u"髙"_qs},         // U+9AD9 (IBM extension)
        {u"‖"_qs, hex("8161"), u"∥"_qs},           // U+2016: best fit, comes back as U+2225
        {u"¢"_qs, hex("8191"), u"￠"_qs},          // U+00A2: best fit, comes back as U+FFE0
        {u"¥"_qs, hex("5c"), u"\\"_qs},            // U+00A5: iconv writes the yen sign as 0x5C
        {u"\\~"_qs, hex("5c7e"), u"\\~"_qs},       // ASCII stays ASCII
        {u"ｱ"_qs, hex("b1"), u"ｱ"_qs},             // half-width katakana
        {u"\uE000"_qs, hex("f040"), u"\uE000"_qs}, // user-defined area
        {u"こんにちは"_qs, hex("82b182f182c982bf82cd"), u"こんにちは"_qs},
        {u"😀"_qs, "&#128512;", u"&#128512;"_qs}, // U+1F600: one code point, one reference
        {u"é"_qs, "&#233;", u"&#233;"_qs},
        {u"a😀é𠮷b"_qs, "a&#128512;&#233;&#134071;b", u"a&#128512;&#233;&#134071;b"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCp932(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(fromCp932(c.bytes), c.readBack) << c.text.toStdString();
    }
}

TEST(Cp932, LoneSurrogates) {
    // U+DC80..U+DCFF stand for invalid bytes; every other lone surrogate becomes a reference.
    EXPECT_EQ(toCp932(QString(QChar(0xDC80))), hex("80"));
    EXPECT_EQ(toCp932(QString(QChar(0xDCFF))), hex("ff"));
    EXPECT_EQ(toCp932(QString(QChar(0xD800))), "&#55296;");
    EXPECT_EQ(toCp932(QString(QChar(0xDC41))), "&#56385;");
    EXPECT_EQ(toCp932(QString(QChar(0xD83D)) + u"x"_qs), "&#55357;x"); // high surrogate without its pair
}

TEST(Cp932, InvalidBytesBecomeLoneSurrogates) {
    struct Case {
        QByteArray bytes;
        std::u16string text;
    } cases[] = {
        {hex("80"), u"\xDC80"},         {hex("a0fdfeff"), u"\xDCA0\xDCFD\xDCFE\xDCFF"},
        {hex("82"), u"\xDC82"},         // lead byte at the end
        {hex("820d0a"), u"\xDC82\r\n"}, // lead byte before a line end
        {hex("8120"), u"\xDC81 "},      // invalid trail byte is read again on its own
        {hex("ed40"), u"\xDCED@"},      // NEC-selected duplicate: would come back as FA5C
        {hex("8790"), u"\xDC87\xDC90"}, // NEC row 13 copy of U+2252: would come back as 81E0
        {hex("81e0"), u"\u2252"},       // the code iconv writes for U+2252
    };
    for (const auto& c : cases) {
        const QString text = fromCp932(c.bytes);
        EXPECT_EQ(text, QString::fromStdU16String(c.text)) << c.bytes.toHex().toStdString();
        EXPECT_EQ(toCp932(text), c.bytes) << c.bytes.toHex().toStdString();
    }
}

TEST(Cp932, AllByteValuesSurviveReadAndWrite) {
    const QByteArray all = test::fixture(QStringLiteral("storage/all_bytes.bin"));
    ASSERT_EQ(all.size(), 256);
    EXPECT_EQ(toCp932(fromCp932(all)), all);
    // The same bytes in reverse order meet different neighbours.
    QByteArray reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(toCp932(fromCp932(reversed)), reversed);
}

TEST(Cp932, RandomBytesSurviveReadAndWrite) {
    std::mt19937 rng(20250103);
    for (int round = 0; round < 20; ++round) {
        QByteArray bytes(64 * 1024, '\0');
        for (char& b : bytes) {
            // Every other round favours lead bytes, so most pairs are tried.
            const unsigned v = rng();
            b = char(round % 2 ? (v % 3 ? 0x80 + (v >> 8) % 0x80 : (v >> 8) & 0xFF) : v & 0xFF);
        }
        ASSERT_EQ(toCp932(fromCp932(bytes)), bytes) << "round " << round;
    }
}

TEST(Cp932, EveryBmpCharacterIsWrittenAsCp932OrAReference) {
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString s{QChar(char16_t(c))};
        const QByteArray bytes = toCp932(s);
        if (bytes.startsWith("&#") && bytes.size() > 3) {
            ASSERT_EQ(bytes, "&#" + QByteArray::number(uint(c)) + ";") << uint(c);
            continue;
        }
        ASSERT_TRUE(bytes.size() == 1 || bytes.size() == 2) << uint(c);
        const QString back = fromCp932(bytes);
        ASSERT_EQ(back.size(), 1) << uint(c);
        ASSERT_EQ(toCp932(back), bytes) << uint(c); // best fits settle at once
    }
}

TEST(Cp932, AgreesWithIconvOnJapaneseText) {
    const QString text = QStringLiteral("【チャット 初心者 ルーム - 2025/01/03(金)】\r\n"
                                        "大翔 > こんにちは、ｶﾀｶﾅも漢字も①②Ⅲ㈱№∵≒髙﨑～－─│┼\r\n");
    EXPECT_EQ(toCp932(text), iconvCp932(text));
    EXPECT_EQ(fromCp932(iconvCp932(text)), text);
}

TEST(Cp932, EmptyAndLargeTexts) {
    EXPECT_EQ(toCp932(QString()), QByteArray());
    EXPECT_EQ(fromCp932(QByteArray()), QString());
    // Enough references to outgrow the first buffer.
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += u"😀"_qs;
    const QByteArray bytes = toCp932(many);
    EXPECT_EQ(bytes.size(), 10000 * 9);
    EXPECT_EQ(bytes.count("&#128512;"), 10000);
}

TEST(Cp932, DecodedInPiecesAsInOne) {
    // Pieces end just after a line feed: what stands before one must decode as it does whole.
    QByteArray everyLeadBeforeLf;
    for (int lead = 0x80; lead < 0x100; ++lead)
        everyLeadBeforeLf += char(lead) + QByteArray("\n");
    QByteArray random(200000, '\0');
    std::mt19937 rng(20270104);
    for (char& b : random) {
        const unsigned v = rng();
        b = v % 7 == 0 ? '\n' : char(v >> 8);
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"one line, no line feed", hex("82a082a282a4")},
        {"a line feed alone", "\n"},
        {"a line feed last", hex("82a00a")},
        {"every lead byte before a line feed", everyLeadBeforeLf},
        {"a lead byte, a line feed, a trail byte", hex("820aa0820aa0")},
        {"invalid bytes around line feeds", hex("ff0aa0fd0a80ed400a")},
        {"a lone CR before the line feed", "a\r\r\nb\r\n\n\r"},
        {"random bytes", random},
    };
    for (const auto& c : cases) {
        const QString whole = fromCp932(c.bytes, 0);
        EXPECT_EQ(toCp932(whole), c.bytes) << c.what;
        for (const qsizetype piece : {1, 2, 3, 7, 64, 4096})
            ASSERT_EQ(fromCp932(c.bytes, piece), whole) << c.what << ", pieces of " << piece;
    }
}

TEST(Cp932, ALogJustUnderAndJustOverOnePiece) {
    const QByteArray line = hex("91e597c4203e2082b182f182c982bf82cd0d0a"); // 大翔 > こんにちは CR LF
    for (const qsizetype size :
         {kCp932PieceBytes - 1, kCp932PieceBytes + line.size() + 1, 3 * kCp932PieceBytes}) {
        QByteArray bytes;
        while (bytes.size() < size)
            bytes += line;
        bytes.truncate(size); // cut inside a character at the end, too
        const QString whole = fromCp932(bytes, 0);
        EXPECT_EQ(fromCp932(bytes), whole) << size;
        EXPECT_EQ(toCp932(whole), bytes) << size;
    }
}

TEST(Cp932, EncodedPieceByPieceAsWhole) {
    // Pairs of surrogates, lone ones, invalid bytes as read, best fits, references, line ends.
    const QString text = QStringLiteral("大翔 > 😀～〜−①\r\n") + QChar(0xD83D) + u"x"_qs + QChar(0xDE00) +
                         QChar(0xDC81) + QChar(0xDCFF) + u"한글\n\r"_qs + QChar(0xD83D);
    const QByteArray whole = toCp932(text);
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        Cp932Encoder encoder;
        QByteArray out;
        encoder.encode(QStringView(text).first(cut), out);
        encoder.encode(QStringView(text).sliced(cut), out);
        encoder.finish(out);
        ASSERT_EQ(out, whole) << "cut at " << cut;
    }
    Cp932Encoder encoder;
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i)
        encoder.encode(QStringView(text).sliced(i, 1), out);
    encoder.finish(out);
    EXPECT_EQ(out, whole) << "a unit at a time";
}

} // namespace
