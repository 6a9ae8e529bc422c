#pragma once
#include "log_view/LogView.h"
#include "session/LogText.h"

namespace parlevo {

/** The log view as the undo step and the session read and change it. */
class LogViewText : public LogText {
public:
    explicit LogViewText(LogView& view) : view(view) {}
    qsizetype length() const override { return view.length(); }
    QString mid(qsizetype index, qsizetype count) const override { return view.mid(index, count); }
    QString text() const override { return view.text(); }
    /** A copy of the list of the view's chunks, which are shared. */
    TextSnapshot snapshot() const override {
        return {view.length(),
                [pieces = view.keptPieces()](const TextSnapshot::Take& take) { pieces.forEach(take); }};
    }
    void append(const QString& tail) override { view.append(tail); }
    void truncate(qsizetype length) override { view.truncate(length); }
    void setText(const QString& text) override { view.setText(text); }
    void moveCaretToEnd() override { view.moveCaretToEnd(); }

private:
    LogView& view;
};

} // namespace parlevo
