// Figures for the service half of the platform: reading a 10 MB file as one
// huge line and as short lines in both modes, writing lines, and number text.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts the lines and their bytes from open to end of file; when the open fails both stay 0 and a
// line is still printed. The time includes opening and closing.
void ReadFigure(const char* what, const std::string& path, bool binary) {
    auto start = std::chrono::steady_clock::now();
    size_t lines = 0, bytes = 0;
    if (binary ? OpenBinaryInput(path) : OpenTextInput(path)) {
        while (!AtEndOfFile()) {
            bytes += ReadTextLine().size();
            lines++;
        }
        CloseFile();
    }
    double s = Seconds(start);
    std::printf("%-44s %8.1f ms  %7zu lines  %6.0f MB/s\n", what, s * 1e3, lines, bytes / s / 1e6);
}

}  // namespace

int main() {
    HeadlessReset();
    // mkdtemp fills in the trailing XXXXXX in place, so the directory name is read back from the
    // array.
    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string dir = pattern;
    // Decimal megabytes: 10,000,000 bytes, which the MB/s figures also divide by.
    const size_t size = 10 * 1000 * 1000;

    std::string one = dir + "/one-line.txt", many = dir + "/many-lines.txt";
    {
        std::ofstream out(one, std::ios::binary);
        // Every byte value but the line ends and byte 26, NUL included.
        std::string block(size, 'x');
        // Every 97th byte takes i % 256, so NUL appears at i = 0. The values 10, 13 and 26 become
        // 'y', so the file holds no line end and reads as one line.
        for (size_t i = 0; i < size; i += 97) {
            char c = char(i % 256);
            block[i] = c == 10 || c == 13 || c == 26 ? 'y' : c;
        }
        out << block;
    }
    {
        std::ofstream out(many, std::ios::binary);
        std::string line(78, 'w');
        // 78 characters plus CR LF make 80 bytes per line: 125,000 lines fill exactly 10,000,000
        // bytes.
        for (size_t n = 0; n < size; n += 80) out << line << "\r\n";
    }
    // The same file is read twice in text mode, so the first figure carries any first-read cost
    // that the second lacks.
    ReadFigure("text mode, one 10 MB line (first read)", one, false);
    ReadFigure("text mode, one 10 MB line", one, false);
    ReadFigure("byte mode, one 10 MB line", one, true);
    ReadFigure("text mode, 10 MB of 80-byte CR LF lines", many, false);
    ReadFigure("byte mode, 10 MB of 80-byte CR LF lines", many, true);

    auto start = std::chrono::steady_clock::now();
    std::string line(78, 'v');
    OpenTextOutput(dir + "/written.txt");
    for (size_t n = 0; n < size; n += 80) WriteTextLine(line);
    CloseFile();
    std::printf("%-44s %8.1f ms\n", "writing 10 MB of 80-byte lines", Seconds(start) * 1e3);

    start = std::chrono::steady_clock::now();
    size_t total = 0;
    const int count = 1000000;
    // The summed lengths, printed as a checksum at the end, use every result of the loop.
    for (int i = 0; i < count; i++) total += FormatNumber(double(i) / 7.0).size();
    std::printf("%-44s %8.1f ns each\n", "FormatNumber(double)", Seconds(start) * 1e9 / count);
    start = std::chrono::steady_clock::now();
    long double sum = 0;
    for (int i = 0; i < count; i++) sum += ParseNumber("+12345.678901D-3");
    std::printf("%-44s %8.1f ns each\n", "ParseNumber", Seconds(start) * 1e9 / count);
    std::printf("(checksums %zu %.3Lf)\n", total, sum);

    // The files go first because rmdir removes only an empty directory.
    std::remove(one.c_str());
    std::remove(many.c_str());
    std::remove((dir + "/written.txt").c_str());
    rmdir(dir.c_str());
    return 0;
}
