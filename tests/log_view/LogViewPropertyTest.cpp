// Random edits on the real log view over texts full of odd line ends: the kept text always equals
// a model, and the widget shows one block separator per line end of the model.
// PARLEVO_PROPERTY_STEPS=50000 runs a long session; the test command runs a short one.
#include "log_view/LogView.h"
#include "tests/log_view/UnitModel.h"
#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

using namespace parlevo;
using namespace parlevo::test;

namespace {

int steps() {
    const QByteArray env = qgetenv("PARLEVO_PROPERTY_STEPS");
    return env.isEmpty() ? 600 : env.toInt();
}

struct Shape {
    int pieces;          // of the first text
    qsizetype trimAbove; // a text longer than this is cut back to trimTo
    qsizetype trimTo;
    int steps;
};

void runSession(const Shape& shape) {
    LogView v;
    v.resize(400, 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    std::mt19937 rng(20250103);
    auto pick = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(rng() % std::size_t(n + 1)); };
    const QString pieces[] = {"\r",
                              "\n",
                              "\r\r\n",
                              "\n\r",
                              "\r\n",
                              QString(QChar(0x2028)),
                              QString(QChar(0x2029)),
                              QString(QChar(0x0085)),
                              QString(QChar(0)),
                              QString(QChar(0xDC80)),
                              QString(QChar(0xDCFF)),
                              "ab",
                              "日本",
                              QString(QChar(0xFDD0))};
    auto randomText = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += pieces[rng() % std::size(pieces)];
        return t;
    };

    Model model;
    v.setText(randomText(shape.pieces));
    model.units = Model::split(v.text());
    QString shadow = v.text();
    int edits = 0, changes = 0;
    QObject::connect(&v, &LogView::edited, [&](qsizetype at, qsizetype removed, qsizetype added) {
        ++edits;
        shadow.replace(at, removed, v.mid(at, added));
    });
    QObject::connect(&v, &LogView::changed, [&] { ++changes; });

