// Images, drawing and blending through the public facade.
#include "platform/raster.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// The blending rule in floating point, independent of the integer code.
uint32_t BlendReference(uint32_t s, uint32_t d) {
    double a = GetAlpha(s) / 255.0, b = GetAlpha(d) / 255.0;
    auto ch = [&](int sv, int dv) { return std::nearbyint(sv * a + dv * (1 - a)); };
    return PackColor(ch(GetRed(s), GetRed(d)), ch(GetGreen(s), GetGreen(d)), ch(GetBlue(s), GetBlue(d)),
                     std::nearbyint(255 * (1 - (1 - a) * (1 - b))));
}

class Raster : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }

    // A new image of the size filled with one colour, made the display image
    // (and so the drawing target).
    int32_t Canvas(int32_t w, int32_t h, uint32_t fill = 0) {
        int32_t image = CreateImage(w, h);
        EXPECT_LT(image, 0);
        SetDisplayImage(image);
        std::fill(GetImagePixels(image), GetImagePixels(image) + size_t(w) * h, fill);
        return image;
    }

    static uint32_t At(int32_t image, int32_t x, int32_t y) {
        return GetImagePixels(image)[size_t(y) * GetImageWidth(image) + x];
    }

    // Every pixel inside the rectangle (corners included) is `in`, every
    // other one `out`.
    static void ExpectRect(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t in, uint32_t out) {
        for (int32_t y = 0; y < GetImageHeight(image); y++)
            for (int32_t x = 0; x < GetImageWidth(image); x++) {
                bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                ASSERT_EQ(At(image, x, y), inside ? in : out) << "pixel " << x << "," << y;
            }
    }

    static size_t Errors() { return HeadlessErrors().size(); }
};

TEST_F(Raster, Div255IsExactForEveryProduct) {
    for (uint32_t n = 0; n <= 65535; n++) ASSERT_EQ(Div255(n), n / 255) << n;
}

TEST_F(Raster, NewImageIsTransparentWithDefaultColours) {
    int32_t a = CreateImage(3, 2), b = CreateImage(1, 1);
    EXPECT_LT(a, 0);
    EXPECT_LT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetImageWidth(a), 3);
    EXPECT_EQ(GetImageHeight(a), 2);
    for (int i = 0; i < 6; i++) EXPECT_EQ(GetImagePixels(a)[i], 0u);
    SetDrawTarget(a);
    EXPECT_EQ(GetForeColor(), 0xFFFFFFFFu);
    EXPECT_EQ(GetBackColor(), 0xFF000000u);
    EXPECT_EQ(GetTargetWidth(), 3);
    EXPECT_EQ(GetTargetHeight(), 2);
    EXPECT_EQ(GetFontWidth(), 8);
    EXPECT_EQ(GetFontHeight(), 16);
}

// An image stays untouched (all zeros, none of its memory used) until the
// first operation that may write it, which then finds all of it in place:
// a large image whose pages are made at its first write still reads zeros
// everywhere it was not drawn.
TEST_F(Raster, AnImageIsUntouchedUntilItsFirstWrite) {
    const int32_t W = 700, H = 500;  // several hundred pages
    struct WAY {
        const char* NAME;
        void (*WRITE)(int32_t image);
    };
    const WAY WAYS[] = {
        {"box",
         [](int32_t image) {
             SetDrawTarget(image);
             FillBox(10, 20, 12, 20, 0xFF102030u);
         }},
        {"pixels", [](int32_t image) { GetImagePixels(image)[size_t(20) * W + 10] = 0xFF102030u; }},
        {"clear",
         [](int32_t image) {
             SetDrawTarget(image);
             SetDrawColors(0, 0);
             ClearTarget();
         }},
    };
    for (const WAY& WAYIN : WAYS) {
        SCOPED_TRACE(WAYIN.NAME);
        const int32_t image = CreateImage(W, H);
        EXPECT_TRUE(ImageUntouched(image));
        EXPECT_EQ(PeekImagePixels(image)[size_t(W) * H - 1], 0u);
        SetDrawTarget(image);
        EXPECT_TRUE(ImageUntouched(image));  // reading and choosing it write nothing
        WAYIN.WRITE(image);
        EXPECT_FALSE(ImageUntouched(image));
        const uint32_t* pixels = PeekImagePixels(image);
        size_t drawn = 0;
        for (size_t i = 0; i < size_t(W) * H; i++) drawn += pixels[i] != 0;
        EXPECT_EQ(drawn, std::string(WAYIN.NAME) == "clear" ? 0u : std::string(WAYIN.NAME) == "box" ? 3u : 1u);
        EXPECT_EQ(pixels[size_t(20) * W + 10], std::string(WAYIN.NAME) == "clear" ? 0u : 0xFF102030u);
    }
    EXPECT_FALSE(ImageUntouched(0));
}

