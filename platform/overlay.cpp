// Strips that the platform draws over the display image (a run-time error
// offer, the typed line of "input") and takes away again: the pixels under
// a strip are kept and put back, so the program's own frame is unchanged
// once the strip is gone.
#include <algorithm>

#include "platform/raster.h"

namespace {

// The pixel rows of the strip within the image: TOP clamped so that the
// strip lies inside it (at the bottom when it would not).
void PlaceStrip(OVERLAYSTRIP& strip, const RasterImage& image) {
    strip.height = std::clamp<int32_t>(strip.height, 1, std::max<int32_t>(image.height, 1));
    if (strip.top < 0 || strip.top + strip.height > image.height) strip.top = image.height - strip.height;
    strip.top = std::max<int32_t>(strip.top, 0);
}

}  // namespace

void OverlayShow(OVERLAYSTRIP& strip, const std::string& text, uint32_t foreground, uint32_t background) {
    RasterImage* image = RasterFind(GetDisplayImage(), "Overlay");
    if (!image || image->width < 1 || image->height < 1) return;
    if (strip.image == 0) {
        strip.image = GetDisplayImage();
        PlaceStrip(strip, *image);
        const uint32_t* first = image->Row(strip.top);
        strip.saved.assign(first, first + size_t(strip.height) * size_t(image->width));
    }
    if (strip.image != GetDisplayImage()) return;
    image->MarkChanged();
    FillRect(*image, 0, strip.top, image->width - 1, strip.top + strip.height - 1, background, false);
    // The built-in font, whatever the image draws with; the text keeps its
    // end in view when it is wider than the image.
    const int32_t fits = std::max<int32_t>(image->width / 8 - 1, 1);
    const std::string shown = text.size() > size_t(fits) ? text.substr(text.size() - size_t(fits)) : text;
    const int32_t keepTarget = GetDrawTarget();
    SetDrawTarget(strip.image);
    const uint32_t keepFore = image->fore, keepBack = image->back;
    const int32_t keepFont = image->font;
    image->font = BUILTIN_FONT;
    SetDrawColors(foreground, background);
    RenderText(4, strip.top + std::max<int32_t>((strip.height - 16) / 2, 0), shown);
    image->fore = keepFore, image->back = keepBack, image->font = keepFont;
    if (keepTarget != 0 && IsImage(keepTarget)) SetDrawTarget(keepTarget);
}

void OverlayRemove(OVERLAYSTRIP& strip) {
    if (strip.image == 0) return;
    RasterImage* image = IsImage(strip.image) ? RasterFind(strip.image, "Overlay") : nullptr;
    if (image && size_t(strip.top + strip.height) * size_t(image->width) <= image->pixels.size() &&
        strip.saved.size() == size_t(strip.height) * size_t(image->width)) {
        image->MarkChanged();
        std::copy(strip.saved.begin(), strip.saved.end(), image->Row(strip.top));
    }
    strip.image = 0;
    strip.saved.clear();
}
