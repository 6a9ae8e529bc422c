/*
 * Answers dialog calls from scripted queues so that tests run without a window. Each question
 * first corrects its default and escape replies, then records itself in shown, and then lets
 * nextFrom choose between the queue of its own kind and the shared key queue. With neither filled,
 * it gives the escape reply and raises unexpected.
 */
#include "tests/doubles/ScriptedDialogs.h"

namespace parlevo {

QString ScriptedDialogs::Shown::enterCaption() const {
    switch (kind) {
    case Message:
        return captionOf(enter);
    case Choice:
        // value() gives an empty string for an index outside the captions, so a choice without
        // buttons has no caption for Enter.
        return captions.value(enterIndex);
    case Input:
        break;
    }
    return QStringLiteral("OK");
}

QString ScriptedDialogs::Shown::escapeCaption() const {
    switch (kind) {
    case Message:
        return captionOf(escape);
    case Choice:
        return captions.value(closed);
    case Input:
        break;
    }
    return QStringLiteral("キャンセル");
}

Answer ScriptedDialogs::message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) {
    // As the real box does with an answer its buttons lack.
    if (!offers(buttons, enter))
        enter = firstAnswer(buttons);
    if (!offers(buttons, escape))
        escape = lastAnswer(buttons);
    // Recorded after the correction above, so shown holds the replies really in effect.
    shown.append(
        {.kind = Shown::Message, .prompt = prompt, .buttons = buttons, .enter = enter, .escape = escape});
    // Returns before the queues are consulted, so a notice uses up no scripted reply.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    switch (nextFrom(answers)) {
    case From::Own:
        return take(answers);
    case From::Key:
        return take(keys) == Key::Enter ? enter : escape;
    case From::Nothing:
        break;
    }
    ++unexpected;
    return escape;
}

int ScriptedDialogs::choose(const QString& prompt, const QStringList& captions, int enter, int closed) {
    // A bad default falls back to the first button, or to closed when there are no buttons at all.
    if (enter < 0 || enter >= captions.size())
        enter = captions.isEmpty() ? closed : 0;
    shown.append({.kind = Shown::Choice,
                  .prompt = prompt,
                  .captions = captions,
                  .enterIndex = enter,
                  .closed = closed});
    switch (nextFrom(picks)) {
    case From::Own: {
        const int index = take(picks);
        // An index outside the captions closes the box instead.
        return index >= 0 && index < captions.size() ? index : closed;
    }
    case From::Key:
        return take(keys) == Key::Enter ? enter : closed;
    case From::Nothing:
        break;
    }
    ++unexpected;
    return closed;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& defaultText) {
    shown.append({.kind = Shown::Input, .prompt = prompt, .defaultText = defaultText});
    switch (nextFrom(inputs)) {
    case From::Own:
        return take(inputs);
    case From::Key:
        return take(keys) == Key::Enter ? defaultText : QString();
    case From::Nothing:
        break;
    }
    ++unexpected;
    return {};
}

QString ScriptedDialogs::saveFileName(const QString&, const QString& proposed, const QString&) {
    savesOffered << proposed;
    if (!saveAs) {
        ++unexpected;
        return {};
    }
    return saveAs(proposed);
}

// Choices count as messages here; input boxes are listed by inputPrompts().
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

// saveAs, savesOffered and the order counter are kept.
void ScriptedDialogs::clear() {
    shown.clear();
    answers.clear();
    picks.clear();
    inputs.clear();
    keys.clear();
    unexpected = 0;
}

} // namespace parlevo
