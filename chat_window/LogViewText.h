#pragma once
#include "chat_window/UndoStep.h"
#include "log_view/LogView.h"

namespace parlevo {

/** The log view as the undo step reads and changes it. */
class LogViewText : public LogText {
public:
    explicit LogViewText(LogView& view) : view(view) {}
    qsizetype length() const override { return view.length(); }
    QString mid(qsizetype index, qsizetype count) const override { return view.mid(index, count); }
    void append(const QString& tail) override { view.append(tail); }
    void truncate(qsizetype length) override { view.truncate(length); }
    void setText(const QString& text) override { view.setText(text); }

private:
    LogView& view;
};

} // namespace parlevo
