// The toolbar pictures: vector art that keeps its detail at a device pixel ratio of 2, inked
// from the palette so that it reads on a dark theme as well as on a light one.
#include "chat_window/ToolbarImages.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/** The contrast ratio of two colours, 1 (none) to 21 (black on white). */
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette palette(const QColor& window, const QColor& text, const QColor& base) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    return p;
}

const QPalette kLight = palette(QColor(239, 239, 239), QColor(0, 0, 0), QColor(255, 255, 255));
const QPalette kDark = palette(QColor(49, 54, 59), QColor(239, 240, 241), QColor(35, 38, 41));

/** The picture over the toolbar's background, as the eye sees it. */
QColor composed(const QImage& image, int x, int y, const QColor& background) {
    const QColor c = QColor::fromRgba(image.pixel(x, y));
    const double a = c.alphaF();
    return QColor::fromRgbF(float(c.redF() * a + background.redF() * (1 - a)),
                            float(c.greenF() * a + background.greenF() * (1 - a)),
                            float(c.blueF() * a + background.blueF() * (1 - a)));
}

TEST(ToolbarImages, AtTwiceTheDensityEachPictureHasItsOwnDetail) {
    for (int slot = 1; slot <= toolbar_slot::kLast; ++slot) {
        const QImage image = renderToolbarImage(slot, 16, 2.0, kLight);
        ASSERT_EQ(image.size(), QSize(32, 32)) << slot;
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        // A 16 x 16 bitmap blown up repeats each pixel in a 2 x 2 block; drawn for 32 x 32,
        // edges fall inside the blocks.
        int split = 0;
        for (int y = 0; y < 32; y += 2)
            for (int x = 0; x < 32; x += 2) {
                const QRgb p = image.pixel(x, y);
                if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
                    image.pixel(x + 1, y + 1) != p)
                    ++split;
            }
        EXPECT_GE(split, 8) << "slot " << slot << ": " << split << " blocks with detail";
    }
}

TEST(ToolbarImages, TheInkContrastsWithTheBackgroundOnLightAndDarkThemes) {
    for (const QPalette* p : {&kLight, &kDark}) {
        const QColor background = p->color(QPalette::Window);
        for (int slot = 1; slot <= toolbar_slot::kLast; ++slot) {
            const QImage image = renderToolbarImage(slot, 16, 2.0, *p);
            int visible = 0, readable = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (qAlpha(image.pixel(x, y)) < 128)
                        continue;
                    ++visible;
                    if (contrast(composed(image, x, y, background), background) >= 3.0)
                        ++readable;
                }
            const char* theme = p == &kDark ? "dark" : "light";
            EXPECT_GE(readable, 60) << theme << " slot " << slot << ": " << readable << " of " << visible;
        }
    }
}

TEST(ToolbarImages, TheSameSlotFollowsThePaletteItIsInkedFrom) {
    // Pixels that are ink on both themes differ: the ink is the palette's, not a fixed colour.
    const QImage light = renderToolbarImage(6, 16, 1.0, kLight);
    const QImage dark = renderToolbarImage(6, 16, 1.0, kDark);
    EXPECT_EQ(light.pixel(8, 8), QColor(0, 0, 0).rgba()) << "the rule line's middle, in black";
    EXPECT_EQ(dark.pixel(8, 8), QColor(239, 240, 241).rgba()) << "the same, in the dark theme's text colour";
}

TEST(ToolbarImages, SizesFollowTheScale) {
    const struct {
        int size;
        qreal dpr;
        QSize device;
    } cases[] = {{16, 1.0, {16, 16}}, {16, 1.5, {24, 24}}, {16, 2.0, {32, 32}}, {24, 2.0, {48, 48}}};
    for (const auto& c : cases)
        EXPECT_EQ(renderToolbarImage(3, c.size, c.dpr, kLight).size(), c.device) << c.size << "@" << c.dpr;
    EXPECT_TRUE(renderToolbarImage(0, 16, 1.0, kLight).isNull());
    EXPECT_TRUE(renderToolbarImage(13, 16, 1.0, kLight).isNull());
    EXPECT_TRUE(toolbarIcon(13).isNull());
    EXPECT_FALSE(toolbarIcon(11).isNull());
    EXPECT_FALSE(toolbarIcon(12).isNull()) << "the preview's picture";
}

} // namespace
