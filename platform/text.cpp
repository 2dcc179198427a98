// Text in fixed cells: the built-in 8 x 16 code page 437 font and TrueType
// (or other scalable FreeType) fonts, with a per-font cache of rendered
// glyphs so that a screen of text costs little more than its pixel writes.
//
// A loaded font's cell: the face is scaled so that its ascender minus its
// descender equals the pixel size, which is the cell height; the baseline
// lies at the scaled ascender, so every glyph's ascent and descent fits the
// cell. The cell width is the advance of a monospaced face in whole pixels;
// for a face that does not declare itself monospaced it is the widest
// advance of the printable ASCII characters, and narrower glyphs are centred
// in it. The monospace option is accepted either way: every text is laid out
// in fixed cells. Characters are looked up through the code page 437 ->
// Unicode table; a character that the face lacks is drawn with the built-in
// glyph stretched over the cell (box drawing keeps working with any face).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <map>
#include <memory>

#include "platform/raster.h"

namespace {

struct Glyph {
    bool ready = false;
    int32_t top = 0, bottom = -1;   // rows with ink, inclusive
    int32_t left = 0, right = -1;   // columns with ink, inclusive
    std::vector<uint8_t> coverage;  // cell width x cell height, 0..255
};

struct Font {
    FT_Face face = nullptr;          // nullptr: the built-in font
    int32_t width = 8, height = 16;  // the cell
    int32_t baseline = 0;            // pixel row of the baseline in the cell
    Glyph glyphs[256];
    ~Font() {
        if (face) FT_Done_Face(face);
    }
};

FT_Library library = nullptr;
Font builtin;
std::map<int32_t, std::unique_ptr<Font>> fonts;
// Loaded fonts count from 32, clear of BUILTIN_FONT; handles are not reused.
constexpr int32_t FIRST_FONT = 32;
int32_t nextFont = FIRST_FONT;
constexpr int32_t MAX_PIXEL_SIZE = LARGEST_FONT_SIZE;

Font& FontOf(const RasterImage* image) {
    if (image && image->font != BUILTIN_FONT) {
        auto it = fonts.find(image->font);
        if (it != fonts.end()) return *it->second;
    }
    return builtin;
}

void FindInk(Glyph& g, int32_t width, int32_t height) {
    g.top = height, g.bottom = -1, g.left = width, g.right = -1;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (g.coverage[size_t(y) * width + x]) {
                g.top = std::min(g.top, y), g.bottom = std::max(g.bottom, y);
                g.left = std::min(g.left, x), g.right = std::max(g.right, x);
            }
}

// The built-in glyph of a code stretched (nearest neighbour) over a cell.
void BuiltinCoverage(Glyph& g, uint8_t code, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; y++) {
        uint8_t bits = BUILTIN_FONT_GLYPHS[code][(2 * y + 1) * 16 / (2 * height)];
        for (int32_t x = 0; x < width; x++)
            if (bits & (0x80 >> ((2 * x + 1) * 8 / (2 * width)))) g.coverage[size_t(y) * width + x] = 255;
    }
}

