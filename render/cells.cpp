// Cell output: every character of the text window is drawn here, and while
// the screen mirror is on it is also recorded in the two screen buffers (the
// plain character, and the character tagged with the console colour indices
// of its colours). The screen text of a buffer and the console mirror.
#include <string>

#include "core/chain.h"
#include "core/view.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The colours with a console index, in the order in which they are matched.
struct COLORINDEXPAIR {
    const uint32_t* COLOR;
    const int16_t* INDEX;
};

const COLORINDEXPAIR COLORINDEXTABLE[] = {
    {&BACKGROUNDCOLOR, &BACKGROUNDCOLORBUFF},
    {&CURSOR1BACK, &CURSOR1BACKBUFF},
    {&CURSOR2BACK, &CURSOR2BACKBUFF},
    {&CURSORMIXEDBACK, &CURSORMIXEDBACKBUFF},
    {&CURSORSTDFACE, &CURSORSTDFACEBUFF},
    {&SCROLLBARBACK, &SCROLLBARBACKBUFF},
    {&SCROLLBARBASE, &SCROLLBARBASEBUFF},
    {&SCROLLBARFACE, &SCROLLBARFACEBUFF},
    {&STATUSBARFACE, &STATUSBARFACEBUFF},
    {&TEXTBACK, &TEXTBACKBUFF},
    {&TEXTFAST, &TEXTFASTBUFF},
    {&TEXTHIGH, &TEXTHIGHBUFF},
    {&TEXTSEARCHBACK, &TEXTSEARCHBACKBUFF},
    {&TEXTTYPO, &TEXTTYPOBUFF},
    {&TITLECOLOR, &TITLECOLORBUFF},
    {&WIRECOLOR, &WIRECOLORBUFF},
};

const std::string ESC(1, char(27));

// Columns and rows of a screen buffer (its elements count from 1).
int32_t FUNC_BUFFERCOLUMNS(const SCREENTABLE& BUFFER) { return BUFFER.empty() ? 0 : int32_t(BUFFER.size()) - 1; }
int32_t FUNC_BUFFERROWS(const SCREENTABLE& BUFFER) { return BUFFER.size() < 2 ? 0 : int32_t(BUFFER[1].size()) - 1; }

// The cursor's part of the console frame: its cell in reverse video.
std::string FUNC_ECHOCURSOR(const VECTOR2I& CURSOR, int32_t ID) {
    return ESC + "[" + std::to_string(CURSOR.Y + 1) + ";" + std::to_string(CURSOR.X + 1) + "H" + ESC + "[7m" +
           FUNC_CELLCHARACTER(ID) + ESC + "[0m";
}

}  // namespace

int16_t FUNC_COLORBUFFINDEX(uint32_t COLOR, int16_t NONE) {
    for (const COLORINDEXPAIR& PAIR : COLORINDEXTABLE)
        if (*PAIR.COLOR == COLOR) return *PAIR.INDEX;
    return NONE;
}

std::string FUNC_CELLCHARACTER(int32_t ID) {
    if (ID < 0 || ID >= int32_t(FUNC_CHAINSIZE())) return " ";
    return std::string(1, FUNC_CELLCONTENT(ID));
}

void SUB_STRINGPRINT(int32_t COLUMN, int32_t ROW, const std::string& TEXT, uint32_t FOREGROUND, uint32_t BACKGROUND) {
    if (GRAPHICSTOGGLE == 1) {
        SetDrawColors(FOREGROUND, BACKGROUND);
        if (!TEXT.empty()) RenderText(int32_t(int64_t(COLUMN) * FONTWIDTH), int32_t(int64_t(ROW) * FONTHEIGHT), TEXT);
    }
    if (SCREENBUFFERTOGGLE != 1 || TEXT.empty()) return;
    // Characters whose cell lies outside a buffer (a status message longer
    // than the window, a window narrower than the bars) are drawn, clipped,
    // but not recorded.
    const int64_t ROWINDEX = int64_t(ROW) + 1;
    const std::string TAG = char(225) + std::to_string(FUNC_COLORBUFFINDEX(FOREGROUND, 7)) + char(226) +
                            std::to_string(FUNC_COLORBUFFINDEX(BACKGROUND, 15)) + char(227);
    SCREENTABLE* const BUFFERS[2] = {&SCREENBUFFER, &SCREENZEROBUFFER};
    for (int B = 0; B < 2; B++) {
        SCREENTABLE& BUFFER = *BUFFERS[B];
        const int32_t COLUMNS = FUNC_BUFFERCOLUMNS(BUFFER);
        if (ROWINDEX < 1) continue;
        for (size_t I = 0; I < TEXT.size(); I++) {
            const int64_t COLUMNINDEX = int64_t(COLUMN) + int64_t(I) + 1;
            if (COLUMNINDEX < 1 || COLUMNINDEX > COLUMNS) continue;
            std::vector<std::string>& CELLS = BUFFER[size_t(COLUMNINDEX)];
            if (ROWINDEX >= int64_t(CELLS.size())) continue;
            std::string& CELLTEXT = CELLS[size_t(ROWINDEX)];
            if (B == 0) {
                CELLTEXT.assign(1, TEXT[I]);
            } else {
                CELLTEXT.assign(TAG);
                CELLTEXT.push_back(TEXT[I]);
            }
        }
    }
}

void SUB_SCREENBUFFRESET(SCREENTABLE& BUFFER) {
    for (std::vector<std::string>& CELLS : BUFFER)
        for (std::string& CELLTEXT : CELLS) CELLTEXT.clear();
}

std::string FUNC_SCREENBUFFPROJ(const SCREENTABLE& BUFFER, const std::string& SEPARATOR) {
    const int32_t COLUMNS = FUNC_BUFFERCOLUMNS(BUFFER);
    const int32_t ROWS = FUNC_BUFFERROWS(BUFFER);
    std::string TEXT;
    TEXT.reserve(size_t(COLUMNS + int32_t(SEPARATOR.size())) * size_t(ROWS));
    for (int32_t ROW = 1; ROW <= ROWS; ROW++) {
        for (int32_t COLUMN = 1; COLUMN <= COLUMNS; COLUMN++) {
            const std::vector<std::string>& CELLS = BUFFER[size_t(COLUMN)];
            if (size_t(ROW) < CELLS.size() && !CELLS[size_t(ROW)].empty())
                TEXT += CELLS[size_t(ROW)];
            else
                TEXT += ' ';
        }
        if (ROW < ROWS) TEXT += SEPARATOR;
    }
    if (!TEXT.empty() && TEXT.back() == '\r') TEXT.pop_back();
    return TEXT;
}

void SUB_ECHOMAINWINDOW() {
    std::string T = FUNC_SCREENBUFFPROJ(SCREENBUFFER, "\r\n");
    if (T == SCREENBUFFEROLD) return;
    SCREENBUFFEROLD = T;
    std::string FRAME = ESC + "[H" + T + FUNC_ECHOCURSOR(CURSOR1, ID1);
    if (FUNC_CURSOR2INBOX()) FRAME += FUNC_ECHOCURSOR(CURSOR2, ID2);
    FRAME += ESC + "[H";
    WriteConsoleLine(FRAME);
}