TEST_F(Raster, FillBoxBlendsOnTransparentAndOpaqueTargets) {
    struct Case {
        uint32_t target, box, want;
    } cases[] = {
        // By hand: half-transparent white over opaque black.
        {0xFF000000u, 0x80FFFFFFu, 0xFF808080u},
        // By hand: alpha 20 black over transparent black keeps colour 0.
        {0x00000000u, 0x14000000u, 0x14000000u},
        // By hand: alpha 50 black over opaque white: 255 * 205 / 255.
        {0xFFFFFFFFu, 0x32000000u, 0xFFCDCDCDu},
        // Transparent box changes nothing; opaque box replaces.
        {0x12345678u, 0x00FFFFFFu, 0x12345678u},
        {0x12345678u, 0xFFABCDEFu, 0xFFABCDEFu},
    };
    for (auto& c : cases) {
        int32_t image = Canvas(5, 4, c.target);
        FillBox(0, 0, 4, 3, c.box);
        ExpectRect(image, 0, 0, 4, 3, c.want, 0);
        EXPECT_EQ(BlendReference(c.box, c.target), c.want);
    }
    // Alpha pairs against the floating-point rule.
    const int alphas[] = {0, 1, 20, 50, 127, 128, 155, 254, 255};
    for (int a : alphas)
        for (int b : alphas) {
            uint32_t target = (uint32_t(b) << 24) | 0x3C9A07u, box = (uint32_t(a) << 24) | 0xE15F80u;
            int32_t image = Canvas(6, 1, target);
            FillBox(0, 0, 5, 0, box);
            for (int x = 0; x < 6; x++) ASSERT_EQ(At(image, x, 0), BlendReference(box, target)) << a << " " << b;
        }
}

TEST_F(Raster, RepeatedFadeOverTransparent) {
    // Two alpha 20 fills: 20, then 255 * (1 - (235/255)^2) = 38.43 -> 38.
    int32_t image = Canvas(2, 2);
    FillBox(0, 0, 1, 1, 0x14000000u);
    FillBox(0, 0, 1, 1, 0x14000000u);
    ExpectRect(image, 0, 0, 1, 1, 0x26000000u, 0);
}

TEST_F(Raster, DrawImageBlendsEveryPixelLikeTheRule) {
    // Widths that are not multiples of 4 exercise the tails of the loops.
    std::mt19937 random(7);
    const int alphas[] = {0, 0, 255, 255, 1, 20, 128, 200, 254};
    int32_t src = CreateImage(37, 23), dst = CreateImage(37, 23);
    std::vector<uint32_t> before(37 * 23);
    for (size_t i = 0; i < before.size(); i++) {
        uint32_t rgb = random() & 0xFFFFFF;
        // Runs of equal alpha so whole groups take the fast paths too.
        GetImagePixels(src)[i] = (uint32_t(alphas[(i / 5) % 9]) << 24) | rgb;
        before[i] = GetImagePixels(dst)[i] = (uint32_t(alphas[(i / 3 + 4) % 9]) << 24) | (random() & 0xFFFFFF);
    }
    DrawImage(src, dst);
    for (size_t i = 0; i < before.size(); i++) {
        uint32_t s = GetImagePixels(src)[i];
        ASSERT_EQ(GetImagePixels(dst)[i], BlendReference(s, before[i])) << i;
    }
    // Many random pairs through the vector path against BlendColor.
    int32_t big = CreateImage(1000, 100), under = CreateImage(1000, 100);
    std::vector<uint32_t> old(100000);
    for (size_t i = 0; i < old.size(); i++) {
        GetImagePixels(big)[i] = random();
        old[i] = GetImagePixels(under)[i] = random();
    }
    DrawImage(big, under);
    for (size_t i = 0; i < old.size(); i++)
        ASSERT_EQ(GetImagePixels(under)[i], BlendColor(GetImagePixels(big)[i], old[i])) << i;
}

