#pragma once
#include <QString>

// The texts of the window of past days' logs.
namespace parlevo::browser_texts {

inline const QString kCaption = QStringLiteral("過去のログ");
inline const QString kDateHeader = QStringLiteral("日付");
inline const QString kTitleHeader = QStringLiteral("ルーム");
inline const QString kFirstPostHeader = QStringLiteral("最初の発言");
inline const QString kSizeHeader = QStringLiteral("サイズ");
inline const QString kNameHeader = QStringLiteral("ファイル");
inline const QString kLineHeader = QStringLiteral("行");
inline const QString kFoundHeader = QStringLiteral("見つかった所");
inline const QString kToday = QStringLiteral("（今日）");
inline const QString kReading = QStringLiteral("読み込み中…");
inline const QString kSearchName = QStringLiteral("すべてのログから検索");
inline const QString kSearchPlaceholder = QStringLiteral("すべてのログから検索");
inline const QString kSearchCaption = QStringLiteral("検索");
inline const QString kCancelCaption = QStringLiteral("キャンセル");
inline const QString kLooseCaption = QStringLiteral("かな・全角半角を区別しない");
inline const QString kDayViewName = QStringLiteral("ログ");
inline const QString kDirectory = QStringLiteral("フォルダです");
inline const QString kNotAFile = QStringLiteral("通常のファイルではありません");
inline const QString kInvalidBytes = QStringLiteral("CP932でない文字を含みます");

/** A file that cannot be read, with the number of the failure. */
inline QString unreadable(int error) {
    return QStringLiteral("読めません（エラー") + QString::number(error) + QStringLiteral("）");
}
/** The line of the status bar while a search runs or after it. */
inline QString searchCount(qsizetype total, int done, int days, bool running) {
    QString s = QString::number(total) + QStringLiteral(" 件");
    if (running)
        s += QStringLiteral("（") + QString::number(done) + QStringLiteral(" / ") + QString::number(days) +
             QStringLiteral(" 日を検索）");
    return s;
}
inline QString hitsKept(qsizetype kept) {
    return QStringLiteral("最初の ") + QString::number(kept) + QStringLiteral(" 件を表示");
}
inline const QString kRangeCaption = QStringLiteral("期間");
inline const QString kFromName = QStringLiteral("この日から");
inline const QString kToName = QStringLiteral("この日まで");
inline const QString kRoomPlaceholder = QStringLiteral("ルーム名で絞り込む");
inline const QString kOrderName = QStringLiteral("並び順");
inline const QString kNewestFirst = QStringLiteral("新しい順");
inline const QString kOldestFirst = QStringLiteral("古い順");
/** Days of a search read from their files, the index not holding them (yet). */
inline QString daysFromFiles(int days, bool indexing) {
    return (indexing ? QStringLiteral("索引を作成中：") : QString()) + QString::number(days) +
           QStringLiteral(" 日は索引にないためファイルから検索");
}
inline const QString kSearchCancelled = QStringLiteral("キャンセルしました");
inline const QString kNothingFound = QStringLiteral("見つかりません");
/** Days left out of a search, each with its name and failure. */
inline QString daysSkipped(int count) {
    return QString::number(count) + QStringLiteral(" 個のファイルは読めないため検索していません");
}

} // namespace parlevo::browser_texts
