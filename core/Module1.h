#pragma once
#include "core/AppState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace parlevo {

/**
 * The text engine shared by every window: placeholder replacement, the date parts and
 * template expansion, and the text filters. It works on the one AppState and shows its
 * cap message through the injected Dialogs.
 */
class Module1 {
public:
    Module1(AppState& state, Dialogs& dialogs, const Clock& clock)
        : state(state), dialogs(dialogs), clock(clock) {}

    /**
     * Replaces every occurrence of find (never empty) in text, searching again from the
     * start after each replacement; stops with a message after 1000 replacements.
     */
    void ReplaceAll(QString& text, const QString& find, const QString& replacement);
    /** Refreshes the seven date and time parts from one reading of the clock. */
    void GetDateParts();
    /** Applies the codes of kind ("HEADER", "FOOTER", "COMMENT", "LINE", "NAMESAVE") and the date parts. */
    QString ExpandTemplate(const QString& kind, QString& text);

    /** U+201C, U+201D and U+0022 to "&ldquo;", "&rdquo;", "&quot;". */
    void EncodeQuotes(QString& text);
    /** The reverse of EncodeQuotes. */
    void DecodeQuotes(QString& text);
    /** Eleven characters that file names cannot hold become full-width look-alikes. */
    void Doublecode(QString& text);
    /** Deletes the characters of Doublecode and the curly double quotes. */
    void Delcode(QString& text);

    AppState& state;
    Dialogs& dialogs;
    const Clock& clock;
};

/** The message shown when ReplaceAll reaches its cap. */
inline const QString kReplaceCapMessage =
    QStringLiteral("該当箇所が多すぎるか、無限ループが発生している可能性があるため、置換作業を中断します。");

} // namespace parlevo
