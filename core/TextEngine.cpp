#include "core/Module1.h"

namespace parlevo {

void Module1::ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty())
        return;
    int count = 0;
    qsizetype pos = 0;
    // Each search starts again at the first character, so text that a replacement
    // inserted (or joined with its neighbours) is searched too; the cap ends a replacement
    // that contains its own search text.
    while ((pos = text.indexOf(find, 0)) >= 0) {
        text.replace(pos, find.size(), replacement);
        if (++count > 999) {
            dialogs.message(kReplaceCapMessage, Buttons::Ok);
            return;
        }
    }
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