    const int total = shape.steps;
    for (int step = 0; step < total; ++step) {
        const QString before = model.text();
        const std::size_t n = model.units.size();
        const std::size_t p = std::size_t(pick(qsizetype(n)));
        auto caretAt = [&](std::size_t pos, std::size_t anchor) {
            QTextCursor c = v.textCursor();
            c.setPosition(int(anchor));
            c.setPosition(int(pos), QTextCursor::KeepAnchor);
            v.setTextCursor(c);
        };
        QString expected; // for the program's own edits: the text asked for
        const unsigned op = rng() % 11;
        switch (op) {
        case 0: // a key typed where setSelStart put the caret
            v.setSelStart(model.keptIndex(p));
            ASSERT_EQ(v.textCursor().position(), int(p)) << "step " << step;
            QTest::keyClicks(&v, QStringLiteral("k"));
            model.units.insert(model.units.begin() + std::ptrdiff_t(p), "k");
            break;
        case 1:
            caretAt(p, p);
            QTest::keyClick(&v, Qt::Key_Return);
            model.units.insert(model.units.begin() + std::ptrdiff_t(p), "\r\n");
            break;
        case 2:
            caretAt(p, p);
            QTest::keyClick(&v, Qt::Key_Backspace);
            if (p > 0)
                model.units.erase(model.units.begin() + std::ptrdiff_t(p) - 1);
            break;
        case 3:
            caretAt(p, p);
            QTest::keyClick(&v, Qt::Key_Delete);
            if (p < n)
                model.units.erase(model.units.begin() + std::ptrdiff_t(p));
            break;
        case 4: { // cut a selection
            const std::size_t q = std::min(n, p + std::size_t(pick(4)));
            caretAt(q, p);
            QTest::keyClick(&v, Qt::Key_X, Qt::ControlModifier);
            model.units.erase(model.units.begin() + std::ptrdiff_t(p),
                              model.units.begin() + std::ptrdiff_t(q));
            break;
        }
        case 5: { // paste two lines over a selection
            const std::size_t q = std::min(n, p + std::size_t(pick(3)));
            caretAt(q, p);
            QApplication::clipboard()->setText(QStringLiteral("P\nQ"));
            QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
            // Characters the paste puts back as they were (a line end for a line break) stay.
            std::vector<QString> add = {"P", "\r\n", "Q"};
            auto same = [](const QString& a, const QString& b) {
                return a == b || (isLineEnd(a) && isLineEnd(b));
            };
            std::size_t from = p, to = q;
            while (to > from && !add.empty() && same(model.units[to - 1], add.back())) {
                --to;
                add.pop_back();
            }
            while (from < to && !add.empty() && same(model.units[from], add.front())) {
                ++from;
                add.erase(add.begin());
            }
            model.units.erase(model.units.begin() + std::ptrdiff_t(from),
                              model.units.begin() + std::ptrdiff_t(to));
            model.units.insert(model.units.begin() + std::ptrdiff_t(from), add.begin(), add.end());
            break;
        }
        case 6: { // an input method: a preedit, then its commit
            caretAt(p, p);
            QInputMethodEvent preedit(QStringLiteral("かな"), {});
            QApplication::sendEvent(&v, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("仮名"));
            QApplication::sendEvent(&v, &commit);
            model.units.insert(model.units.begin() + std::ptrdiff_t(p), {"仮", "名"});
            break;
        }
        case 7: { // a post
            const QString tail = randomText(3) + "\r\n";
            expected = before + tail;
            v.append(tail);
            model.replace(before.size(), before.size(), tail);
            break;
        }
        case 8: { // an undo of a post: back to a shorter text, cut anywhere
            const qsizetype keep = before.size() - pick(std::min<qsizetype>(before.size(), 6));
            expected = before.left(keep);
            v.truncate(keep);
            model.replace(keep, before.size(), QString());
            break;
        }
        default: { // the program sets a text that differs in one span
            const qsizetype at = pick(before.size());
            const qsizetype cut = std::min<qsizetype>(pick(3), before.size() - at);
            const QString r = randomText(int(rng() % 3));
            expected = before.left(at) + r + before.mid(at + cut);
            v.setText(expected);
            modelSetText(model, before, expected);
        }
        }
        if (op >= 7) {
            ASSERT_EQ(v.text(), expected) << "step " << step << " op " << op;
        }
        ASSERT_EQ(v.text(), model.text())
            << "step " << step << " op " << op << " at " << p << " in "
            << ::testing::PrintToString(before.mid(model.keptIndex(std::max<std::size_t>(p, 4) - 4), 12));
        // One block separator per line end of the model, every other character as it stands.
        const QString raw = v.document()->toRawText();
        ASSERT_EQ(raw.size(), qsizetype(model.units.size())) << "step " << step << " op " << op;
        for (std::size_t i = 0; i < model.units.size(); ++i) {
            const QString& u = model.units[i];
            ASSERT_EQ(raw.mid(qsizetype(i), 1), isLineEnd(u) ? QString(QChar(0x2029)) : u)
                << "step " << step << " op " << op << " at " << i;
        }
        const KeptText kept = v.keptSnapshot();
        for (std::size_t i = 0, at = 0; i <= model.units.size();
             at += i < model.units.size() ? std::size_t(model.units[i].size()) : 0, ++i)
            ASSERT_EQ(kept.keptIndex(qsizetype(i)), qsizetype(at))
                << "step " << step << " op " << op << " at " << i;
        ASSERT_EQ(shadow, v.text()) << "step " << step << " op " << op;
        ASSERT_EQ(edits, changes) << "step " << step;
        if (v.length() > shape.trimAbove) {
            v.truncate(shape.trimTo);
            model.replace(shape.trimTo, model.text().size(), QString());
            ASSERT_EQ(v.text(), model.text()) << "step " << step << " trim";
        }
    }
}

