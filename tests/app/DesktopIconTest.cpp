#include "app/DesktopSetup.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

// Outside any namespace: the macro declares the resource's function where it stands.
static void initIconResource() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// The small sizes are drawn on the pixel grid: every pixel is the picture's or the
// background's, none half covered as in a picture scaled down.
TEST(DesktopIcon, TheSmallSizesAreDrawnWholePixelByWholePixel) {
    initIconResource();
    for (const int size : {16, 24}) {
        const QString path = QStringLiteral(":/icons/icons/%1x%1/io.github.parlevo.parlevo.png").arg(size);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        int partial = 0;
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                partial += alpha != 0 && alpha != 255;
                opaque += alpha == 255;
            }
        EXPECT_EQ(partial, 0) << path.toStdString();
        EXPECT_GT(opaque, size * size / 2) << path.toStdString(); // a picture, not an empty square
    }
}

} // namespace
