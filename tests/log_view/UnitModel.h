#pragma once
// A model of the log view's text for property tests: one entry per character of the widget,
// holding the characters it stands for, changed by the program's rules for line ends.
#include <QString>
#include <algorithm>
#include <iterator>
#include <vector>

namespace parlevo::test {

inline const QString kLineEnds[] = {"\r\n",
                                    "\r",
                                    "\n",
                                    QString(QChar(0x2029)),
                                    QString(QChar(0x0085)),
                                    QString(QChar(0xFDD0)),
                                    QString(QChar(0xFDD1))};

inline bool isLineEnd(const QString& unit) {
    return std::find(std::begin(kLineEnds), std::end(kLineEnds), unit) != std::end(kLineEnds);
}

// The model: one entry per character of the widget, holding the characters it stands for.
struct Model {
    std::vector<QString> units;

    QString text() const {
        QString t;
        t.reserve(qsizetype(units.size()) * 2);
        for (const QString& u : units)
            t += u;
        return t;
    }
    // Splits a text the way the widget makes blocks: CR LF is one line end, any other one alone.
    static std::vector<QString> split(const QString& t) {
        std::vector<QString> out;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                out.push_back(t.mid(i++, 2));
            else
                out.push_back(QString(t[i]));
        }
        return out;
    }
    // What the program's replacement of text()[start, end) by r does: a line end is replaced
    // whole, and a CR and an LF that meet at the edges become one line end.
    void replace(qsizetype start, qsizetype end, QString r) {
        std::size_t a = 0, b;
        qsizetype at = 0;
        while (a < units.size() && at + units[a].size() <= start)
            at += units[a++].size();
        if (a < units.size() && at < start)
            r.prepend(units[a].left(start - at));
        b = a;
        qsizetype bt = at;
        while (b < units.size() && bt + units[b].size() <= end)
            bt += units[b++].size();
        if (b < units.size() && bt < end)
            r.append(units[b++].mid(end - bt));
        if (a > 0 && units[a - 1] == "\r" &&
            (r.isEmpty() ? b < units.size() && units[b] == "\n" : r[0] == '\n')) {
            --a;
            r.prepend('\r');
        }
        if (b < units.size() && units[b] == "\n" && !r.isEmpty() && r.back() == '\r') {
            ++b;
            r.append('\n');
        }
        const std::vector<QString> add = split(r);
        units.erase(units.begin() + std::ptrdiff_t(a), units.begin() + std::ptrdiff_t(b));
        units.insert(units.begin() + std::ptrdiff_t(a), add.begin(), add.end());
    }
    qsizetype keptIndex(std::size_t unit) const {
        qsizetype i = 0;
        for (std::size_t u = 0; u < unit; ++u)
            i += units[u].size();
        return i;
    }
};

/** What LogView::setText does to the model: it replaces the span between the longest common start and end. */
inline void modelSetText(Model& model, const QString& before, const QString& expected) {
    qsizetype head = 0, tail = 0;
    while (head < before.size() && head < expected.size() && before[head] == expected[head])
        ++head;
    while (tail < before.size() - head && tail < expected.size() - head &&
           before[before.size() - 1 - tail] == expected[expected.size() - 1 - tail])
        ++tail;
    if (head < before.size() || head < expected.size())
        model.replace(head, before.size() - tail, expected.mid(head, expected.size() - head - tail));
}

} // namespace parlevo::test
