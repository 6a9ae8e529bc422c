#pragma once
#include "log_view/LogView.h"
#include "session/LogText.h"

namespace parlevo {

/** The log view as the undo step and the session read and change it. */
class LogViewText : public LogText {
public:
    explicit LogViewText(LogView& view) : m_view(view) {}
    qsizetype length() const override { return m_view.length(); }
    QString mid(qsizetype index, qsizetype count) const override { return m_view.mid(index, count); }
    QString text() const override { return m_view.text(); }
    /** A copy of the list of the view's chunks, which are shared; it cuts into parts of whole chunks. */
    TextSnapshot snapshot() const override { return snapshotOf(m_view.keptPieces()); }
    void append(const QString& tail) override { m_view.append(tail); }
    void truncate(qsizetype length) override { m_view.truncate(length); }
    void setText(const QString& text) override { m_view.setText(text); }
    void moveCaretToEnd() override { m_view.moveCaretToEnd(); }

private:
    static TextSnapshot snapshotOf(const KeptText::Pieces& pieces) {
        TextSnapshot snapshot{pieces.length(),
                              [pieces](const TextSnapshot::Take& take) { pieces.forEach(take); }};
        snapshot.split = [pieces](std::size_t parts) {
            std::vector<TextSnapshot> out;
            for (const KeptText::Pieces& part : pieces.split(parts))
                out.push_back(snapshotOf(part));
            return out;
        };
        return snapshot;
    }

    LogView& m_view;
};

} // namespace parlevo
