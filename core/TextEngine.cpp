#include "core/Module1.h"

#include <algorithm>

namespace parlevo {

namespace {
/** ReplaceAll stops with its message once it has made this many replacements. */
constexpr int kReplaceCap = 1000;
} // namespace

void Module1::ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty())
        return;
    // Each search starts again at the first character, so text that a replacement inserted (or
    // joined with its neighbours) is searched too; the cap ends a replacement that contains its
    // own search text. Before the last match nothing matched, so a new match can begin at most
    // find.size() - 1 characters before it: the text is built once, left to right, as `done`
    // (searched), `pending` (inserted, not yet searched) and the rest of the original from `next`.
    const QString source = text;
    const qsizetype n = find.size();
    QString done, pending;
    done.reserve(source.size());
    qsizetype next = 0;
    int count = 0;
    bool capped = false;
    for (;;) {
        // A match that begins in the last n - 1 searched characters or in the inserted text.
        const qsizetype back = std::min(n - 1, done.size());
        QString edge;
        edge.append(QStringView(done).right(back))
            .append(pending)
            .append(QStringView(source).mid(next, n - 1));
        const qsizetype e = edge.indexOf(find);
        if (e >= 0) {
            if (e < back) {
                done.chop(back - e);
                const qsizetype fromRest = n - (back - e);
                const qsizetype fromPending = std::min(fromRest, pending.size());
                pending.remove(0, fromPending);
                next += fromRest - fromPending;
            } else {
                const qsizetype skip = e - back;
                done += QStringView(pending).left(skip);
                pending.remove(0, skip);
                const qsizetype fromPending = std::min(n, pending.size());
                pending.remove(0, fromPending);
                next += n - fromPending;
            }
            pending.prepend(replacement);
        } else {
            const qsizetype m = source.indexOf(find, next);
            if (m < 0)
                break;
            done += pending;
            done += QStringView(source).mid(next, m - next);
            pending = replacement;
            next = m + n;
        }
        if (++count >= kReplaceCap) {
            capped = true;
            break;
        }
    }
    done += pending;
    done += QStringView(source).mid(next);
    text = done;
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