TEST_F(Raster, DrawImageOfOtherSizeIsClipped) {
    int32_t small = CreateImage(2, 2), large = CreateImage(4, 3);
    std::fill(GetImagePixels(small), GetImagePixels(small) + 4, 0xFF00FF00u);
    DrawImage(small, large);
    ExpectRect(large, 0, 0, 1, 1, 0xFF00FF00u, 0);
    std::fill(GetImagePixels(large), GetImagePixels(large) + 12, 0xFF0000FFu);
    DrawImage(large, small);
    ExpectRect(small, 0, 0, 1, 1, 0xFF0000FFu, 0);
}

TEST_F(Raster, ClearTargetSetsEveryPixelExactly) {
    for (uint32_t back : {0x9B000027u, 0x00000000u, 0x40FF8000u}) {
        int32_t image = Canvas(7, 5, 0xFF123456u);
        FillBox(1, 1, 3, 3, 0x80FFFFFFu);
        SetDrawColors(0, back);
        ClearTarget();  // no blending, alpha included
        ExpectRect(image, 0, 0, 6, 4, back, back);
    }
}

TEST_F(Raster, BoxesAreInclusiveRoundedAndClipped) {
    const uint32_t c = 0xFFFF0000u;
    struct Case {
        double x1, y1, x2, y2;
        int32_t ex1, ey1, ex2, ey2;
    } cases[] = {
        {2, 3, 5, 7, 2, 3, 5, 7},
        {5, 7, 2, 3, 2, 3, 5, 7},          // corners in either order
        {1.5, 2.5, 3.4, 4.6, 2, 2, 3, 5},  // ties to even
        {4, 4, 4, 4, 4, 4, 4, 4},          // one pixel
        {-5, -5, 2, 2, 0, 0, 2, 2},        // left and top edges
        {7, 6, 100, 100, 7, 6, 9, 9},      // right and bottom edges
        {-1e300, -1e300, 1e300, 1e300, 0, 0, 9, 9},
    };
    for (auto& k : cases) {
        int32_t image = Canvas(10, 10);
        FillBox(k.x1, k.y1, k.x2, k.y2, c);
        ExpectRect(image, k.ex1, k.ey1, k.ex2, k.ey2, c, 0);
    }
    // Wholly outside or not a number: nothing drawn.
    int32_t image = Canvas(10, 10);
    FillBox(10, 0, 20, 9, c);
    FillBox(0, -9, 9, -1, c);
    FillBox(NAN, 0, NAN, 9, c);
    ExpectRect(image, 0, 0, -1, -1, 0, 0);
}

TEST_F(Raster, BlendingOffStoresColoursAsGiven) {
    int32_t image = Canvas(3, 3, 0xFF000000u);
    SetBlending(false);
    FillBox(0, 0, 2, 2, 0x80FFFFFFu);
    PutPixel(1, 1, 0x01020304u);
    EXPECT_EQ(At(image, 0, 0), 0x80FFFFFFu);
    EXPECT_EQ(At(image, 1, 1), 0x01020304u);
    SetBlending(true);
    PutPixel(0, 0, 0x00FFFFFFu);
    EXPECT_EQ(At(image, 0, 0), 0x80FFFFFFu);
}

TEST_F(Raster, LinesIncludeBothEndsAndAreClipped) {
    const uint32_t c = 0xFF00FF00u;
    // Straight lines as rectangles, in both directions and clipped.
    struct Case {
        double x1, y1, x2, y2;
        int32_t ex1, ey1, ex2, ey2;
    } cases[] = {
        {1, 2, 6, 2, 1, 2, 6, 2},    {6, 2, 1, 2, 1, 2, 6, 2},   {3, 0, 3, 9, 3, 0, 3, 9},
        {-10, 5, 20, 5, 0, 5, 9, 5}, {4, -7, 4, 30, 4, 0, 4, 9}, {5.5, 1.4, 5.5, 1.6, 6, 1, 6, 2},
    };
    for (auto& k : cases) {
        int32_t image = Canvas(10, 10);
        DrawLine(k.x1, k.y1, k.x2, k.y2, c);
        ExpectRect(image, k.ex1, k.ey1, k.ex2, k.ey2, c, 0);
    }
    // A diagonal from far outside costs nothing and hits the 10 diagonal
    // pixels; each pixel is blended once (a half-alpha line has one value).
    int32_t image = Canvas(10, 10, 0xFF000000u);
    DrawLine(-1e9, -1e9, 1e9, 1e9, 0x80FFFFFFu);
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 10; x++)
            ASSERT_EQ(At(image, x, y), x == y ? 0xFF808080u : 0xFF000000u) << x << "," << y;
    // A shallow line: one pixel per column, both ends set, monotonic.
    image = Canvas(10, 10);
    DrawLine(0, 0, 9, 3, c);
    int32_t lastY = 0;
    for (int32_t x = 0; x < 10; x++) {
        int count = 0, row = -1;
        for (int32_t y = 0; y < 10; y++)
            if (At(image, x, y) == c) count++, row = y;
        ASSERT_EQ(count, 1) << x;
        EXPECT_GE(row, lastY);
        EXPECT_LE(row - lastY, 1);
        EXPECT_NEAR(row, x / 3.0, 0.5 + 1e-9);
        lastY = row;
    }
    EXPECT_EQ(At(image, 0, 0), c);
    EXPECT_EQ(At(image, 9, 3), c);
}

