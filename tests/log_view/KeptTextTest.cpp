#include "log_view/KeptText.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>

using namespace parlevo;

namespace {

// A text of odd line ends whose CR LF pairs fall on every side of the chunk size (4096).
QString oddText(std::mt19937& rng, qsizetype length) {
    const QString pieces[] = {"a",
                              "日本",
                              "\r\n",
                              "\r",
                              "\n",
                              QString(QChar(0x2029)),
                              QString(QChar(0x0085)),
                              QString(QChar(0xFDD0)),
                              QString(QChar(0xFDD1)),
                              QString(QChar(0x2028))};
    QString t;
    while (t.size() < length)
        t += pieces[rng() % std::size(pieces)];
    return t;
}

KeptText byDisplay(const QString& kept) {
    KeptText t;
    t.replace(0, 0, KeptText::toDisplay(kept));
    return t;
}

void expectSame(const KeptText& a, const KeptText& b, const char* what) {
    ASSERT_EQ(a.keptText(), b.keptText()) << what;
    ASSERT_EQ(a.displayLength(), b.displayLength()) << what;
    ASSERT_EQ(a.displayMid(0, a.displayLength()), b.displayMid(0, b.displayLength())) << what;
    ASSERT_EQ(a.separatorCount(), b.separatorCount()) << what;
    for (qsizetype pos = 0; pos <= a.displayLength(); pos += 97)
        ASSERT_EQ(a.keptIndex(pos), b.keptIndex(pos)) << what << " at " << pos;
}

// A large text goes in by chunks made in one pass: the same text, line ends and index map as the
// display form put in whole, alone and put into another text at its start, middle and end.
TEST(KeptText, ATextMadeIntoChunksAtOnceEqualsItsDisplayFormPutIn) {
    std::mt19937 rng(7);
    for (const qsizetype length : {0, 1, 4095, 4096, 4097, 30000}) {
        const QString kept = oddText(rng, length);
        const KeptText chunks = KeptText::fromKept(kept);
        expectSame(chunks, byDisplay(kept), "alone");
        ASSERT_EQ(chunks.separatorCount(), qsizetype(KeptText::toDisplay(kept).ends.size()));

        const QString base = oddText(rng, 9000);
        const KeptText baseText = byDisplay(base);
        for (const qsizetype at : {qsizetype(0), baseText.displayLength() / 3, baseText.displayLength()}) {
            for (const qsizetype removed : {qsizetype(0), qsizetype(5)}) {
                KeptText viaChunks = baseText, viaDisplay = baseText;
                const qsizetype cut = std::min(removed, baseText.displayLength() - at);
                viaChunks.replace(at, cut, chunks);
                viaDisplay.replace(at, cut, KeptText::toDisplay(kept));
                expectSame(viaChunks, viaDisplay, "put in");
                ASSERT_EQ(baseText.keptText(), base) << "the copy it was made from changed";
            }
        }
    }
}

} // namespace
