// facadeprobe: opens the window through the platform facade, shows a known
// picture (four coloured quarters) and reports on standard output, one line
// each:
//   ready                       the window shows the picture
//   key CODE                    a key event (releases negative)
//   mouse X Y L R M WHEEL       a mouse event: image pixels, buttons 0/1, wheel
//   resize W H                  the window reported a new client size
//   drop N / file PATH          a drop of N files, then each file
//   clip TEXT, line TEXT ...    answers to the commands below
// Commands on standard input, one per line:
//   clip TEXT      SetClipboardText          getclip   GetClipboardText
//   size W H       show a new picture of that size (the window follows)
//   focus          WindowHasFocus            readline  ReadTypedLine
//   strip TOP H    SetTypedLineStrip         error N TEXT  RaiseError
//   tone F T       PlayTone                  beep      PlayBeep
//   console TEXT   WriteConsoleLine          timer     a 0.05 s timer fires once
//   show, hide     ShowConsole, HideConsole
//   busy S         the program thread sleeps S seconds without a safe point
//   drawn          how many frames the presentation thread has drawn
//   pixel X Y RGB  one pixel of the picture gets the hexadecimal colour RGB
//   quit           EndProgram
// Texts are written and read with bytes outside "!".."~" and the backslash
// as \xHH.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

int32_t picture = 0;
int32_t timer = 0;

std::string Escape(const std::string& text) {
    std::string out;
    char hex[8];
    for (unsigned char c : text) {
        if (c > 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        auto hex = [&](size_t k) { return std::isxdigit(static_cast<unsigned char>(text[k])) != 0; };
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex(i + 2) && hex(i + 3)) {
            out += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Four quarters: red, green / blue, white (opaque), each quarter's first
// pixel row and column included.
void ShowPicture(int32_t width, int32_t height) {
    int32_t image = CreateImage(width, height);
    if (image == 0) return;
    uint32_t* pixels = GetImagePixels(image);
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            bool right = x >= width / 2, bottom = y >= height / 2;
            uint32_t c = !bottom ? (right ? 0xFF00FF00u : 0xFFFF0000u) : (right ? 0xFFFFFFFFu : 0xFF0000FFu);
            pixels[size_t(y) * size_t(width) + size_t(x)] = c;
        }
    }
    SetDisplayImage(image);
    if (picture != 0) ReleaseImage(picture);
    picture = image;
}

void OnTimer() {
    Say("tick");
    StopTimer(timer);
}

void Command(const std::string& line) {
    std::istringstream in(line);
    std::string word, rest;
    in >> word;
    size_t space = line.find(' ');
    rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "clip") {
        SetClipboardText(Unescape(rest));
        Say("clipset");
    } else if (word == "getclip") {
        Say("clip " + Escape(GetClipboardText()));
    } else if (word == "size") {
        int32_t w = 0, h = 0;
        in >> w >> h;
        ShowPicture(w, h);
        Say("sized " + std::to_string(GetResizeWidth()) + " " + std::to_string(GetResizeHeight()));
    } else if (word == "focus") {
        Say(std::string("focus ") + (WindowHasFocus() ? "1" : "0"));
    } else if (word == "readline") {
        Say("reading");
        Say("line " + Escape(ReadTypedLine()));
    } else if (word == "strip") {
        int32_t top = 0, height = 0;
        in >> top >> height;
        SetTypedLineStrip(top, height);
        Say("stripped");
    } else if (word == "error") {
        int32_t number = 0;
        in >> number;
        Say("raising");
        RaiseError(number, rest.substr(std::min(rest.size(), rest.find(' ') + 1)));
        Say("raised");
    } else if (word == "tone") {
        std::string f, t;  // strtof reads "nan" and "inf" as well
        in >> f >> t;
        PlayTone(std::strtof(f.c_str(), nullptr), std::strtof(t.c_str(), nullptr));
        Say("toned");
    } else if (word == "beep") {
        PlayBeep();
        Say("beeped");
    } else if (word == "console") {
        WriteConsoleLine(Unescape(rest));
    } else if (word == "show") {
        ShowConsole();
    } else if (word == "hide") {
        HideConsole();
    } else if (word == "timer") {
        if (timer == 0) timer = CreateTimer(0.05, OnTimer);
        StartTimer(timer);
        Say("timing");
    } else if (word == "busy") {
        double seconds = 0;
        in >> seconds;
        Say("busy");
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));  // no safe point meanwhile
        Say("idle");
    } else if (word == "drawn") {
        Say("drawn " + std::to_string(DesktopPresenterDrawnFrames()));
    } else if (word == "pixel") {
        // One pixel of the shown picture gets a new colour (hexadecimal RGB).
        int32_t x = 0, y = 0;
        std::string colour;
        in >> x >> y >> colour;
        if (picture != 0 && x >= 0 && y >= 0 && x < GetImageWidth(picture) && y < GetImageHeight(picture))
            GetImagePixels(picture)[size_t(y) * size_t(GetImageWidth(picture)) + size_t(x)] =
                0xFF000000u | uint32_t(std::stoul(colour, nullptr, 16));
        Say("pixeled");
    } else if (word == "quit") {
        EndProgram();
    } else if (!word.empty()) {
        Say("unknown " + Escape(word));
    }
}

}  // namespace

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    while (!WindowExists()) {
    }
    SetWindowTitle("Vorn");
    SetWindowIcon();
    EnableFileDrop();
    ShowPicture(576, 391);
    PresentFrame();
    Say("ready");
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    std::string input;
    for (;;) {
        for (int32_t key; (key = PollKey()) != 0;) Say("key " + std::to_string(key));
        while (PollMouse()) {
            Say("mouse " + std::to_string(GetMouseX()) + " " + std::to_string(GetMouseY()) + " " +
                std::to_string(IsMouseButtonDown(1)) + " " + std::to_string(IsMouseButtonDown(2)) + " " +
                std::to_string(IsMouseButtonDown(3)) + " " + std::to_string(GetMouseWheel()));
        }
        while (PollResize())
            Say("resize " + std::to_string(GetResizeWidth()) + " " + std::to_string(GetResizeHeight()));
        if (int32_t count = GetDroppedFileCount(); count > 0) {
            Say("drop " + std::to_string(count));
            for (int32_t i = 1; i <= count; i++) Say("file " + Escape(GetDroppedFile(i)));
            FinishFileDrop();
        }
        char buffer[4096];
        ssize_t n;
        while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) input.append(buffer, size_t(n));
        for (size_t end; (end = input.find('\n')) != std::string::npos;) {
            std::string line = input.substr(0, end);
            input.erase(0, end + 1);
            Command(line);
        }
        PresentFrame();
        LimitFrameRate(120);
    }
}
