#pragma once
#include "search/DaySearch.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <vector>

namespace parlevo {

/** The results of a search across days: day, line, and the words around the match. */
class HitListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DayColumn, LineColumn, FoundColumn, ColumnCount };
    /** The match's place in FoundColumn's text (a SearchMatch's start and length). */
    static constexpr int kMatchRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    /** Starts over for a search over days shown with these labels. */
    void reset(QStringList dayLabels);
    void append(const QList<DayHit>& hits);
    const DayHit& hit(int row) const { return m_hits[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_labels;
    std::vector<DayHit> m_hits;
};

/** Draws the words around a match with the match marked as a selection is. */
class HitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace parlevo