TEST_F(Raster, PutPixelRoundsBlendsAndClips) {
    int32_t image = Canvas(4, 4, 0xFFFFFFFFu);
    PutPixel(2.5, 3.5, 0x32000000u);  // ties to even: (2, 4) lies outside
    PutPixel(1.5, 0.4, 0x32000000u);  // (2, 0)
    PutPixel(-1, 0, 0xFF000000u);
    PutPixel(0, 4, 0xFF000000u);
    PutPixel(1e300, -1e300, 0xFF000000u);
    ExpectRect(image, 2, 0, 2, 0, 0xFFCDCDCDu, 0xFFFFFFFFu);
}

TEST_F(Raster, CircleOutlineIsDrawnOncePerPixel) {
    int32_t image = Canvas(21, 21, 0xFF000000u);
    DrawCircle(10, 10, 5, 0x80FFFFFFu);
    int lit = 0;
    for (int32_t y = 0; y < 21; y++)
        for (int32_t x = 0; x < 21; x++) {
            uint32_t p = At(image, x, y);
            if (p == 0xFF000000u) continue;
            ASSERT_EQ(p, 0xFF808080u) << x << "," << y;  // blended exactly once
            double r = std::hypot(x - 10, y - 10);
            EXPECT_GT(r, 4.4);
            EXPECT_LT(r, 5.6);
            EXPECT_EQ(At(image, 20 - x, y), p);  // symmetric
            EXPECT_EQ(At(image, y, x), p);
            lit++;
        }
    for (auto [x, y] : {std::pair{15, 10}, {5, 10}, {10, 15}, {10, 5}}) EXPECT_EQ(At(image, x, y), 0xFF808080u);
    EXPECT_EQ(lit, 28);  // the midpoint outline of radius 5
    image = Canvas(5, 5);
    DrawCircle(2, 2, 0, 0xFFFFFFFFu);
    ExpectRect(image, 2, 2, 2, 2, 0xFFFFFFFFu, 0);
    // Partly outside: clipped; huge: no time spent, nothing inside touched.
    DrawCircle(0, 0, 3, 0xFFFFFFFFu);
    DrawCircle(2, 2, 1e12, 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 0, 3), 0xFFFFFFFFu);
}

TEST_F(Raster, BadHandlesRaiseErrorFiveAndDoNothing) {
    size_t before = Errors();
    EXPECT_EQ(CreateImage(0, 5), 0);
    EXPECT_EQ(CreateImage(5, -1), 0);
    EXPECT_EQ(CreateImage(100000, 100000), 0);
    int32_t image = Canvas(2, 2);
    SetDrawTarget(12345);
    SetDrawTarget(-999);
    SetDisplayImage(0);
    DrawImage(-999, image);
    DrawImage(image, 7);
    DrawImage(-999, 0, 0, 1, 1);
    EXPECT_EQ(GetImageWidth(-999), 0);
    EXPECT_EQ(GetImagePixels(-999), nullptr);
    ReleaseImage(-999);
    EXPECT_EQ(Errors(), before + 12);
    for (size_t i = before; i < Errors(); i++) EXPECT_EQ(HeadlessErrors()[i].NUMBER, 5);
    EXPECT_EQ(GetDrawTarget(), image);  // unchanged by the refused calls
    EXPECT_EQ(GetDisplayImage(), image);

    // A released image is gone; releasing the target leaves no target, and
    // drawing without one does nothing.
    EXPECT_TRUE(IsImage(image));
    ReleaseImage(image);
    EXPECT_FALSE(IsImage(image));
    EXPECT_EQ(GetDrawTarget(), 0);
    EXPECT_EQ(GetDisplayImage(), 0);
    EXPECT_EQ(GetTargetWidth(), 0);
    EXPECT_EQ(ReadPixel(0, 0), 0u);
    size_t afterRelease = Errors();
    FillBox(0, 0, 1, 1, 0xFFFFFFFFu);
    ClearTarget();
    RenderText(0, 0, "x");
    EXPECT_EQ(Errors(), afterRelease);
    SetDrawTarget(image);
    ReleaseImage(image);
    EXPECT_EQ(Errors(), afterRelease + 2);
    EXPECT_FALSE(IsImage(0));
    EXPECT_FALSE(IsImage(1));
}

