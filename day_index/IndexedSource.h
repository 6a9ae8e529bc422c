#pragma once
#include "search/DaySearch.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

namespace parlevo {

class IndexStore;

/**
 * The days of a search as the index holds them, the files for the rest: a day the index holds
 * as its file is now (size and time) is read from the index, and left out unread when the
 * index says it lacks a gram of the words; a day it does not hold (yet), or holds as it was,
 * is read from its file (DayRead::File, so the count can say so). Without an index every day
 * is read from its file: the index is never needed for a right answer.
 */
class IndexedSource : public DaySource {
public:
    /** headerTemplates: to read a room's title (for the room filter) from a day's header line. */
    IndexedSource(QString indexPath, QStringList headerTemplates);
    ~IndexedSource() override;

    void prepare(const QList<SearchDay>& days, const DayQuery& query) override;
    bool mayMatch(int day) const override;
    DayRead read(int day) override;
    bool parallel() const override { return true; }

private:
    std::unique_ptr<IndexStore> takeStore();
    void giveBack(std::unique_ptr<IndexStore> store);
    bool roomMatches(const QString& title) const;

    const QString m_path;
    const QStringList m_templates;
    QList<SearchDay> m_days;
    QString m_room;
    /** By day: its id in the index (0: read its file). */
    std::vector<qint64> m_heldIds;
    std::vector<bool> m_heldHtml;
    /** The days the index says may match (when the words have grams). */
    std::optional<QSet<qint64>> m_candidates;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<IndexStore>> m_stores;
};

} // namespace parlevo
