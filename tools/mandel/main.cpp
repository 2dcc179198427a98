// vorn_mandel: renders the editor's background picture, a calm dark-blue
// view of the Mandelbrot set, as a PNG with an alpha channel.
//
//   vorn_mandel OUTPUT.png [WIDTH HEIGHT [ALPHA]]
//
// The default is 1152 x 782 pixels (twice the start-up text window) with an
// alpha of 191 (75 %), so that the window colour and the animated
// backgrounds shine through a little. Each pixel is the mean of 3 x 3
// samples, coloured by the smooth (fractional) escape count. The picture is
// the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

constexpr int kMaxIterations = 600;
constexpr int kSamples = 3;  // per axis

struct Rgb {
    double r, g, b;
};

// Colour stops along the smooth escape count: deep navy far from the set,
// through steel blue and teal to a pale blue on the finest filaments.
constexpr Rgb kStops[] = {
    {4, 8, 26},                                                                  // far outside
    {8, 20, 58}, {18, 52, 104}, {34, 96, 150}, {70, 150, 190}, {150, 205, 230},  // near the boundary
};
constexpr int kStopCount = sizeof(kStops) / sizeof(kStops[0]);
constexpr Rgb kInside = {2, 4, 16};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colour of one point c = (x, y) of the complex plane.
Rgb sample(double x, double y) {
    // Main cardioid and period-2 bulb: inside without iterating.
    double q = (x - 0.25) * (x - 0.25) + y * y;
    if (q * (q + (x - 0.25)) <= 0.25 * y * y || (x + 1) * (x + 1) + y * y <= 0.0625) return kInside;
    double zx = 0, zy = 0;
    int n = 0;
    const double bailout = 256.0;
    while (n < kMaxIterations && zx * zx + zy * zy <= bailout * bailout) {
        double t = zx * zx - zy * zy + x;
        zy = 2 * zx * zy + y;
        zx = t;
        ++n;
    }
    if (n >= kMaxIterations) return kInside;
    // Smooth escape count, then a gentle logarithmic ramp so that most of the
    // picture stays dark and only the neighbourhood of the set lights up.
    double mu = n + 1 - std::log2(std::log(std::sqrt(zx * zx + zy * zy)));
    double v = std::log1p(std::max(mu, 0.0)) / std::log1p(90.0);
    v = std::clamp(v, 0.0, 1.0);
    v = v * v * (3 - 2 * v) * 0.55 + v * 0.45;  // soften both ends
    double pos = v * (kStopCount - 1);
    int i = std::min(static_cast<int>(pos), kStopCount - 2);
    return mix(kStops[i], kStops[i + 1], pos - i);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: vorn_mandel OUTPUT.png [WIDTH HEIGHT [ALPHA]]\n");
        return 2;
    }
    int width = 1152, height = 782, alpha = 191;
    if (argc >= 4) {
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
    }
    if (argc == 5) alpha = std::atoi(argv[4]);
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || alpha < 0 || alpha > 255) {
        std::fprintf(stderr, "vorn_mandel: bad size or alpha\n");
        return 2;
    }

    // The view: the whole set, a little right of centre, with room around it.
    const double centre_x = -0.62, centre_y = 0.0;
    const double span_y = 2.7;
    const double scale = span_y / height;
    const double left = centre_x - scale * width / 2;
    const double top = centre_y + span_y / 2;

    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    auto render_rows = [&](int first, int step) {
        for (int py = first; py < height; py += step) {
            for (int px = 0; px < width; ++px) {
                Rgb sum{0, 0, 0};
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        double x = left + (px + (sx + 0.5) / kSamples) * scale;
                        double y = top - (py + (sy + 0.5) / kSamples) * scale;
                        Rgb c = sample(x, y);
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                    }
                const double n = kSamples * kSamples;
                unsigned char* p = &pixels[(static_cast<std::size_t>(py) * width + px) * 4];
                p[0] = static_cast<unsigned char>(std::lround(std::clamp(sum.r / n, 0.0, 255.0)));
                p[1] = static_cast<unsigned char>(std::lround(std::clamp(sum.g / n, 0.0, 255.0)));
                p[2] = static_cast<unsigned char>(std::lround(std::clamp(sum.b / n, 0.0, 255.0)));
                p[3] = static_cast<unsigned char>(alpha);
            }
        }
    };
    // Rows are shared out among threads; every pixel depends only on its own
    // coordinates, so the result does not depend on the number of threads.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(render_rows, static_cast<int>(t), static_cast<int>(threads));
    for (std::thread& w : workers) w.join();

    // Rows unfiltered and light compression: the editor decodes this file at
    // every start, and so it decodes several times faster (and the file is
    // smaller, the picture being smooth) than with the writer's defaults.
    stbi_write_force_png_filter = 0;
    stbi_write_png_compression_level = 1;
    const std::string output = argv[1];
    const std::string temporary = output + ".part";
    if (!stbi_write_png(temporary.c_str(), width, height, 4, pixels.data(), width * 4) ||
        std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "vorn_mandel: cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
