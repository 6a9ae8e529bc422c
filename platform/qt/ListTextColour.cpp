#include "platform/qt/ListTextColour.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QWidget>

namespace parlevo {

namespace {

class TextColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A view without the focus draws its items from the inactive group, as if its window
        // were not active: the colour is the window's own (active, or another window active).
        const bool active = option->widget ? option->widget->isActiveWindow() : true;
        const QPalette::ColorGroup group = !(option->state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : active                                 ? QPalette::Active
                                                                                    : QPalette::Inactive;
        if (group == QPalette::Disabled)
            return;
        const QBrush text = option->palette.brush(group, QPalette::Text);
        option->palette.setBrush(QPalette::Active, QPalette::Text, text);
        option->palette.setBrush(QPalette::Inactive, QPalette::Text, text);
    }
};

} // namespace

void drawItemsInTextColour(QAbstractItemView* list) {
    list->setItemDelegate(new TextColourDelegate(list));
}

} // namespace parlevo
