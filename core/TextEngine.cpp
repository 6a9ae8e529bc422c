#include "core/Module1.h"

#include <algorithm>
#include <vector>

namespace parlevo {

namespace {
/** ReplaceAll stops with its message once it has made this many replacements. */
constexpr int kReplaceCap = 1000;

/**
 * The text ReplaceAll works on, held as three parts: `done` (searched, and no match begins in it
 * but in its last find.size() - 1 characters), the inserted text not yet searched (a stack of
 * pieces of the replacement, the top one first) and the rest of the original from `next`. A
 * replacement is pushed and a match taken off the front in time that does not grow with the
 * text, so a replacement that holds its own search text costs no more than the text it makes.
 */
class Remainder {
public:
    Remainder(QStringView source, QStringView find) : source(source), find(find), n(find.size()) {
        done.reserve(source.size());
    }

    /**
     * The first match in done's last n - 1 characters and what follows them, as an offset from
     * the start of those characters; -1 when there is none. What it reads before a match goes
     * to `done` at the match, so the search costs the text it moves plus n per piece.
     */
    qsizetype firstMatch(qsizetype back) const {
        QString carry = done.right(back);
        qsizetype base = 0; // the offset of carry[0]
        auto within = [&](QStringView piece) -> qsizetype {
            // A match that begins in the carry, then one inside the piece.
            QString edge = carry;
            edge.append(piece.left(n - 1));
            const qsizetype e = QStringView(edge).indexOf(find);
            if (e >= 0 && e < carry.size())
                return base + e;
            const qsizetype inside = piece.indexOf(find);
            if (inside >= 0)
                return base + carry.size() + inside;
            QString joined = carry;
            joined.append(piece.right(n - 1));
            const qsizetype keep = std::min(n - 1, joined.size());
            base += carry.size() + piece.size() - keep;
            carry = joined.right(keep);
            return -1;
        };
        for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
            const qsizetype e = within(*p);
            if (e >= 0)
                return e;
        }
        return within(source.mid(next));
    }

    /** Moves count characters from the front of the rest to `done`. */
    void keep(qsizetype count) { take(count, true); }
    /** Drops count characters from the front of the rest. */
    void drop(qsizetype count) { take(count, false); }
    void push(QStringView piece) {
        if (!piece.isEmpty())
            pieces.push_back(piece);
    }
    QString finish() {
        for (auto p = pieces.rbegin(); p != pieces.rend(); ++p)
            done += *p;
        done += source.mid(next);
        return std::move(done);
    }

    QString done;

private:
    void take(qsizetype count, bool toDone) {
        while (count > 0 && !pieces.empty()) {
            QStringView& top = pieces.back();
            const qsizetype k = std::min(count, top.size());
            if (toDone)
                done += top.left(k);
            count -= k;
            top = top.mid(k);
            if (top.isEmpty())
                pieces.pop_back();
        }
        if (toDone)
            done += source.mid(next, count);
        next += count;
    }

    QStringView source;
    QStringView find;
    qsizetype n;
    std::vector<QStringView> pieces;
    qsizetype next = 0;
};
} // namespace

void Module1::ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty())
        return;
    // Each search starts again at the first character, so text that a replacement inserted (or
    // joined with its neighbours) is searched too; the cap ends a replacement that contains its
    // own search text. Before the last match nothing matched, so the next one begins at most
    // find.size() - 1 characters before it: the result is built once, left to right.
    const QString source = text, what = find, with = replacement; // text may be either of them
    const qsizetype n = what.size();
    Remainder rest(source, what);
    int count = 0;
    bool capped = false;
    for (;;) {
        const qsizetype back = std::min(n - 1, rest.done.size());
        const qsizetype e = rest.firstMatch(back);
        if (e < 0)
            break;
        if (e < back) {
            rest.done.chop(back - e);
            rest.drop(n - (back - e));
        } else {
            rest.keep(e - back);
            rest.drop(n);
        }
        rest.push(with);
        if (++count >= kReplaceCap) {
            capped = true;
            break;
        }
    }
    if (count == 0)
        return; // nothing found: the text stays as it is, uncopied
    text = rest.finish();
    if (capped)
        dialogs.message(kReplaceCapMessage, Buttons::Ok);
}

void Module1::GetDateParts() {
    // One reading of the clock for all seven parts, so they always agree.
    const QDateTime now = clock.now();
    const QDate d = now.date();
    const QTime t = now.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    state.DateYear = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
    state.DateMonth = two(d.month());
    state.DateDay = two(d.day());
    static const QString weekdays = QStringLiteral("日月火水木金土");
    state.DateWeekday = weekdays.at(d.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
    state.TimeHour = two(t.hour());
    state.TimeMinute = two(t.minute());
    state.TimeSecond = two(t.second());
}

QString Module1::ExpandTemplate(const QString& kind, QString& text) {
    GetDateParts();
    const QString& nl = state.NewLine.isEmpty() ? QStringLiteral("\r\n") : state.NewLine;
    if (kind == QLatin1String("HEADER") || kind == QLatin1String("FOOTER")) {
        ReplaceAll(text, QStringLiteral("%T"), state.Room.RoomTitle);
        ReplaceAll(text, QStringLiteral("%N"), nl);
    } else if (kind == QLatin1String("COMMENT")) {
        ReplaceAll(text, QStringLiteral("%N"), nl);
    } else if (kind == QLatin1String("LINE") || kind == QLatin1String("NAMESAVE")) {
        ReplaceAll(text, QStringLiteral("%T"), state.Room.RoomTitle);
    }
    ReplaceAll(text, QStringLiteral("%Y"), state.DateYear);
    ReplaceAll(text, QStringLiteral("%M"), state.DateMonth);
    ReplaceAll(text, QStringLiteral("%D"), state.DateDay);
    ReplaceAll(text, QStringLiteral("%W"), state.DateWeekday);
    ReplaceAll(text, QStringLiteral("%H"), state.TimeHour);
    ReplaceAll(text, QStringLiteral("%I"), state.TimeMinute);
    ReplaceAll(text, QStringLiteral("%S"), state.TimeSecond);
    return text;
}

} // namespace parlevo
