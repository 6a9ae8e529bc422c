#pragma once
#include <cmath>

namespace parlevo {

/** Twips are 1/1440 inch; at 96 DPI 15 twips make one pixel. */
inline int twipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}
inline int pixelsToTwips(int pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

} // namespace parlevo
