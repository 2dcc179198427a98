// Helpers of the settings command tests: a started editor in a scratch
// program folder, the TrueType font of the program folder under the name
// the font commands use, small picture files, and the font cell and pixels
// of the layers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "tests/core/editing_fixture.h"

namespace settingsfixture {

namespace fs = std::filesystem;
using editfixture::CellAt;
using editfixture::ChainText;

// The TrueType font that the program folder carries.
inline const std::string PROGRAMFONT = std::string(VORN_PROGRAM_DIR) + "/font/Courier-Bold.ttf";

// A font cell as the platform measures it: width and height in pixels.
struct CELLSIZE {
    int32_t W = 0, H = 0;
    bool operator==(const CELLSIZE&) const = default;
};

// The cell of FILE loaded at SIZE pixels, measured on a scratch image.
inline CELLSIZE FontCell(const std::string& FILE, int32_t SIZE) {
    const int32_t TARGET = GetDrawTarget();
    const int32_t FONT = LoadFont(FILE, SIZE, true);
    const int32_t SCRATCH = CreateImage(1, 1);
    SetDrawTarget(SCRATCH);
    SetFont(FONT);
    const CELLSIZE CELL{GetFontWidth(), GetFontHeight()};
    ReleaseImage(SCRATCH);
    FreeFont(FONT);
    SetDrawTarget(TARGET);
    return CELL;
}

// A binary PPM picture of W x H pixels, all of one colour.
inline std::string Picture(int32_t W, int32_t H, uint8_t R, uint8_t G, uint8_t B) {
    std::string P = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
    for (int32_t I = 0; I < W * H; I++) P += {char(R), char(G), char(B)};
    return P;
}

// A pixel of a layer.
inline uint32_t PixelOf(int32_t IMAGE, int32_t X, int32_t Y) {
    return GetImagePixels(IMAGE)[size_t(Y) * size_t(GetImageWidth(IMAGE)) + size_t(X)];
}

class SETTINGSTEST : public editfixture::EDITINGTEST {
protected:
    void SetUp() override {
        // The font file is in place before start-up, as in the program
        // folder; start-up finds no background picture.
        corefixture::WriteBytes(FOLDER.ROOT / "font/Courier-Bold.ttf", corefixture::ReadBytes(PROGRAMFONT));
        EDITINGTEST::SetUp();
        ASSERT_TRUE(FileExists(FONTFILENAME)) << FONTFILENAME;
        // A selection from the first to the fourth cell: a consumed command
        // moves cursor 1 to cursor 2.
        Load("abcdef", 0, 3);
    }

    // Runs a stage on TEXT and checks that it took the command: it returns
    // "" and cursor 1 ends on cursor 2's cell.
    void Take(std::string (*STAGE)(const std::string&), const std::string& TEXT) {
        const int32_t CURSOR2 = ID2;
        ID1 = CellAt(0);
        EXPECT_EQ(STAGE(TEXT), "") << TEXT;
        EXPECT_EQ(ID1, CURSOR2) << TEXT;
        EXPECT_EQ(ID2, CURSOR2) << TEXT;
    }

    int32_t MainWidth() const { return GetImageWidth(SCRMAINHAND); }
    int32_t MainHeight() const { return GetImageHeight(SCRMAINHAND); }
};

}  // namespace settingsfixture
