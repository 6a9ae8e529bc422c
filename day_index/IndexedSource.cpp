/*
 * Answers a search from the index where it holds a day as its file is now, and from the file
 * otherwise. prepare() comes first: it sets an id for each day that can be read from the index and
 * gets the candidates for the words. mayMatch() then rules days out by those two alone, and read()
 * fetches the text and applies the room filter. Since days may be read in parallel, connections
 * are kept in a pool, and a reader takes one for itself and gives it back.
 */
#include "day_index/IndexedSource.h"

#include "day_index/IndexFold.h"
#include "day_index/IndexStore.h"
#include "formats/DayLogs.h"
#include "platform/QuietLog.h"
#include "search/DayText.h"

namespace parlevo {

IndexedSource::IndexedSource(QString indexPath, QStringList headerTemplates)
    : m_path(std::move(indexPath)), m_templates(std::move(headerTemplates)) {}

IndexedSource::~IndexedSource() = default;

// The lock covers the pool alone; a new connection is opened outside it, so a slow open does not
// hold up other readers. The result is null when there is no usable index.
std::unique_ptr<IndexStore> IndexedSource::takeStore() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_stores.empty()) {
            std::unique_ptr<IndexStore> s = std::move(m_stores.back());
            m_stores.pop_back();
            return s;
        }
    }
    return IndexStore::open(m_path, IndexStore::Mode::Read);
}

void IndexedSource::giveBack(std::unique_ptr<IndexStore> store) {
    if (!store)
        return;
    std::lock_guard lock(m_mutex);
    m_stores.push_back(std::move(store));
}

void IndexedSource::prepare(const QList<SearchDay>& days, const DayQuery& query) {
    m_days = days;
    m_room = query.room.isEmpty() ? QString() : foldText(query.room, query.folding);
    // 0 sends a day to its file, so each early return below leaves a search that works without the
    // index.
    m_heldIds.assign(size_t(days.size()), 0);
    m_heldHtml.assign(size_t(days.size()), false);
    m_candidates.reset();
    std::unique_ptr<IndexStore> store = m_path.isEmpty() ? nullptr : takeStore();
    if (!store)
        return;
    const std::optional<QList<IndexedDay>> held = store->days();
    const QString grams = gramQuery(query.words);
    // Words too short for a gram leave m_candidates unset, and mayMatch() then lets every day
    // through.
    if (held && !grams.isEmpty())
        m_candidates = store->candidates(grams);
    if (!held || (!grams.isEmpty() && !m_candidates)) {
        qCInfo(quietLog) << "the index of days could not be read, the files are:" << store->lastMessage();
        return;
    }
    QHash<QString, const IndexedDay*> byName;
    for (const IndexedDay& d : *held)
        byName.insert(d.name, &d);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const SearchDay& d = days[i];
        if (d.text)
            continue; // held by the window: searched as it is now
        const QString name = d.path.mid(d.path.lastIndexOf(u'/') + 1);
        const IndexedDay* h = byName.value(name);
        // The stored words were taken from the file as HTML or as plain text, so they serve only a
        // day read the same way.
        if (!h || h->html != d.html)
            continue;
        // The file is looked at afresh, and both size and time must agree; a day written to since
        // it was indexed is read from its file.
        const EntryStat now = statEntry(d.path);
        if (now.type == EntryStat::Regular && now.size == h->size && now.modifiedNs == h->modifiedNs)
            m_heldIds[size_t(i)] = h->id;
    }
    giveBack(std::move(store));
}

// An id of 0 must pass, as the index says nothing about that day. For the others a missing gram
// rules out a match, while having them all is no proof of one: the grams may stand apart in the
// text.
bool IndexedSource::mayMatch(int day) const {
    const qint64 id = m_heldIds[size_t(day)];
    return id == 0 || !m_candidates || m_candidates->contains(id);
}

bool IndexedSource::roomMatches(const QString& title) const {
    // m_room was folded as the query asks, and the title is tried under both foldings; a match in
    // either is enough.
    return m_room.isEmpty() || foldText(title, Folding::WidthAndKana).contains(m_room) ||
           foldText(title, Folding::CaseOnly).contains(m_room);
}

DayRead IndexedSource::read(int day) {
    const SearchDay& d = m_days[day];
    // The room's title from the header line, as the list of days reads it.
    auto leftOut = [&](const QString& title) { return !m_room.isEmpty() && !roomMatches(title); };
    if (d.text) {
        DayRead r{0, d.html ? htmlWords(*d.text) : *d.text, DayRead::Held};
        // The title is looked for in the first kSummaryBytes units, so a long day is not gone
        // through for its header.
        r.leftOut =
            leftOut(summarizeDayText(QStringView(*d.text).left(kSummaryBytes), m_templates, d.html).title);
        return r;
    }
    if (const qint64 id = m_heldIds[size_t(day)]) {
        // The room is checked from the file before the text is fetched, so a day of another room
        // takes no connection.
        if (!m_room.isEmpty() && leftOut(summarizeDayLog(d.path, m_templates, d.html).title))
            return {0, {}, DayRead::Index, true};
        std::unique_ptr<IndexStore> store = takeStore();
        std::optional<QString> words = store ? store->words(id) : std::nullopt;
        giveBack(std::move(store));
        if (words)
            return {0, std::move(*words), DayRead::Index, false};
        // The day left the index since (made anew under the search): its file says.
    }
    const DayLogText text = readDayLog(d.path);
    if (text.error)
        return {text.error, {}, DayRead::File, false};
    DayRead r{0, d.html ? htmlWords(text.text) : text.text, DayRead::File, false};
    if (!m_room.isEmpty())
        r.leftOut =
            leftOut(summarizeDayText(QStringView(text.text).left(kSummaryBytes), m_templates, d.html).title);
    return r;
}

} // namespace parlevo
