/*
 * Runs each filter as a series of ReplaceAll passes over the caller's string, each with its own
 * cap: of 1200 commas, 200 stay, the message shows, and later passes still run.
 */
#include "core/Module1.h"

namespace parlevo {

namespace {
const QString kLeftQuote(QChar(0x201C));
const QString kRightQuote(QChar(0x201D));
const QString kQuote(QLatin1Char('"'));
} // namespace

void Module1::EncodeQuotes(QString& text) {
    ReplaceAll(text, kLeftQuote, QStringLiteral("&ldquo;"));
    ReplaceAll(text, kRightQuote, QStringLiteral("&rdquo;"));
    ReplaceAll(text, kQuote, QStringLiteral("&quot;"));
}

void Module1::DecodeQuotes(QString& text) {
    ReplaceAll(text, QStringLiteral("&ldquo;"), kLeftQuote);
    ReplaceAll(text, QStringLiteral("&rdquo;"), kRightQuote);
    ReplaceAll(text, QStringLiteral("&quot;"), kQuote);
}

void Module1::Doublecode(QString& text) {
    // No replacement is itself a character searched for, so the order of passes does not matter
    // and no pass feeds itself. Every straight quote becomes U+201C, opening or closing.
    static const std::pair<char16_t, char16_t> passes[] = {
        {u'"', u'\u201C'}, {u'/', u'\uFF0F'}, {u'\\', u'\uFFE5'}, {u'|', u'\uFF5C'},
        {u':', u'\uFF1A'}, {u',', u'\uFF0C'}, {u';', u'\uFF1B'},  {u'*', u'\uFF0A'},
        {u'?', u'\uFF1F'}, {u'<', u'\uFF1C'}, {u'>', u'\uFF1E'},
    };
    for (const auto& [from, to] : passes)
        ReplaceAll(text, QString(QChar(from)), QString(QChar(to)));
}

void Module1::Delcode(QString& text) {
    // Full-width forms are not listed, so after Doublecode only the curly quotes are left to
    // delete.
    static const char16_t passes[] = {u'"', u'\u201C', u'\u201D', u'/', u'\\', u'|', u':',
                                      u',', u';',      u'*',      u'?', u'<',  u'>'};
    for (char16_t c : passes)
        ReplaceAll(text, QString(QChar(c)), QString());
}

} // namespace parlevo