TEST_F(Raster, DisplayImageIsTheReadSourceAndEachImageKeepsItsColours) {
    int32_t a = Canvas(4, 4), b = CreateImage(4, 4);
    EXPECT_EQ(GetDisplayImage(), a);
    EXPECT_EQ(GetDrawTarget(), a);
    SetDrawColors(0x11111111u, 0x22222222u);
    SetDrawTarget(b);
    EXPECT_EQ(GetDisplayImage(), a);
    EXPECT_EQ(GetForeColor(), 0xFFFFFFFFu);
    SetForeColor(0x33333333u);
    PutPixel(1, 2, 0xFFABCDEFu);  // goes to b, ReadPixel still reads a
    EXPECT_EQ(ReadPixel(1, 2), 0u);
    EXPECT_EQ(At(b, 1, 2), 0xFFABCDEFu);
    SetDisplayImage(b);
    EXPECT_EQ(ReadPixel(1, 2), 0xFFABCDEFu);
    EXPECT_EQ(GetForeColor(), 0x33333333u);
    EXPECT_EQ(GetBackColor(), 0xFF000000u);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) EXPECT_EQ(ReadPixel(x, y), 0u);
    SetDrawTarget(a);
    EXPECT_EQ(GetForeColor(), 0x11111111u);
    EXPECT_EQ(GetBackColor(), 0x22222222u);
}

TEST_F(Raster, StretchedDrawImageCoversTheInclusiveRectangle) {
    const uint32_t q[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    int32_t src = CreateImage(2, 2);
    std::copy(q, q + 4, GetImagePixels(src));
    int32_t image = Canvas(12, 12);
    DrawImage(src, 3, 4, 8, 9);  // 6 x 6: each source pixel becomes 3 x 3
    for (int32_t y = 0; y < 12; y++)
        for (int32_t x = 0; x < 12; x++) {
            bool inside = x >= 3 && x <= 8 && y >= 4 && y <= 9;
            uint32_t want = inside ? q[(y - 4) / 3 * 2 + (x - 3) / 3] : 0;
            ASSERT_EQ(At(image, x, y), want) << x << "," << y;
        }
    // Corners given right to left: mirrored horizontally.
    image = Canvas(12, 12);
    DrawImage(src, 8, 4, 3, 9);
    EXPECT_EQ(At(image, 3, 4), q[1]);
    EXPECT_EQ(At(image, 8, 4), q[0]);
    EXPECT_EQ(At(image, 8, 9), q[2]);
    // Partly outside: the visible part shows the matching source part.
    image = Canvas(12, 12);
    DrawImage(src, -3, -3, 2, 2);
    ExpectRect(image, 0, 0, 2, 2, q[3], 0);
    // Blended over what is there.
    int32_t half = CreateImage(1, 1);
    GetImagePixels(half)[0] = 0x80FFFFFFu;
    image = Canvas(4, 4, 0xFF000000u);
    DrawImage(half, 1, 1, 2, 2);
    ExpectRect(image, 1, 1, 2, 2, 0xFF808080u, 0xFF000000u);
}

TEST_F(Raster, PictureFillsTheFramedAreaOfTheStartUpLayer) {
    int32_t picture = CreateImage(100, 60);
    std::fill(GetImagePixels(picture), GetImagePixels(picture) + 6000, 0xFF406080u);
    int32_t layer = Canvas(576, 391);
    DrawImage(picture, 8, 17, 567, 372);
    ExpectRect(layer, 8, 17, 567, 372, 0xFF406080u, 0);
    // Drawing an image into itself reads the picture as it was.
    DrawImage(layer, 0, 0, 287, 195);
    EXPECT_EQ(At(layer, 4, 9), 0xFF406080u);  // from (9, 18)
    EXPECT_EQ(At(layer, 3, 8), 0u);           // from (7, 16)
}

TEST_F(Raster, LoadImageFileDecodesPngAndRefusesOthers) {
    std::string dir = ::testing::TempDir();
    std::string png = dir + "raster_test_picture.png", text = dir + "raster_test_not_a_picture.png";
    // RGBA bytes, 3 x 2.
    const unsigned char rgba[] = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                                  1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   255};
    ASSERT_NE(stbi_write_png(png.c_str(), 3, 2, 4, rgba, 3 * 4), 0);
    std::ofstream(text) << "just some words\n";
    size_t before = Errors();
    // Decoded when loaded, and decoded ahead on a thread of its own (while
    // another picture is loaded, which the decoding ahead leaves alone).
    for (const bool AHEAD : {false, true}) {
        SCOPED_TRACE(AHEAD ? "decoded ahead" : "decoded when loaded");
        if (AHEAD) {
            PreloadImageFile(png);
            EXPECT_EQ(LoadImageFile(text), 0);
        }
        int32_t image = LoadImageFile(png);
        ASSERT_LT(image, 0);
        EXPECT_EQ(GetImageWidth(image), 3);
        EXPECT_EQ(GetImageHeight(image), 2);
        const uint32_t want[] = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x04010203u, 0xFDFAFBFCu, 0xFF090807u};
        for (int i = 0; i < 6; i++) EXPECT_EQ(GetImagePixels(image)[i], want[i]) << i;
        SetDrawTarget(image);
        EXPECT_EQ(GetForeColor(), 0xFFFFFFFFu);
        if (AHEAD) PreloadImageFile(dir + "raster_test_missing.png");
        EXPECT_EQ(LoadImageFile(dir + "raster_test_missing.png"), 0);
        if (AHEAD) PreloadImageFile(text);
        EXPECT_EQ(LoadImageFile(text), 0);
        EXPECT_EQ(LoadImageFile(dir), 0);
    }
    EXPECT_EQ(Errors(), before);
    std::remove(png.c_str());
    std::remove(text.c_str());
}

