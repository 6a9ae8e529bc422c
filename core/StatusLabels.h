#pragma once
#include <QString>

namespace parlevo {

/** The chat window's room line (Label1). */
inline QString roomLabel(const QString& title) {
    return QStringLiteral("チャット ") + title + QStringLiteral(" ルームに入室しています。");
}

/** The chat window's count line (Label2); present is the decimal count, or empty when no room was set up. */
inline QString presentLabel(const QString& present) {
    return QStringLiteral("入室中： ") + present + QStringLiteral(" 人");
}
inline QString presentLabel(int present) {
    return presentLabel(QString::number(present));
}

} // namespace parlevo