TEST(LogViewProperty, KeptTextFollowsRandomEditsOverOddLineEnds) {
    runSession({12, 300, 100, steps()});
}

TEST(LogViewProperty, KeptTextFollowsRandomEditsOverTextsOfManyChunks) {
    // The kept text is held in chunks of up to 8192 units: texts of 9,000 to 20,000 units make
    // the edits split, merge and read across them.
    runSession({5000, 20000, 9000, std::max(steps() / 4, 1)});
}

// A log of more lines than the view's document takes at once: the document holds a window of it.
// The steps scroll to its top and its bottom, jump to the start and back to the end, put the caret
// before, in and after the window and edit there by hand and by the program; the kept text always
// equals the model, the document always holds the model's units [start, end) with its edges at line
// boundaries, one block separator per line end, and it stays within its bounds.
TEST(LogViewProperty, WindowOnALongLogFollowsEditsBeforeItAndGrowsBackwards) {
    LogView v;
    v.resize(400, 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    std::mt19937 rng(20250104);
    auto pick = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(rng() % std::size_t(n + 1)); };
    const QString pieces[] = {"\r", "\n",  "\r\n", QString(QChar(0x2028)), QString(QChar(0x0085)),
                              "ab", "日本"};
    auto randomText = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += pieces[rng() % std::size(pieces)];
        return t;
    };
    QString first;
    for (int line = 0; line < 100000; ++line)
        first += randomText(2) + QStringLiteral("\r\n");
    Model model;
    v.setText(first);
    model.units = Model::split(first);
    ASSERT_GT(v.displayPositionAt(0), 0) << "the document holds the whole log";
    EXPECT_EQ(v.displayLength(), qsizetype(model.units.size()));
    auto breaksLine = [&](std::size_t i) {
        return isLineEnd(model.units[i]) || model.units[i] == QString(QChar(0x2028));
    };
    auto onScreen = [&](qsizetype pos) {
        const QRect r = v.viewport()->rect();
        return v.displayPositionAt(v.cursorForPosition(r.topLeft()).position()) <= pos &&
               pos <= v.displayPositionAt(v.cursorForPosition(r.bottomRight()).position());
    };

    const int total = std::max(steps() / 3, 1);
    bool trimmed = false;
    for (int step = 0; step < total; ++step) {
        const std::size_t n = model.units.size();
        const qsizetype windowStart = v.displayPositionAt(0);
        const qsizetype windowEnd = windowStart + v.document()->characterCount() - 1;
        const qsizetype after = qsizetype(n) - windowEnd;
        // Mostly next to the window's edges, where they move and the text beyond comes in later.
        const unsigned where = rng() % 6;
        const std::size_t p =
            std::size_t(where < 2    ? windowStart - pick(std::min<qsizetype>(windowStart, 400))
                        : where == 2 ? pick(windowStart)
                        : where == 3 ? pick(qsizetype(n))
                        : where == 4 ? windowEnd + pick(std::min<qsizetype>(after, 400))
                                     : windowEnd + pick(after));
        const unsigned op = rng() % 10;
        switch (op) {
        case 0: // a key typed where setSelStart put the caret
            v.setSelStart(model.keptIndex(p));
            ASSERT_EQ(v.displayPositionAt(v.textCursor().position()), qsizetype(p)) << "step " << step;
            QTest::keyClicks(&v, QStringLiteral("k"));
            model.units.insert(model.units.begin() + std::ptrdiff_t(p), "k");
            break;
        case 1: // a backspace there
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_Backspace);
            if (p > 0)
                model.units.erase(model.units.begin() + std::ptrdiff_t(p) - 1);
            break;
        case 2: // scrolled to the top, a few times: more lines come in above, the top line stays on screen
            for (int times = int(rng() % 8) + 1; times > 0; --times) {
                const qsizetype start = v.displayPositionAt(0);
                const int blocks = v.document()->blockCount();
                v.verticalScrollBar()->setValue(v.verticalScrollBar()->minimum());
                if (start > 0) {
                    ASSERT_LT(v.displayPositionAt(0), start) << "step " << step;
                    ASSERT_EQ(v.displayPositionAt(v.cursorForPosition(QPoint(2, 2)).position()), start)
                        << "step " << step;
                    trimmed = trimmed || v.document()->blockCount() < blocks;
                }
            }
            break;
        case 3: // the start of the document is the start of the log
            QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
            ASSERT_EQ(v.displayPositionAt(v.textCursor().position()), 0) << "step " << step;
            QTest::keyClicks(&v, QStringLiteral("s"));
            model.units.insert(model.units.begin(), "s");
            break;
        case 4: { // the program changes a span before, in or after the window
            const QString before = model.text();
            const qsizetype at = model.keptIndex(p);
            const qsizetype cut = std::min<qsizetype>(pick(3), before.size() - at);
            const QString r = randomText(int(rng() % 3));
            const QString expected = before.left(at) + r + before.mid(at + cut);
            v.setText(expected);
            modelSetText(model, before, expected);
            ASSERT_EQ(v.text(), expected) << "step " << step;
            break;
        }
        case 5: { // a post, then selecting a span away from the end
            const QString tail = randomText(3) + "\r\n";
            const qsizetype end = model.text().size();
            v.append(tail);
            model.replace(end, end, tail);
            ASSERT_EQ(v.displayPositionAt(v.document()->characterCount() - 1), v.displayLength())
                << "step " << step << ": a post shows the end";
            v.select(model.keptIndex(p), 2);
            ASSERT_EQ(v.displayPositionAt(v.textCursor().selectionStart()), qsizetype(p)) << "step " << step;
            break;
        }
        case 6: // the end of the document is the end of the log
            QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(v.displayPositionAt(v.textCursor().position()), qsizetype(n)) << "step " << step;
            break;
        case 7: // scrolled to the bottom: more lines come in below, the last line stays on screen
            v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
            if (after > 0) {
                ASSERT_GT(v.displayPositionAt(v.document()->characterCount() - 1), windowEnd)
                    << "step " << step;
                ASSERT_TRUE(onScreen(windowEnd)) << "step " << step;
            }
            break;
        case 8: // Delete at the window's end joins the line after it
            v.setSelStart(model.keptIndex(std::size_t(windowEnd)));
            QTest::keyClick(&v, Qt::Key_Delete);
            if (std::size_t(windowEnd) < n)
                model.units.erase(model.units.begin() + std::ptrdiff_t(windowEnd));
            break;
        default: // a line typed by hand
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_Return);
            model.units.insert(model.units.begin() + std::ptrdiff_t(p), "\r\n");
        }
        const qsizetype start = v.displayPositionAt(0);
        const QString raw = v.document()->toRawText();
        const qsizetype end = start + raw.size();
        ASSERT_TRUE(start == 0 || breaksLine(std::size_t(start) - 1)) << "step " << step << " op " << op;
        ASSERT_LE(end, qsizetype(model.units.size())) << "step " << step << " op " << op;
        ASSERT_TRUE(end == qsizetype(model.units.size()) || breaksLine(std::size_t(end)))
            << "step " << step << " op " << op;
        for (std::size_t i = std::size_t(start); i < std::size_t(end); ++i) {
            const QString& u = model.units[i];
            ASSERT_EQ(raw.mid(qsizetype(i) - start, 1), isLineEnd(u) ? QString(QChar(0x2029)) : u)
                << "step " << step << " op " << op << " at " << i;
        }
        ASSERT_LE(v.document()->characterCount() - 1, LogView::kMostChars) << "step " << step << " op " << op;
        ASSERT_LE(v.document()->blockCount(), LogView::kMostLines) << "step " << step << " op " << op;
    }
    EXPECT_TRUE(trimmed || total < 30) << "the session never grew the document past its bounds";
}

} // namespace
