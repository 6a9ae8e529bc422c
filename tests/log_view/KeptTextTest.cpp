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

// A text in pieces (a log read a stretch at a time) is made into chunks where each piece lies:
// the same text, line ends and index map as the display form put in whole, and edits over those
// chunks give what they give over any others. A piece the caller still holds is left as it was.
TEST(KeptText, ATextMadeFromPiecesEqualsItsDisplayFormPutIn) {
    std::mt19937 rng(5);
    const QString kept = oddText(rng, 30000);
    for (const qsizetype size :
         {qsizetype(1), qsizetype(100), qsizetype(4095), qsizetype(4097), kept.size()}) {
        std::vector<QString> pieces;
        for (qsizetype at = 0; at < kept.size(); at += size)
            pieces.push_back(QStringView(kept).sliced(at, std::min(size, kept.size() - at)).toString());
        const std::vector<QString> held = pieces; // shares every piece's storage
        expectSame(KeptText::fromKeptPieces(std::move(pieces)), byDisplay(kept), "pieces of its own");
        KeptText made = KeptText::fromKeptPieces(held);
        QString joined;
        for (const QString& piece : held)
            joined += piece;
        ASSERT_EQ(joined, kept) << "a piece shared with the caller is not written over: " << size;
        KeptText model = byDisplay(kept);
        expectSame(made, model, "made from pieces");
        for (int step = 0; step < 200; ++step) {
            // Mostly small edits anywhere, now and then a span of a few chunks.
            const qsizetype pos = qsizetype(rng() % std::size_t(made.displayLength() + 1));
            const qsizetype span = step % 50 == 49 ? qsizetype(rng() % 6000) : qsizetype(rng() % 8);
            const qsizetype removed = std::min(span, made.displayLength() - pos);
            const KeptText::Display with = KeptText::toDisplay(oddText(rng, qsizetype(rng() % 12)));
            made.replace(pos, removed, with);
            model.replace(pos, removed, with);
            ASSERT_EQ(made.displayMid(pos, 64), model.displayMid(pos, 64)) << "step " << step;
        }
        ASSERT_GT(made.displayLength(), kept.size() / 4) << "the edits keep most of the text";
        expectSame(made, model, "after edits");
    }
}

// A text's pieces cut into parts for several threads: the parts one after the other are the text,
// and no cut falls between the two halves of a pair, even where a chunk's edge does.
TEST(KeptText, PiecesCutIntoPartsNeverCutAPair) {
    QString kept;
    while (kept.size() < 40000)
        kept += QString(4095, QLatin1Char('a')) + QStringLiteral("😀\r\n"); // a pair across every chunk's edge
    const KeptText text = KeptText::fromKept(kept);
    for (const std::size_t parts : {1, 2, 3, 7, 1000}) {
        const std::vector<KeptText::Pieces> cut = text.pieces().split(parts);
        EXPECT_LE(cut.size(), parts);
        QString joined;
        qsizetype lengths = 0;
        for (const KeptText::Pieces& part : cut) {
            QString own;
            part.forEach([&](QStringView piece) { own += piece; });
            EXPECT_EQ(own.size(), part.length());
            lengths += part.length();
            if (!joined.isEmpty() && !own.isEmpty()) {
                EXPECT_FALSE(joined.back().isHighSurrogate() && own.front().isLowSurrogate())
                    << "cut inside a pair, in " << parts;
            }
            joined += own;
        }
        EXPECT_EQ(joined, kept) << parts;
        EXPECT_EQ(lengths, kept.size());
    }
}

// Chunks whose line ends are all alike keep them as one; edits that bring other line ends into
// them, split them or join them keep every line end as it was (a model string beside them).
TEST(KeptText, ChunksOfOneKindOfLineEndKeepEveryLineEndThroughEdits) {
    std::mt19937 rng(11);
    for (const QString& line : {QStringLiteral("ab\r\n"), QStringLiteral("\r"), QStringLiteral("x\n")}) {
        QString model;
        while (model.size() < 30000)
            model += line;
        KeptText kept = KeptText::fromKept(model);
        for (int step = 0; step < 300; ++step) {
            // A span of whole display characters, replaced by a few odd ones.
            const qsizetype pos = qsizetype(rng() % std::size_t(kept.displayLength() + 1));
            const qsizetype removed = std::min<qsizetype>(rng() % 4, kept.displayLength() - pos);
            const qsizetype at = kept.keptIndex(pos), to = kept.keptIndex(pos + removed);
            QString added = oddText(rng, qsizetype(rng() % 4));
            if (added.endsWith(u'\r') && model.mid(to, 1) == QStringLiteral("\n"))
                added.chop(1); // a CR before an LF would make them one line end
            if (added.startsWith(u'\n') && at > 0 && model[at - 1] == u'\r')
                added.remove(0, 1);
            model.replace(at, to - at, added);
            if (rng() % 2)
                kept.replace(pos, removed, KeptText::toDisplay(added));
            else
                kept.replace(pos, removed, KeptText::fromKept(added));
            ASSERT_EQ(kept.keptLength(), model.size()) << "step " << step;
            const qsizetype probe = qsizetype(rng() % std::size_t(kept.displayLength() + 1));
            ASSERT_EQ(kept.keptMid(kept.keptIndex(probe), 40), model.mid(kept.keptIndex(probe), 40))
                << "step " << step;
        }
        ASSERT_EQ(kept.keptText(), model);
        ASSERT_EQ(kept.separatorCount(),
                  kept.displayMid(0, kept.displayLength()).count(KeptText::kSeparator));
    }
}

// A text large enough to be made on several threads: a CR LF on the cut between two stretches
// stays one line end, and the stretches follow each other in order.
TEST(KeptText, ALargeTextMadeInStretchesIsTheSameText) {
    const qsizetype n = qsizetype(16) << 20; // two stretches, cut at the middle
    QString kept;
    kept.reserve(n);
    for (qsizetype i = 0; kept.size() < n; ++i)
        kept += QString::number(i % 1000) + (i % 7 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    kept.truncate(n);
    kept[n / 2 - 1] = u'\r';
    kept[n / 2] = u'\n';
    const KeptText made = KeptText::fromKept(kept);
    ASSERT_EQ(made.keptText(), kept);
    const KeptText::Display display = KeptText::toDisplay(kept);
    ASSERT_EQ(made.displayLength(), display.text.size());
    ASSERT_EQ(made.separatorCount(), qsizetype(display.ends.size()));
    const qsizetype middle = made.displayPosition(n / 2 - 1);
    EXPECT_EQ(made.lineEndAt(middle), KeptText::CrLf);
    EXPECT_EQ(made.keptIndex(middle + 1), n / 2 + 1);
}

} // namespace
