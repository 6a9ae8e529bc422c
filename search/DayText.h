#pragma once
#include <QString>
#include <QStringView>
#include <vector>

namespace parlevo {

/**
 * What an HTML log reads as, line for line: tags left out, the contents of <style> and
 * <script> left out, the entities read (&lt; &gt; &amp; &quot; &apos; &nbsp; and &#N; &#xN;;
 * one not known stays as written). Every line end of the file is kept as it is, so line N of
 * the words is line N of the file and a match in the words stays within one line of the file.
 */
QString htmlWords(QStringView html);

/** Where the reading of an HTML text stands at a line's start (inside a tag, inside a style). */
struct HtmlReading {
    bool inTag = false;
    bool inSkipped = false;
    QString tagName;
    bool namingTag = false;
    QString skippedName;
};

/**
 * The words of html[from, to) (a stretch without line ends, or with them), reading on from
 * `state`; `source`, when given, receives for each unit of the words the index in html it came
 * from, and one entry more: `to`.
 */
QString htmlWordsOf(QStringView html, qsizetype from, qsizetype to, HtmlReading& state,
                    std::vector<qsizetype>* source = nullptr);

/** The index in html of the start of line `line` (from 0), or html's length when it has fewer. */
qsizetype lineStartOf(QStringView text, qsizetype line);

/**
 * A match in the words of an HTML text (line `line`, [start, start + length) of the words'
 * text) as the span of the file's text it was read from: the tags inside it included, an
 * entity whole.
 */
struct SourceSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
SourceSpan htmlSourceSpan(QStringView html, QStringView words, qsizetype start, qsizetype length);

} // namespace parlevo