// Renders one FreeType glyph into the cell; false when the face lacks it.
bool FaceCoverage(Font& font, Glyph& g, uint8_t code) {
    uint32_t cp = CP437_TO_UNICODE[code];
    if (cp == 0) return true;  // blank
    FT_UInt index = FT_Get_Char_Index(font.face, cp);
    if (index == 0) return false;
    if (FT_Load_Glyph(font.face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER)) return false;
    FT_GlyphSlot slot = font.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    int32_t advance = int32_t((slot->advance.x + 32) >> 6);
    int32_t originX = std::max(0, (font.width - advance) / 2) + slot->bitmap_left;
    int32_t originY = font.baseline - slot->bitmap_top;
    int32_t grays = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? std::max(2, int(bm.num_grays)) : 2;
    for (int32_t row = 0; row < int32_t(bm.rows); row++) {
        int32_t y = originY + row;
        if (y < 0 || y >= font.height) continue;
        const unsigned char* line = bm.buffer + int64_t(row) * bm.pitch;
        for (int32_t col = 0; col < int32_t(bm.width); col++) {
            int32_t x = originX + col;
            if (x < 0 || x >= font.width) continue;  // ink stays inside its cell
            uint32_t value = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((line[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                 : (grays == 256 ? line[col] : (line[col] * 255 + (grays - 1) / 2) / (grays - 1));
            g.coverage[size_t(y) * font.width + x] = uint8_t(value);
        }
    }
    return true;
}

const Glyph& GlyphOf(Font& font, uint8_t code) {
    Glyph& g = font.glyphs[code];
    if (g.ready) return g;
    g.coverage.assign(size_t(font.width) * font.height, 0);
    if (!font.face || !FaceCoverage(font, g, code)) {
        std::fill(g.coverage.begin(), g.coverage.end(), 0);
        BuiltinCoverage(g, code, font.width, font.height);
    }
    FindInk(g, font.width, font.height);
    g.ready = true;
    return g;
}

// Draws the glyph's ink at cell (x, y), clipped to the image.
void DrawGlyph(RasterImage& image, const Font& font, const Glyph& g, int64_t x, int64_t y, uint32_t fore) {
    int64_t top = std::max<int64_t>(g.top, -y), bottom = std::min<int64_t>(g.bottom, image.height - 1 - y);
    int64_t left = std::max<int64_t>(g.left, -x), right = std::min<int64_t>(g.right, image.width - 1 - x);
    uint32_t alpha = fore >> 24, rgb = fore & 0xFFFFFFu;
    bool blend = image.blending;
    for (int64_t row = top; row <= bottom; row++) {
        const uint8_t* mask = g.coverage.data() + size_t(row) * font.width;
        uint32_t* out = image.Row(int32_t(y + row)) + x;
        for (int64_t col = left; col <= right; col++) {
            uint32_t c = mask[col];
            if (!c) continue;
            uint32_t color = c == 255 ? fore : rgb | (Div255(alpha * c + 127) << 24);
            out[col] = blend ? BlendPixel(color, out[col]) : color;
        }
    }
}

void DrawText(RasterImage& image, int64_t x, int64_t y, const std::string& text) {
    Font& font = FontOf(&image);
    int64_t w = font.width, h = font.height, n = int64_t(text.size());
    if (n == 0 || y >= image.height || y + h <= 0 || x >= image.width || x + n * w <= 0) return;
    // Cells never overlap, so one fill of the whole row of cells before the
    // glyphs is the same as filling each cell before its own glyph.
    FillRect(image, x, y, x + n * w - 1, y + h - 1, image.back, image.blending);
    if (image.blending && (image.fore >> 24) == 0) return;
    int64_t first = x < 0 ? (-x) / w : 0;
    int64_t last = std::min(n - 1, (image.width - 1 - x) / w);
    for (int64_t i = first; i <= last; i++) {
        const Glyph& g = GlyphOf(font, uint8_t(text[size_t(i)]));
        if (g.bottom >= g.top) DrawGlyph(image, font, g, x + i * w, y, image.fore);
    }
}

bool EnsureLibrary() { return library || FT_Init_FreeType(&library) == 0; }

// Sets up a scalable face at the pixel size; false when it cannot be used.
bool PrepareFace(Font& font, int32_t pixelSize) {
    FT_Face face = font.face;
    if (!FT_IS_SCALABLE(face) || face->num_glyphs < 1) return false;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);  // else keep the face's own
    FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(pixelSize) << 6, 0, 0};
    if (face->ascender - face->descender <= 0) request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    if (FT_Request_Size(face, &request)) return false;
    font.height = pixelSize;
    font.baseline = int32_t((FT_MulFix(face->ascender, face->size->metrics.y_scale) + 32) >> 6);
    if (request.type == FT_SIZE_REQUEST_TYPE_NOMINAL) font.baseline = pixelSize * 4 / 5;
    int32_t width = 0;
    for (uint32_t c = FT_IS_FIXED_WIDTH(face) ? 'M' : 32; c <= 126; c++) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) continue;
        width = std::max(width, int32_t((face->glyph->advance.x + 32) >> 6));
        if (FT_IS_FIXED_WIDTH(face)) break;
    }
    font.width = width > 0 ? std::min(width, 4 * MAX_PIXEL_SIZE) : std::max(1, pixelSize / 2);
    return true;
}

}  // namespace

void ResetFonts() {
    fonts.clear();
    nextFont = FIRST_FONT;
}

int32_t LoadFont(const std::string& path, int32_t pixelSize, bool monospace) {
    if (pixelSize < 1 || pixelSize > MAX_PIXEL_SIZE) {
        RaiseIllegalCall("LoadFont", "pixel size " + std::to_string(pixelSize) + " is not allowed");
        return 0;
    }
    // Only plain files, as for pictures: a pipe would never end.
    if (!FileExists(path) || !EnsureLibrary()) return 0;
    auto font = std::make_unique<Font>();
    if (FT_New_Face(library, path.c_str(), 0, &font->face)) {
        font->face = nullptr;
        return 0;
    }
    if (!PrepareFace(*font, pixelSize) || nextFont == INT32_MAX) return 0;
    int32_t handle = nextFont++;
    fonts[handle] = std::move(font);
    return handle;
}

void FreeFont(int32_t font) {
    auto it = fonts.find(font);
    if (it == fonts.end()) {
        RaiseIllegalCall("FreeFont", std::to_string(font) + " is not a loaded font");
        return;
    }
    RasterDropFont(font);
    fonts.erase(it);
}

void SetFont(int32_t font) {
    if (font != BUILTIN_FONT && !fonts.count(font)) {
        RaiseIllegalCall("SetFont", std::to_string(font) + " is not a font");
        return;
    }
    if (RasterImage* t = RasterTarget()) t->font = font;
}

int32_t GetFontWidth() { return FontOf(RasterTarget()).width; }
int32_t GetFontHeight() { return FontOf(RasterTarget()).height; }

void RenderText(int32_t x, int32_t y, const std::string& text) {
    if (RasterImage* t = RasterTarget()) {
        t->MarkChanged();
        DrawText(*t, x, y, text);
    }
}

// Characters go on at the text cursor, cell by cell; a cell that would pass
// the right edge starts a new row, and a row below the bottom scrolls the
// image up by one row of cells (the new row in the background colour).
void PrintAtCursor(const std::string& text) {
    RasterImage* t = RasterTarget();
    if (!t) return;
    t->MarkChanged();
    const Font& font = FontOf(t);
    int64_t w = font.width, h = font.height;
    for (unsigned char c : text) {
        if (t->cursorColumn > 0 && (t->cursorColumn + 1) * w > t->width) {
            t->cursorColumn = 0;
            t->cursorRow++;
        }
        while (t->cursorRow > 0 && (t->cursorRow + 1) * h > t->height) {
            int64_t shift = std::min<int64_t>(h, t->height);
            size_t moved = size_t(t->height - shift) * t->width;
            std::copy(t->pixels.begin() + size_t(shift) * t->width, t->pixels.end(), t->pixels.begin());
            std::fill(t->pixels.begin() + moved, t->pixels.end(), t->back);
            t->cursorRow--;
        }
        DrawText(*t, t->cursorColumn * w, t->cursorRow * h, std::string(1, char(c)));
        t->cursorColumn++;
    }
}
