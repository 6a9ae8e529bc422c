// Random steps on the real log view over a text past every bound of its window: millions of
// characters, more lines than the document takes, lines of 4 K to 32 K characters and one of more
// than 300,000, mixed line ends, in a narrow view that wraps. Keys, the input method, the menu's
// Cut and Paste, drops, Select All, Ctrl+Shift+End, scrolls and the program's posts and edits; after
// every step the document is a window of the model's text within its bounds, and the text is the
// model's (in full every few steps and at the end).
//
// The test command runs one session at a fixed seed. PARLEVO_BEYOND_SEED, PARLEVO_BEYOND_CHARS and
// PARLEVO_BEYOND_STEPS run another (a long one: e.g. 5000000 characters, 3000 steps).
#include "log_view/LogView.h"
#include "tests/log_view/LogViewTesting.h"
#include "tests/log_view/UnitModel.h"
#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <random>

using namespace parlevo;
using namespace parlevo::test;

namespace {

qint64 envNumber(const char* name, qint64 fallback) {
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

const QString kPair = QStringLiteral("\U0001F600");

struct Generator {
    std::mt19937 rng;
    QString shortLine() {
        static const QString pieces[] = {QStringLiteral("大翔 > "),
                                         QStringLiteral("あいう"),
                                         QStringLiteral("ABC xyz"),
                                         QStringLiteral("行"),
                                         QString(QChar(0x2028)),
                                         QString(QChar(0x00A0)),
                                         kPair,
                                         QStringLiteral("(01/04 月)")};
        QString line;
        for (int n = int(rng() % 4); n > 0; --n)
            line += pieces[rng() % std::size(pieces)];
        return line;
    }
    QString lineEnd() {
        const unsigned r = rng() % 100;
        return r < 86   ? QStringLiteral("\r\n")
               : r < 90 ? QStringLiteral("\r")
               : r < 94 ? QStringLiteral("\n")
               : r < 97 ? QString(QChar(0x2029))
                        : QString(QChar(0x0085));
    }
    QString longLine(qsizetype length) {
        QString line;
        line.reserve(length + 8);
        while (line.size() < length)
            line += rng() % 7 == 0 ? kPair : QStringLiteral("あいうえおabc ");
        return line;
    }
    // About `chars` characters: one line of more than 300,000, forty of 4 K to 32 K, the rest short.
    QString log(qsizetype chars) {
        QString t;
        t.reserve(chars + 100000);
        const qsizetype hugeAt = chars / 3 + qsizetype(rng() % 1000);
        bool huge = false;
        while (t.size() < chars) {
            if (!huge && t.size() >= hugeAt) {
                t += longLine(300000 + qsizetype(rng() % 20000)) + lineEnd();
                huge = true;
            } else if (rng() % 2500 == 0) {
                t += longLine(4096 + qsizetype(rng() % 28000)) + lineEnd();
            } else if (rng() % 200 == 0) {
                for (int n = int(rng() % 30); n > 0; --n)
                    t += lineEnd(); // a run of empty lines
            } else {
                t += shortLine() + lineEnd();
            }
        }
        return t;
    }
};

// What a copy gives of units [from, to): each line end and line separator an LF, a no-break space a space.
QString copiedForm(const Model& model, std::size_t from, std::size_t to) {
    QString t;
    for (std::size_t i = from; i < to; ++i) {
        const QString& u = model.units[i];
        t += isLineEnd(u) || u == QString(QChar(0x2028)) ? QStringLiteral("\n")
             : u == QString(QChar(0x00A0))               ? QStringLiteral(" ")
                                                         : u;
    }
    return t;
}

bool isHigh(const QString& u) {
    return u.size() == 1 && u[0].isHighSurrogate();
}
bool isLow(const QString& u) {
    return u.size() == 1 && u[0].isLowSurrogate();
}

TEST(LogViewBeyondBounds, RandomStepsOverMillionsOfCharactersKeepTheTextAndTheBounds) {
    const auto seed = unsigned(envNumber("PARLEVO_BEYOND_SEED", 20270104));
    const qsizetype chars = envNumber("PARLEVO_BEYOND_CHARS", 2600000);
    const int total = int(envNumber("PARLEVO_BEYOND_STEPS", 120));
    Generator gen{std::mt19937(seed)};
    std::mt19937& rng = gen.rng;
    RecordProperty("seed", int(seed));

    LogView v;
    v.resize(220, 300); // narrow: every line of more than a few characters wraps
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setFocus();
    const QString first = gen.log(chars);
    Model model;
    model.units = Model::split(first);
    v.setText(first);
    ASSERT_GT(model.units.size(), std::size_t(2 * LogView::kMostChars));
    {
        std::size_t lines = 0;
        for (const QString& u : model.units)
            lines += isLineEnd(u) ? 1 : 0;
        ASSERT_GT(lines, std::size_t(LogView::kMostLines)) << "more lines than the document holds";
    }
    int edits = 0, changes = 0;
    QObject::connect(&v, &LogView::edited, [&](qsizetype, qsizetype, qsizetype) { ++edits; });
    QObject::connect(&v, &LogView::changed, [&] { ++changes; });

    auto pickUnit = [&](std::size_t n) {
        // Anywhere, mostly near the document's edges; never between the two halves of a pair.
        const qsizetype start = v.displayPositionAt(0);
        const qsizetype end = start + v.document()->characterCount() - 1;
        const unsigned where = rng() % 5;
        qsizetype p = where == 0   ? qsizetype(rng() % (n + 1))
                      : where == 1 ? start - qsizetype(rng() % 300)
                      : where == 2 ? end + qsizetype(rng() % 300)
                                   : start + qsizetype(rng() % std::size_t(end - start + 1));
        p = std::clamp<qsizetype>(p, 0, qsizetype(n));
        if (p > 0 && std::size_t(p) < n && isLow(model.units[std::size_t(p)]) &&
            isHigh(model.units[std::size_t(p) - 1]))
            --p;
        return std::size_t(p);
    };
    // Removes the character (a pair whole) before or at unit p, as Backspace and Delete do.
    auto removeCharacter = [&](std::size_t p, bool before) {
        if (before ? p == 0 : p >= model.units.size())
            return;
        std::size_t at = before ? p - 1 : p;
        std::size_t count = 1;
        if (before && at > 0 && isLow(model.units[at]) && isHigh(model.units[at - 1])) {
            --at;
            count = 2;
        } else if (!before && at + 1 < model.units.size() && isHigh(model.units[at]) &&
                   isLow(model.units[at + 1])) {
            count = 2;
        }
        model.units.erase(model.units.begin() + std::ptrdiff_t(at),
                          model.units.begin() + std::ptrdiff_t(at + count));
    };
    auto insertUnits = [&](std::size_t p, const std::vector<QString>& add) {
        model.units.insert(model.units.begin() + std::ptrdiff_t(p), add.begin(), add.end());
    };

    for (int step = 0; step < total; ++step) {
        const std::size_t n = model.units.size();
        const std::size_t p = pickUnit(n);
        const unsigned op = rng() % 20;
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << " step " << step << " op " << op << " at " << p);
        switch (op) {
        case 0: // a key typed
            v.setSelStart(model.keptIndex(p));
            QTest::keyClicks(&v, QStringLiteral("k"));
            insertUnits(p, {"k"});
            break;
        case 1:
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_Backspace);
            removeCharacter(p, true);
            break;
        case 2:
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_Delete);
            removeCharacter(p, false);
            break;
        case 3:
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_Return);
            insertUnits(p, {"\r\n"});
            break;
        case 4: { // an input method: a preedit, then its commit
            v.setSelStart(model.keptIndex(p));
            QInputMethodEvent preedit(QStringLiteral("かな"), {});
            QApplication::sendEvent(&v, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("仮名"));
            QApplication::sendEvent(&v, &commit);
            insertUnits(p, {"仮", "名"});
            break;
        }
        case 5: { // a commit that replaces the character before the caret
            if (p == 0 || isLow(model.units[p - 1]))
                break;
            v.setSelStart(model.keptIndex(p));
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("換"), -1, 1);
            QApplication::sendEvent(&v, &commit);
            model.units[p - 1] = QStringLiteral("換");
            break;
        }
        case 6: // the menu's Paste
            v.setSelStart(model.keptIndex(p));
            QApplication::clipboard()->setText(QStringLiteral("P\nQ"));
            ASSERT_NE(menuEntry(v, "edit-paste"), nullptr);
            insertUnits(p, {"P", "\r\n", "Q"});
            break;
        case 7: { // a drop at the caret
            v.setSelStart(model.keptIndex(p));
            QMimeData data;
            data.setText(QStringLiteral("D"));
            const QPoint at = v.cursorRect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(v.viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(v.viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(v.viewport(), &drop);
            insertUnits(p, {"D"});
            break;
        }
        case 8: { // a post
            const QString tail = gen.shortLine() + QStringLiteral("\r\n");
            const qsizetype end = v.length();
            v.append(tail);
            model.replace(end, end, tail);
            break;
        }
        case 9: { // an undo of a post
            const qsizetype keep = v.length() - qsizetype(rng() % 5);
            v.truncate(keep);
            // (truncate keeps a surrogate pair whole)
            const QString before = model.text();
            qsizetype cut = std::max<qsizetype>(keep, 0);
            if (cut > 0 && cut < before.size() && before[cut].isLowSurrogate() &&
                before[cut - 1].isHighSurrogate())
                --cut;
            model.replace(cut, before.size(), QString());
            break;
        }
        case 10: { // the program sets a text that differs in one span
            const QString before = model.text();
            const qsizetype at = model.keptIndex(p);
            const qsizetype cut = std::min<qsizetype>(qsizetype(rng() % 3), before.size() - at);
            const QString r = gen.shortLine();
            const QString expected = before.left(at) + r + before.mid(at + cut);
            v.setText(expected);
            modelSetText(model, before, expected);
            break;
        }
        case 11: // scrolled to the top, or the bottom, a few times
        case 12:
            for (int times = int(rng() % 6) + 1; times > 0; --times)
                v.verticalScrollBar()->setValue(op == 11 ? v.verticalScrollBar()->minimum()
                                                         : v.verticalScrollBar()->maximum());
            break;
        case 13:
            QTest::keyClick(&v, rng() % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
            break;
        case 14: { // Select All and copy
            if (rng() % 2)
                QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
            else
                ASSERT_NE(menuEntry(v, "select-all"), nullptr);
            QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
            ASSERT_TRUE(sameText(QApplication::clipboard()->text(), copiedForm(model, 0, n)));
            QTest::keyClick(&v, Qt::Key_Right);
            break;
        }
        case 15: { // Ctrl+Shift+End from the caret and copy, then Left
            v.setSelStart(model.keptIndex(p));
            QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(v.selectionDisplayStart(), qsizetype(p));
            ASSERT_EQ(v.selectionDisplayEnd(), qsizetype(n));
            QApplication::clipboard()->clear();
            QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
            ASSERT_TRUE(sameText(QApplication::clipboard()->text(), copiedForm(model, p, n)));
            QTest::keyClick(&v, Qt::Key_Left);
            ASSERT_EQ(v.caretDisplayPosition(), qsizetype(p < n ? p : n - 1)) << "Left ends it at its start";
            break;
        }
        case 16: { // a few lines selected by Shift+Down, then cut by the menu
            v.setSelStart(model.keptIndex(p));
            for (int times = int(rng() % 4) + 1; times > 0; --times)
                QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
            const std::size_t from = std::size_t(v.selectionDisplayStart());
            const std::size_t to = std::size_t(v.selectionDisplayEnd());
            ASSERT_EQ(from, p);
            ASSERT_NE(menuEntry(v, "edit-cut"), nullptr);
            if (to > from) {
                ASSERT_TRUE(sameText(QApplication::clipboard()->text(), copiedForm(model, from, to)));
                model.units.erase(model.units.begin() + std::ptrdiff_t(from),
                                  model.units.begin() + std::ptrdiff_t(to));
            }
            break;
        }
        case 17:
            QTest::keyClick(&v, rng() % 2 ? Qt::Key_PageUp : Qt::Key_PageDown);
            break;
        case 18:
            v.resize(rng() % 2 ? 220 : 520, 300);
            QApplication::processEvents();
            break;
        default: { // rarely: Select All, cut by the menu, paste back (every line end then CR LF)
            if (rng() % 4 != 0)
                break;
            QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
            ASSERT_NE(menuEntry(v, "edit-cut"), nullptr);
            ASSERT_EQ(v.length(), 0);
            const QString copied = copiedForm(model, 0, n);
            ASSERT_TRUE(sameText(QApplication::clipboard()->text(), copied));
            ASSERT_NE(menuEntry(v, "edit-paste"), nullptr);
            QString kept = copied;
            model.units = Model::split(kept.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        }
        }
        // The document is a window of the model's units, within its bounds.
        const QTextDocument* doc = v.document();
        ASSERT_LE(doc->characterCount() - 1, LogView::kMostChars);
        ASSERT_LE(doc->blockCount(), LogView::kMostLines);
        const qsizetype start = v.displayPositionAt(0);
        const QString raw = doc->toRawText();
        ASSERT_LE(start + raw.size(), qsizetype(model.units.size()));
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QString& u = model.units[std::size_t(start + i)];
            ASSERT_EQ(raw.mid(i, 1), isLineEnd(u) ? QString(QChar(0x2029)) : u) << "document position " << i;
        }
        ASSERT_EQ(v.length(), model.keptIndex(model.units.size()));
        ASSERT_EQ(edits, changes);
        if (step % 20 == 19 || step == total - 1) {
            ASSERT_TRUE(sameText(v.text(), model.text()));
        }
    }
    // Last, the whole text typed over.
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&v, QStringLiteral("z"));
    EXPECT_EQ(v.text(), QStringLiteral("z"));
}

} // namespace
