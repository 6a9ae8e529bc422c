/*
 * Builds the row of filter controls and reads them back as a SearchNarrowing on demand. The
 * controls' signals lead to changed(), those of the dates only while the range is ticked. That
 * signal carries no values, so a listener calls narrowing() for the state of the moment. setDays()
 * moves the dates without announcing it.
 */
#include "log_browser/SearchFilters.h"

#include "log_browser/BrowserTexts.h"
#include "search/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace parlevo {

using namespace browser_texts;

SearchFilters::SearchFilters(QWidget* parent)
    : QWidget(parent), m_range(new QCheckBox(kRangeCaption, this)), m_from(new QDateEdit(this)),
      m_to(new QDateEdit(this)), m_room(new QLineEdit(this)), m_order(new QComboBox(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_range->setObjectName(QStringLiteral("DaySearchRange"));
    for (QDateEdit* e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        e->setDate(QDate::currentDate());
        e->setEnabled(false);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 40);
    }
    m_from->setObjectName(QStringLiteral("DaySearchFrom"));
    m_from->setAccessibleName(kFromName);
    m_to->setObjectName(QStringLiteral("DaySearchTo"));
    m_to->setAccessibleName(kToName);
    m_room->setObjectName(QStringLiteral("DaySearchRoom"));
    m_room->setPlaceholderText(kRoomPlaceholder);
    m_room->setAccessibleName(kRoomPlaceholder);
    m_room->setClearButtonEnabled(true);
    FindBar::nameClearButton(m_room, QStringLiteral("ルーム名をクリア"));
    m_order->setObjectName(QStringLiteral("DaySearchOrder"));
    m_order->setAccessibleName(kOrderName);
    // narrowing() tells the order by index, 0 for newest first and 1 for oldest first, so these
    // two must keep their places.
    m_order->addItems({kNewestFirst, kOldestFirst});
    row->addWidget(m_range);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("〜"), this));
    row->addWidget(m_to);
    row->addWidget(m_room, 1);
    // A combo box is announced by its value and by the label whose buddy it is.
    auto* orderCaption = new QLabel(kOrderName, this);
    orderCaption->setObjectName(QStringLiteral("DaySearchOrderCaption"));
    orderCaption->setBuddy(m_order);
    row->addWidget(orderCaption);
    row->addWidget(m_order);
    // Connected after the fields have their first values, so building the row emits nothing.
    connect(m_range, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        emit changed();
    });
    connect(m_from, &QDateEdit::dateChanged, this, [this] {
        // With the range off, the dates do not enter narrowing(), so a change of them alters
        // nothing.
        if (m_range->isChecked())
            emit changed();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this] {
        if (m_range->isChecked())
            emit changed();
    });
    connect(m_room, &QLineEdit::textChanged, this, &SearchFilters::changed);
    connect(m_order, &QComboBox::currentIndexChanged, this, &SearchFilters::changed);
}

SearchNarrowing SearchFilters::narrowing() const {
    SearchNarrowing n;
    // Left null when the range is off, which takes() reads as no bound.
    if (m_range->isChecked()) {
        // The two fields may be filled in either order: the 10th to the 2nd is read as the 2nd to
        // the 10th.
        n.from = std::min(m_from->date(), m_to->date());
        n.to = std::max(m_from->date(), m_to->date());
    }
    n.room = m_room->text().trimmed();
    n.oldestFirst = m_order->currentIndex() == 1;
    return n;
}

void SearchFilters::setDays(const QDate& oldest, const QDate& newest) {
    // A ticked range is the user's own choice and is kept, however the listed days change.
    if (!oldest.isValid() || !newest.isValid() || m_range->isChecked())
        return;
    const QSignalBlocker a(m_from);
    const QSignalBlocker b(m_to);
    m_from->setDate(oldest);
    m_to->setDate(newest);
}

} // namespace parlevo
