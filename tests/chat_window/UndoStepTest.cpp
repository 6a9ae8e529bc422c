// The one step of undo without a window: a log text that reports each change at once, as the
// log view does, and the input line as a plain text.
#include "chat_window/UndoStep.h"
#include "tests/support/QtPrinting.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace parlevo;

namespace {

/** A log text that tells the undo step of every change inside the change, and names each call. */
class FakeLog : public LogText {
public:
    explicit FakeLog(UndoStep& undo) : undo(undo) {}
    qsizetype length() const override { return kept.size(); }
    QString mid(qsizetype index, qsizetype count) const override { return kept.mid(index, count); }
    QString text() const override { return kept; }
    TextSnapshot snapshot() const override { return TextSnapshot::of(kept); }
    void append(const QString& tail) override { change(kept + tail, "append"); }
    void truncate(qsizetype length) override { change(kept.left(length), "truncate"); }
    void setText(const QString& t) override { change(t, "setText"); }
    void moveCaretToEnd() override { calls << QStringLiteral("moveCaretToEnd"); }

    QString kept;
    QStringList calls;

private:
    void change(const QString& t, const char* call) {
        kept = t;
        calls << QString::fromLatin1(call);
        undo.logChanged();
    }
    UndoStep& undo;
};

/** The chat window's operations as they use the undo step. */
struct Session {
    AppState state;
    UndoStep undo{state};
    FakeLog log{undo};
    QString input;

    /** A post: the line appended, the input line emptied, then the buffers. */
    void post(const QString& line) {
        const QString words = input;
        const qsizetype old = log.length();
        log.append(line);
        input.clear();
        undo.afterAppend(words, old);
    }
    /** A footer, a rule line or a tag: appended without touching the input line. */
    void appendLine(const QString& line) {
        const qsizetype old = log.length();
        log.append(line);
        undo.afterAppend(QString(), old);
    }
    void ctrlZ() {
        if (const std::optional<QString> back = undo.undo(log, input))
            input = *back;
    }
};

enum Op { Post, AppendLine, HandEdit, CtrlZ };

struct Step {
    Op op;
    const char* text; // the line appended, or the hand-edited log
};

struct UndoCase {
    const char* what;
    const char* log;
    const char* input;
    std::vector<Step> steps;
    const char* logAfter;
    const char* inputAfter;
    bool available;
    QStringList calls; // the log text's calls, in order
};

TEST(UndoStep, SwapsTheLogAndTheInputLine) {
    const UndoCase cases[] = {
        {"undo after a post",
         "H\r\n",
         "hi",
         {{Post, "A: hi\r\n"}, {CtrlZ, ""}},
         "H\r\n",
         "hi",
         true,
         {"append", "truncate"}},
        {"a second undo redoes the first",
         "H\r\n",
         "hi",
         {{Post, "A: hi\r\n"}, {CtrlZ, ""}, {CtrlZ, ""}},
         "H\r\nA: hi\r\n",
         "",
         true,
         {"append", "truncate", "append"}},
        {"a third undo undoes again",
         "H\r\n",
         "hi",
         {{Post, "A: hi\r\n"}, {CtrlZ, ""}, {CtrlZ, ""}, {CtrlZ, ""}},
         "H\r\n",
         "hi",
         true,
         {"append", "truncate", "append", "truncate"}},
        {"a hand edit ends the undo",
         "H\r\n",
         "hi",
         {{Post, "A: hi\r\n"}, {HandEdit, "H\r\nA: hi!\r\n"}, {CtrlZ, ""}},
         "H\r\nA: hi!\r\n",
         "",
         false,
         {"append", "setText"}},
        {"a post into an empty log cannot be undone",
         "",
         "hi",
         {{Post, "A: hi\r\n"}, {CtrlZ, ""}},
         "A: hi\r\n",
         "",
         false,
         {"append"}},
        {"undoing a footer empties the input line",
         "H\r\n",
         "typing",
         {{AppendLine, "F\r\n"}, {CtrlZ, ""}},
         "H\r\n",
         "",
         true,
         {"append", "truncate"}},
        {"and the redo gives the typing back",
         "H\r\n",
         "typing",
         {{AppendLine, "F\r\n"}, {CtrlZ, ""}, {CtrlZ, ""}},
         "H\r\nF\r\n",
         "typing",
         true,
         {"append", "truncate", "append"}},
        {"an empty tag still sets the undo",
         "H\r\n",
         "abc",
         {{AppendLine, ""}, {CtrlZ, ""}},
         "H\r\n",
         "",
         true,
         {"append", "truncate"}},
        {"nothing to undo at start", "H\r\n", "abc", {{CtrlZ, ""}}, "H\r\n", "abc", false, {}},
        {"the last of two posts",
         "H\r\n",
         "one",
         {{Post, "A: one\r\n"}, {Post, "A: two\r\n"}, {CtrlZ, ""}},
         "H\r\nA: one\r\n",
         "",
         true,
         {"append", "append", "truncate"}},
    };
    for (const UndoCase& c : cases) {
        Session t;
        t.log.kept = QString::fromUtf8(c.log);
        t.input = QString::fromUtf8(c.input);
        for (const Step& s : c.steps) {
            const QString text = QString::fromUtf8(s.text);
            switch (s.op) {
            case Post:
                t.post(text);
                break;
            case AppendLine:
                t.appendLine(text);
                break;
            case HandEdit:
                t.log.setText(text);
                break;
            case CtrlZ:
                t.ctrlZ();
                break;
            }
        }
        EXPECT_EQ(t.log.kept, QString::fromUtf8(c.logAfter)) << c.what;
        EXPECT_EQ(t.input, QString::fromUtf8(c.inputAfter)) << c.what;
        EXPECT_EQ(t.undo.available(), c.available) << c.what;
        EXPECT_EQ(t.log.calls, c.calls) << c.what;
    }
}

TEST(UndoStep, TheSecondPostsWordsComeBack) {
    Session t;
    t.log.kept = "H\r\n";
    t.input = "one";
    t.post("A: one\r\n");
    t.input = "two";
    t.post("A: two\r\n");
    t.input = "half typed";
    t.ctrlZ();
    EXPECT_EQ(t.input, "two");
    EXPECT_EQ(t.state.UndoInput, "half typed") << "what the redo puts back";
}

// Buffers taken against a log the view no longer holds at that length (only a change that
// bypassed the notification could leave them so): the whole text is set, and the swap still holds.
TEST(UndoStep, BuffersAgainstAnotherLengthSetTheWholeText) {
    Session t;
    t.log.kept = "abcdefgh";
    t.state.UndoLog.keep = 5;
    t.state.UndoLog.tail = "xyz";
    t.state.UndoInput = "in";
    t.ctrlZ();
    EXPECT_EQ(t.log.kept, "abcdexyz");
    EXPECT_EQ(t.input, "in");
    EXPECT_EQ(t.state.UndoLog.keep, 5);
    EXPECT_EQ(t.state.UndoLog.tail, "fgh");
    t.ctrlZ();
    EXPECT_EQ(t.log.kept, "abcdefgh");
    EXPECT_EQ(t.log.calls, (QStringList{"setText", "setText"}));
}

} // namespace
