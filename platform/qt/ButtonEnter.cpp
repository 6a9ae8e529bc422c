#include "platform/qt/ButtonEnter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace parlevo {

namespace {

// A button ignores an Enter it does not handle, so the key travels up to its window, where
// this filter sees it. Key events reach the window only from its own widgets.
class FocusedButtonEnter : public QObject {
public:
    explicit FocusedButtonEnter(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(m_window->focusWidget());
        if (!button || !button->isEnabled() || !button->isVisible() || button->window() != m_window)
            return false;
        button->click();
        return true;
    }

private:
    QWidget* m_window;
};

} // namespace

void pressFocusedButtonOnEnter(QWidget* window) {
    window->installEventFilter(new FocusedButtonEnter(window));
}

} // namespace parlevo
