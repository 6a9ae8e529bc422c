#pragma once
#include "core/Cp932.h"

#include <QString>

namespace parlevo::bench {

/** Japanese log lines of three speakers adding up to about `bytes` in CP932. */
inline QString japaneseLog(qsizetype bytes) {
    const QString lines[] = {
        QStringLiteral("大翔 > 今日はいい天気ですね。散歩に行きませんか(01/03 金 09:05:07)\r\n"),
        QStringLiteral("陽菜 > いいですね、公園で待ち合わせしましょう(01/03 金 09:05:21)\r\n"),
        QStringLiteral("葵 > 私も行きます！お弁当を持っていきますね(01/03 金 09:06:02)\r\n"),
    };
    qsizetype lineBytes[3];
    for (int i = 0; i < 3; ++i)
        lineBytes[i] = toCp932(lines[i]).size();
    QString text;
    text.reserve(bytes);
    for (qsizetype total = 0, i = 0; total < bytes; ++i) {
        text += lines[i % 3];
        total += lineBytes[i % 3];
    }
    return text;
}

} // namespace parlevo::bench
