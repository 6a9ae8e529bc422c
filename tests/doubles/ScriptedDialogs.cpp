#include "tests/doubles/ScriptedDialogs.h"

namespace parlevo {

Answer ScriptedDialogs::message(const QString& prompt, Buttons buttons) {
    shown.append({Shown::Message, prompt, buttons, {}, {}});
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

int ScriptedDialogs::choose(const QString& prompt, const QStringList& captions, int closed) {
    shown.append({Shown::Choice, prompt, Buttons::Ok, {}, captions});
    if (picks.empty()) {
        ++unexpected;
        return closed;
    }
    const int index = picks.front();
    picks.pop_front();
    return index >= 0 && index < captions.size() ? index : closed;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& defaultText) {
    shown.append({Shown::Input, prompt, Buttons::Ok, defaultText, {}});
    if (inputs.empty()) {
        ++unexpected;
        return {};
    }
    QString text = inputs.front();
    inputs.pop_front();
    return text;
}

QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == Shown::Message || s.kind == Shown::Choice)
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
    picks.clear();
    inputs.clear();
    unexpected = 0;
}

} // namespace parlevo
