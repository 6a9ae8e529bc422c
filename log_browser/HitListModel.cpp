/*
 * Holds search results as a three-column table and paints their text with the match marked.
 * reset() empties the table and sets the labels of the days searched; append() then adds results
 * at the end, and data() uses a result's day number as an index into those labels. The place of
 * the match travels apart from the text, under kMatchRole, and HitDelegate::paint() reads it back
 * to draw the text in three parts. Results therefore have to belong to the search whose labels
 * were last given to reset().
 */
#include "log_browser/HitListModel.h"

#include "log_browser/BrowserTexts.h"

#include <QApplication>
#include <QPainter>

namespace parlevo {

using namespace browser_texts;

void HitListModel::reset(QStringList dayLabels) {
    beginResetModel();
    m_labels = std::move(dayLabels);
    m_hits.clear();
    endResetModel();
}

void HitListModel::append(const QList<DayHit>& hits) {
    if (hits.isEmpty())
        return;
    const int first = rowCount();
    // The last row given is inclusive: with 3 rows held and 2 added, rows 3 to 4 are announced. Qt
    // needs this before the rows are in the vector, hence the early return for an empty list,
    // which would give a last row before the first.
    beginInsertRows({}, first, first + static_cast<int>(hits.size()) - 1);
    m_hits.insert(m_hits.end(), hits.begin(), hits.end());
    endInsertRows();
}

int HitListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

int HitListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DayHit& h = m_hits[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case DayColumn:
            // A day number beyond the labels gives an empty cell instead of reading past the list.
            return h.day < m_labels.size() ? m_labels[h.day] : QString();
        case LineColumn:
            // Lines are counted from 0 in the hit and shown from 1.
            return QString::number(h.line + 1);
        case FoundColumn:
            return h.context;
        default:
            return {};
        }
    }
    // A QPoint serves as a pair of numbers: x is the start of the match in h.context, y its
    // length.
    if (role == kMatchRole && index.column() == FoundColumn)
        return QVariant::fromValue(
            QPoint(static_cast<int>(h.inContext.start), static_cast<int>(h.inContext.length)));
    if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant HitListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QString* const headers[] = {&kDateHeader, &kLineHeader, &kFoundHeader};
    return section >= 0 && section < ColumnCount ? *headers[section] : QVariant();
}

void HitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const QVariant match = index.data(HitListModel::kMatchRole);
    // Cells that give no match place are painted the usual way.
    if (!match.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With its text taken out, the item is drawn by the style as background and selection, and the
    // words are painted over it below.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QPoint m = match.toPoint();
    // For "abc foo def" and a match of (4, 3) the parts are "abc ", "foo" and " def".
    const QString before = text.left(m.x());
    const QString found = text.mid(m.x(), m.y());
    const QString after = text.mid(m.x() + m.y());
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setClipRect(r);
    painter->setFont(opt.font);
    const QFontMetrics fm(opt.font);
    // The line is centred in the cell; drawText() takes the baseline, so the ascent is added to y
    // each time.
    const int y = r.top() + (r.height() - fm.height()) / 2;
    int x = r.left();
    painter->setPen(opt.palette.color(QPalette::Normal, textRole));
    painter->drawText(QPoint(x, y + fm.ascent()), before);
    x += fm.horizontalAdvance(before);
    const int w = fm.horizontalAdvance(found);
    // The match stands out as the find bar's marks do: on the highlight colour, in bold.
    QFont bold = opt.font;
    bold.setBold(true);
    const QFontMetrics bm(bold);
    const int bw = bm.horizontalAdvance(found);
    // The mark is as wide as the wider of the plain and bold forms, and x moves on by the same
    // amount, so the text after it doesn't run into the bold letters.
    painter->fillRect(QRect(x, y, std::max(w, bw), fm.height()),
                      selected ? opt.palette.color(QPalette::Base) : QColor(0xff, 0xee, 0x55));
    // The match keeps the normal text colour even in a selected row, because it stands on the mark
    // and not on the selection.
    painter->setPen(opt.palette.color(QPalette::Normal, QPalette::Text));
    painter->setFont(bold);
    painter->drawText(QPoint(x, y + fm.ascent()), found);
    x += std::max(w, bw);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Normal, textRole));
    painter->drawText(QPoint(x, y + fm.ascent()), after);
    painter->restore();
}

} // namespace parlevo