// A picture or font named by a command may be a named pipe or a device:
// both loaders give 0 at once instead of waiting for bytes that never come.
// The child process is ended by an alarm should a loader block (a minute:
// only a hang meets it, however busy the machine).
TEST_F(Raster, PictureAndFontFilesThatAreNoPlainFilesAreRefusedAtOnce) {
    std::string fifo = ::testing::TempDir() + "raster_test_pipe.png";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    auto loadBoth = [&fifo] {
        alarm(60);
        bool refused = LoadImageFile(fifo) == 0 && LoadFont(fifo, 17) == 0;
        std::_Exit(refused && HeadlessErrors().empty() ? 0 : 1);
    };
    EXPECT_EXIT(loadBoth(), ::testing::ExitedWithCode(0), "");
    std::remove(fifo.c_str());
}

// An error offer is never cut: its parts (set apart by two blanks) go whole
// on a row where they fit, a longer part is wrapped at its blanks, and a
// word longer than a row keeps its start and end around "...".
TEST(Overlay, OfferRowsKeepTheWholeText) {
    struct CASE {
        std::string TEXT;
        int32_t COLUMNS;
        std::vector<std::string> ROWS;
    } CASES[] = {
        // The start-up width: 576 pixels, 71 characters on a strip.
        {ErrorOfferText(76, "Path not found: /nonexistent_dir"),
         71,
         {"Run-time error 76: Path not found: /nonexistent_dir  Enter: continue", "Ctrl+Q: end"}},
        {ErrorOfferText(5, "Illegal function call"),
         71,
         {"Run-time error 5: Illegal function call  Enter: continue  Ctrl+Q: end"}},
        {"a b  cc dd  e", 5, {"a b", "cc dd", "e"}},
        {"one two three  x", 9, {"one two", "three  x"}},
        {"Path not found: /home/user/a-very-long-folder-name/file.txt",
         20,
         {"Path not found:", "/home/use...file.txt"}},
        {"", 10, {""}},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.TEXT);
        const std::vector<std::string> ROWS = TextRows(C.TEXT, C.COLUMNS);
        EXPECT_EQ(ROWS, C.ROWS);
        for (const std::string& ROW : ROWS) EXPECT_LE(ROW.size(), size_t(C.COLUMNS));
    }
}

}  // namespace
