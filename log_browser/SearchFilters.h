#pragma once
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace parlevo {

/** What the search across days is narrowed to, and its order. */
struct SearchNarrowing {
    /** Days from .. to (both taken); null dates: no bound. */
    QDate from;
    QDate to;
    /** Only rooms whose title holds this (empty: every room). */
    QString room;
    bool oldestFirst = false;
    bool takes(const QDate& date) const {
        return (from.isNull() || date >= from) && (to.isNull() || date <= to);
    }
};

/**
 * The row under the search field: a date range (off until ticked), the room, newest or oldest
 * first. changed() follows every change the user makes.
 */
class SearchFilters : public QWidget {
    Q_OBJECT
public:
    explicit SearchFilters(QWidget* parent = nullptr);
    SearchNarrowing narrowing() const;
    /** The first and last day the range offers (the oldest and newest listed). */
    void setDays(const QDate& oldest, const QDate& newest);

signals:
    void changed();

private:
    QCheckBox* m_range;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_room;
    QComboBox* m_order;
};

} // namespace parlevo
