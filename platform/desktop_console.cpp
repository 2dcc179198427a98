// The console of the desktop backend is the program's standard output.
// The console exists from the first ShowConsole on; while it is hidden
// nothing is written to standard output (a terminal cannot be hidden, so
// what is written to a hidden console is dropped), and the caption is kept
// until the console is shown. Output goes wherever standard output goes (a
// terminal, a pipe, a file, nowhere).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

// On a UTF-8 terminal the characters 128-255 are written as the glyphs the
// window shows for them; pipes and files get the bytes unchanged.
bool Utf8Terminal() {
    static int answer = -1;
    if (answer < 0) {
        answer = 0;
        if (isatty(STDOUT_FILENO)) {
            const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
            for (const char* var : vars) {
                const char* value = std::getenv(var);
                if (!value || !*value) continue;
                answer = std::strstr(value, "UTF-8") || std::strstr(value, "utf-8") || std::strstr(value, "utf8") ||
                         std::strstr(value, "UTF8");
                break;
            }
        }
    }
    return answer == 1;
}

bool exists = false, shown = false;
std::string caption;

// A terminal shows the caption as its title; elsewhere it would only be
// noise in the output.
void WriteCaption() {
    if (caption.empty() || !isatty(STDOUT_FILENO)) return;
    std::string title;
    for (char c : caption)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) title += c;
    if (Utf8Terminal()) title = DesktopConsoleText(title);
    std::fprintf(stdout, "\033]0;%s\007", title.c_str());
    std::fflush(stdout);
}

}  // namespace

void ShowConsole() {
    exists = true;
    if (shown) return;
    shown = true;
    WriteCaption();
}

void HideConsole() { shown = false; }

bool ConsoleExists() { return exists; }

// Start-up shows the console, captions it and hides it again at once: the
// caption waits for the console to be shown for good, so that the terminal
// stays untouched until then.
void SetConsoleCaption(const std::string& text) { caption = text; }

void WriteConsoleLine(const std::string& text) {
    if (!shown) return;
    std::string out = Utf8Terminal() ? DesktopConsoleText(text) : text;
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}
