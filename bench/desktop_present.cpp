// The cost of PresentFrame on the program thread (the changed rows of the
// display image found and copied for the presentation thread) at the
// start-up size and at 1920 x 1080, and how long the presentation thread
// takes for a frame (upload, copy into the window), for frames with one
// changed row and for frames with every row changed. Starts its own Xvfb
// when DISPLAY is unset.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_xvfb.h"
#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

pid_t server = 0;

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Changes the image for frame i: one row, or one pixel in every row.
void Change(int32_t image, int32_t width, int32_t height, int i, bool everyRow) {
    uint32_t* pixels = GetImagePixels(image);  // marks the image as changed
    if (!everyRow) pixels[size_t(i % height) * size_t(width)] ^= 0x00FFFFFFu;
    for (int32_t y = 0; everyRow && y < height; y++)
        pixels[size_t(y) * size_t(width) + size_t(i % width)] ^= 0x00FFFFFFu;
}

void Measure(int32_t width, int32_t height, bool everyRow) {
    int32_t image = CreateImage(width, height);
    uint32_t* pixels = GetImagePixels(image);
    for (int64_t i = 0; i < int64_t(width) * height; i++) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    SetDisplayImage(image);
    for (int i = 0; i < 20; i++) PresentFrame();  // the window follows the size
    const int frames = 300;
    std::vector<double> times;
    for (int i = 0; i < frames; i++) {
        Change(image, width, height, i, everyRow);
        double start = Seconds();
        PresentFrame();
        times.push_back(Seconds() - start);
    }
    // The drawing side: frames handed over as fast as it takes them.
    int64_t before = DesktopPresenterDrawnFrames();
    double start = Seconds();
    for (int i = 0; DesktopPresenterDrawnFrames() - before < 100; i++) {
        Change(image, width, height, i, everyRow);
        PresentFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double drawing = (Seconds() - start) / 100;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf(
        "PresentFrame %4d x %4d, %s changed: mean %.3f ms, median %.3f ms, 90th percentile %.3f ms "
        "(%d frames); the presentation thread takes %.2f ms a frame\n",
        width, height, everyRow ? "every row" : "one row  ", sum / frames * 1e3, times[frames / 2] * 1e3,
        times[frames * 9 / 10] * 1e3, frames, drawing * 1e3);
    ReleaseImage(image);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !StartXvfb(&server)) {
        std::printf("desktop_present: no DISPLAY and Xvfb cannot be started\n");
        return 0;
    }
    PlatformStart(argc, argv);
    while (!WindowExists()) {
    }
    for (bool everyRow : {false, true}) {
        Measure(576, 391, everyRow);
        Measure(1920, 1080, everyRow);
    }
    std::fflush(stdout);
    if (server > 0) kill(server, SIGTERM);
    EndProgram();
}
