// Strips that the platform draws over the display image (a run-time error
// offer, the typed line of "input") and takes away again: the pixels under
// a strip are kept and put back, so the program's own frame is unchanged
// once the strip is gone.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace {

// The pixel rows of the strip within the image: TOP clamped so that the
// strip lies inside it (at the bottom when it would not).
void PlaceStrip(OVERLAYSTRIP& strip, const RasterImage& image) {
    strip.height = std::clamp<int32_t>(strip.height, 1, std::max<int32_t>(image.height, 1));
    if (strip.top < 0 || strip.top + strip.height > image.height) strip.top = image.height - strip.height;
    strip.top = std::max<int32_t>(strip.top, 0);
}

// The built-in font's cell, in which strips are written, and the strip's
// margin above and below its rows.
constexpr int32_t CELLWIDTH = 8, ROWHEIGHT = 16, ROWMARGIN = 2;

// The characters that fit on a row of a strip over the image.
int32_t StripColumns(const RasterImage& image) { return std::max<int32_t>(image.width / CELLWIDTH - 1, 1); }

// Draws ROWS on the strip, one under the other, in the built-in font
// (whatever the image draws with), centred in the strip's height.
void DrawRows(OVERLAYSTRIP& strip, const std::vector<std::string>& rows, uint32_t foreground, uint32_t background) {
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
    const int32_t keepTarget = GetDrawTarget();
    SetDrawTarget(strip.image);
    const uint32_t keepFore = image->fore, keepBack = image->back;
    const int32_t keepFont = image->font;
    image->font = BUILTIN_FONT;
    SetDrawColors(foreground, background);
    const int32_t high = int32_t(rows.size()) * ROWHEIGHT;
    int32_t y = strip.top + std::max<int32_t>((strip.height - high) / 2, 0);
    for (const std::string& row : rows) {
        if (y + ROWHEIGHT > strip.top + strip.height) break;
        RenderText(4, y, row);
        y += ROWHEIGHT;
    }
    image->fore = keepFore, image->back = keepBack, image->font = keepFont;
    if (keepTarget != 0 && IsImage(keepTarget)) SetDrawTarget(keepTarget);
}

// Splits TEXT at every occurrence of SEPARATOR (empty parts kept).
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + separator.size();
    }
}

}  // namespace

std::string ShortenInMiddle(const std::string& word, int32_t columns) {
    if (int32_t(word.size()) <= columns) return word;
    if (columns <= 3) return word.substr(0, size_t(std::max<int32_t>(columns, 0)));
    const size_t keep = size_t(columns - 3), head = (keep + 1) / 2;
    return word.substr(0, head) + "..." + word.substr(word.size() - (keep - head));
}

std::vector<std::string> TextRows(const std::string& text, int32_t columns) {
    columns = std::max<int32_t>(columns, 1);
    std::vector<std::string> rows(1);
    // Puts PIECE on the last row after SEPARATOR, or on a new row when it
    // does not fit there.
    const auto place = [&](const std::string& piece, const std::string& separator) {
        std::string& row = rows.back();
        if (row.empty())
            row = piece;
        else if (row.size() + separator.size() + piece.size() <= size_t(columns))
            row += separator + piece;
        else
            rows.push_back(piece);
    };
    // The parts of an offer are set apart by two blanks; a part that fits
    // on a row stays whole on one, a longer one is wrapped at its blanks.
    for (const std::string& part : SplitAt(text, "  ")) {
        if (part.size() <= size_t(columns)) {
            place(part, "  ");
            continue;
        }
        bool first = true;
        for (const std::string& word : SplitAt(part, " ")) {
            place(ShortenInMiddle(word, columns), first ? "  " : " ");
            first = false;
        }
    }
    return rows;
}

void OverlayShow(OVERLAYSTRIP& strip, const std::string& text, uint32_t foreground, uint32_t background) {
    RasterImage* image = RasterFind(GetDisplayImage(), "Overlay");
    if (!image || image->width < 1 || image->height < 1) return;
    // The text keeps its end (where a typed line grows) in view when it is
    // wider than the image.
    const int32_t fits = StripColumns(*image);
    const std::string shown = text.size() > size_t(fits) ? text.substr(text.size() - size_t(fits)) : text;
    DrawRows(strip, {shown}, foreground, background);
}

void OverlayShowWrapped(OVERLAYSTRIP& strip, const std::string& text, uint32_t foreground, uint32_t background) {
    RasterImage* image = RasterFind(GetDisplayImage(), "Overlay");
    if (!image || image->width < 1 || image->height < 1) return;
    std::vector<std::string> rows = TextRows(text, StripColumns(*image));
    // As many rows as the image has room for; the strip is as high as they
    // need, the first time it is shown.
    const size_t room = size_t(std::max<int32_t>((image->height - 2 * ROWMARGIN) / ROWHEIGHT, 1));
    if (rows.size() > room) rows.resize(room);
    if (strip.image == 0)
        strip.height = std::max<int32_t>(strip.height, int32_t(rows.size()) * ROWHEIGHT + 2 * ROWMARGIN);
    DrawRows(strip, rows, foreground, background);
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
