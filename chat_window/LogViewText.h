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
    /** A copy of the list of the view's chunks, which are shared. */
    TextSnapshot snapshot() const override {
        return {m_view.length(),
                [pieces = m_view.keptPieces()](const TextSnapshot::Take& take) { pieces.forEach(take); }};
    }
    void append(const QString& tail) override { m_view.append(tail); }
    void truncate(qsizetype length) override { m_view.truncate(length); }
    void setText(const QString& text) override { m_view.setText(text); }
    void moveCaretToEnd() override { m_view.moveCaretToEnd(); }

private:
    LogView& m_view;
};

} // namespace parlevo
