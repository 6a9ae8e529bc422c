/*
 * Stands in for the user: message() and input() record the box in shown, then take the oldest
 * reply from their own queue. Order therefore matters within a queue, not between the two. The
 * prompt lists are filtered from that one record by kind.
 */
#include "toolkit/core/ScriptedDialogs.h"

namespace parlevo {

Answer ScriptedDialogs::message(const QString& prompt, Buttons buttons) {
    shown.append({Shown::Message, prompt, buttons, {}});
    // Returns before the queue is touched, so a scripted answer waits for the next real question.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (answers.empty()) {
        ++unexpected;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& defaultText) {
    shown.append({Shown::Input, prompt, Buttons::Ok, defaultText});
    if (inputs.empty())
        return {};
    QString text = inputs.front();
    inputs.pop_front();
    return text;
}

QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == Shown::Message)
            out << s.prompt;
    return out;
}

QStringList ScriptedDialogs::inputPrompts() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == Shown::Input)
            out << s.prompt;
    return out;
}

void ScriptedDialogs::clear() {
    shown.clear();
    answers.clear();
    inputs.clear();
    unexpected = 0;
}

} // namespace parlevo
