#pragma once
#include "session/JournalFeed.h"
#include "session/LogText.h"

namespace parlevo::test {

/** The log as a string; each change is fed to the journal inside the call, as the log view does. */
class StringLog : public LogText {
public:
    qsizetype length() const override { return kept.size(); }
    QString mid(qsizetype index, qsizetype count) const override { return kept.mid(index, count); }
    QString text() const override { return kept; }
    TextSnapshot snapshot() const override { return TextSnapshot::of(kept); }
    void append(const QString& tail) override { replace(kept.size(), 0, tail); }
    void truncate(qsizetype length) override { replace(length, kept.size() - length, QString()); }
    void setText(const QString& text) override { replace(0, kept.size(), text); }
    void moveCaretToEnd() override { ++caretMoves; }

    void replace(qsizetype position, qsizetype removed, const QString& added) {
        kept.replace(position, removed, added);
        if (feed)
            feed->edited(position, removed, added.size());
    }

    QString kept;
    int caretMoves = 0;
    JournalFeed* feed = nullptr;
};

} // namespace parlevo::test
