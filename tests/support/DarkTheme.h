#pragma once
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>

namespace parlevo::test {

/**
 * A dark theme's colours as Adwaita-Dark gives them: light text on dark, the inactive group's
 * text a mid-grey (which Qt uses for the items of a view without the focus).
 */
class DarkTheme {
public:
    static inline const QColor kText{238, 238, 236};
    static inline const QColor kInactiveText{145, 145, 144};

    DarkTheme() : m_oldPalette(QApplication::palette()) {
        QPalette p;
        p.setColor(QPalette::Window, QColor(53, 53, 53));
        p.setColor(QPalette::WindowText, kText);
        p.setColor(QPalette::Base, QColor(45, 45, 45));
        p.setColor(QPalette::Text, kText);
        p.setColor(QPalette::Inactive, QPalette::Text, kInactiveText);
        p.setColor(QPalette::Button, QColor(53, 53, 53));
        p.setColor(QPalette::ButtonText, kText);
        QApplication::setPalette(p);
    }
    ~DarkTheme() { QApplication::setPalette(m_oldPalette); }

    /** The lightest colour the widget shows: its text's, on a dark background. */
    static QColor lightest(QWidget* w) {
        const QImage image = w->grab().toImage();
        QColor best(0, 0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.lightness() > best.lightness())
                    best = c;
        return best;
    }

private:
    QPalette m_oldPalette;
};

} // namespace parlevo::test
