// Image surfaces: the table of images known by negative handles, the
// drawing target and display image, picture files and image-to-image drawing.
#include <stb_image.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/raster.h"

namespace {

// Handle -1 - i lives at index i. Released slots stay empty and their
// handles are not given out again, so a stale handle is reported instead of
// reaching a newer image.
std::vector<std::unique_ptr<RasterImage>> images;
RasterImage* target = nullptr;
int32_t targetHandle = 0;
RasterImage* display = nullptr;
int32_t displayHandle = 0;

// Larger images are refused: 2^26 pixels is 256 MiB.
constexpr int64_t MAX_SIDE = LARGEST_IMAGE_SIDE;
constexpr int64_t MAX_PIXELS = LARGEST_IMAGE_PIXELS;

RasterImage* Lookup(int32_t handle) {
    if (handle >= 0) return nullptr;
    size_t index = size_t(-(int64_t(handle) + 1));
    return index < images.size() ? images[index].get() : nullptr;
}

int32_t AddImage(std::unique_ptr<RasterImage> image) {
    if (images.size() >= size_t(INT32_MAX)) {
        RaiseIllegalCall("CreateImage", "no image handle left");
        return 0;
    }
    images.push_back(std::move(image));
    return -int32_t(images.size());
}

// Allocates a transparent black image; nullptr (after an error) when the
// size is below one pixel or too large.
std::unique_ptr<RasterImage> NewImage(int64_t width, int64_t height, const char* operation) {
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) {
        RaiseIllegalCall(operation,
                         "image size " + std::to_string(width) + " x " + std::to_string(height) + " is not allowed");
        return nullptr;
    }
    try {
        auto image = std::make_unique<RasterImage>();
        image->width = int32_t(width);
        image->height = int32_t(height);
        image->pixels.resize(size_t(width * height));  // zeros: transparent black
        image->MarkChanged();
        image->untouched = true;
        return image;
    } catch (const std::bad_alloc&) {
        RaiseError(7, "Out of memory: " + std::string(operation));
        return nullptr;
    }
}

// Nearest-neighbour source index of each of `count` destination positions
// mapped onto `size` source positions, starting `first` positions into a
// run of `span` (mirrored when `reverse`).
void SampleMap(std::vector<int32_t>& map, int64_t first, int64_t count, int64_t span, int32_t size, bool reverse) {
    map.resize(size_t(count));
    for (int64_t i = 0; i < count; i++) {
        int64_t k = first + i;
        if (reverse) k = span - 1 - k;
        map[size_t(i)] = int32_t(((2 * k + 1) * size) / (2 * span));
    }
}

}  // namespace

RasterImage* RasterFind(int32_t handle, const char* operation) {
    RasterImage* image = Lookup(handle);
    if (!image) RaiseIllegalCall(operation, std::to_string(handle) + " is not an image");
    return image;
}

RasterImage* RasterTarget() { return target; }

void RasterImage::MarkChanged() {
    static uint64_t counter = 0;
    stamp = ++counter;
    if (untouched) {
        untouched = false;
        PrepareLargeMemory(pixels.data(), pixels.size() * sizeof(uint32_t));
    }
}

void RasterDropFont(int32_t font) {
    for (auto& image : images)
        if (image && image->font == font) image->font = BUILTIN_FONT;
}

void ResetRaster() {
    images.clear();
    target = display = nullptr;
    targetHandle = displayHandle = 0;
    ResetFonts();
}

int32_t CreateImage(int32_t width, int32_t height) {
    auto image = NewImage(width, height, "CreateImage");
    return image ? AddImage(std::move(image)) : 0;
}

void ReleaseImage(int32_t handle) {
    RasterImage* image = RasterFind(handle, "ReleaseImage");
    if (!image) return;
    if (image == target) target = nullptr, targetHandle = 0;
    if (image == display) display = nullptr, displayHandle = 0;
    images[size_t(-(int64_t(handle) + 1))].reset();
}

namespace {

// A picture file decoded into pixels, without the image table (so that it
// may run on a thread of its own).
struct DECODED {
    enum { NONE, PIXELS, NOMEMORY } result = NONE;
    int w = 0, h = 0;
    std::vector<uint32_t, ZEROEDALLOCATOR<uint32_t>> pixels;
};

DECODED DecodePictureFile(const std::string& path) {
    DECODED d;
    // Only plain files: a named pipe or a device would keep the decoder
    // waiting for bytes forever.
    if (!FileExists(path)) return d;
    int channels = 0;
    if (!stbi_info(path.c_str(), &d.w, &d.h, &channels)) return d;
    if (d.w < 1 || d.h < 1 || d.w > MAX_SIDE || d.h > MAX_SIDE || int64_t(d.w) * d.h > MAX_PIXELS) return d;
    stbi_uc* rgba = stbi_load(path.c_str(), &d.w, &d.h, &channels, 4);
    if (!rgba) return d;
    try {
        d.pixels.resize(size_t(d.w) * size_t(d.h));
        const stbi_uc* in = rgba;
        for (size_t i = 0, n = d.pixels.size(); i < n; i++, in += 4)
            d.pixels[i] = (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        d.result = DECODED::PIXELS;
    } catch (const std::bad_alloc&) {
        d.result = DECODED::NOMEMORY;
    }
    stbi_image_free(rgba);
    return d;
}

// A decoding started ahead of its LoadImageFile, shared with the thread
// that decodes it. The thread is never waited for to end: a program that
// ends while it runs (or before the picture is taken) leaves no thread
// behind that anybody was to join.
struct PRELOAD {
    std::string path;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;  // under lock
    DECODED decoded;    // the decoder's until done
};
std::shared_ptr<PRELOAD> preload;

}  // namespace

void PreloadImageFile(const std::string& path) {
    preload.reset();
    auto next = std::make_shared<PRELOAD>();
    next->path = path;
    try {
        std::thread([p = next] {
            DECODED d = DecodePictureFile(p->path);
            std::lock_guard<std::mutex> guard(p->lock);
            p->decoded = std::move(d);
            p->done = true;
            p->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread to be had: the picture is decoded when it is loaded
    }
    preload = std::move(next);
}

bool ImageFileDecoding(const std::string& path) {
    if (!preload || preload->path != path) return false;
    std::lock_guard<std::mutex> guard(preload->lock);
    return !preload->done;
}

bool ImageFilePreloaded(const std::string& path) { return preload && preload->path == path; }

void DropPreloadedImage(const std::string& path) {
    if (preload && preload->path == path) preload.reset();
}

int32_t LoadImageFile(const std::string& path) {
    DECODED d;
    if (preload && preload->path == path) {
        {
            PRELOAD& p = *preload;
            std::unique_lock<std::mutex> guard(p.lock);
            p.finished.wait(guard, [&p] { return p.done; });
            d = std::move(p.decoded);
        }
        preload.reset();
    } else {
        d = DecodePictureFile(path);
    }
    if (d.result == DECODED::NOMEMORY) RaiseError(7, "Out of memory: LoadImageFile");
    if (d.result != DECODED::PIXELS) return 0;
    auto image = std::make_unique<RasterImage>();
    image->width = d.w;
    image->height = d.h;
    image->pixels = std::move(d.pixels);
    image->MarkChanged();
    return AddImage(std::move(image));
}

bool IsImage(int32_t handle) { return Lookup(handle) != nullptr; }

int32_t GetImageWidth(int32_t handle) {
    RasterImage* image = RasterFind(handle, "GetImageWidth");
    return image ? image->width : 0;
}

int32_t GetImageHeight(int32_t handle) {
    RasterImage* image = RasterFind(handle, "GetImageHeight");
    return image ? image->height : 0;
}

uint32_t* GetImagePixels(int32_t handle) {
    RasterImage* image = RasterFind(handle, "GetImagePixels");
    if (!image) return nullptr;
    image->MarkChanged();  // the caller may write through the pointer
    return image->pixels.data();
}

uint64_t GetImageStamp(int32_t handle) {
    RasterImage* image = Lookup(handle);
    return image ? image->stamp : 0;
}

const uint32_t* PeekImagePixels(int32_t handle) {
    RasterImage* image = Lookup(handle);
    return image ? image->pixels.data() : nullptr;
}

bool ImageUntouched(int32_t handle) {
    RasterImage* image = Lookup(handle);
    return image && image->untouched;
}

void SetDrawTarget(int32_t handle) {
    if (RasterImage* image = RasterFind(handle, "SetDrawTarget")) target = image, targetHandle = handle;
}

int32_t GetDrawTarget() { return targetHandle; }

void SetDisplayImage(int32_t handle) {
    if (RasterImage* image = RasterFind(handle, "SetDisplayImage")) {
        display = target = image;
        displayHandle = targetHandle = handle;
    }
}

int32_t GetDisplayImage() { return displayHandle; }

int32_t GetTargetWidth() { return target ? target->width : 0; }
int32_t GetTargetHeight() { return target ? target->height : 0; }

uint32_t ReadPixel(int32_t x, int32_t y) {
    if (!display || x < 0 || y < 0 || x >= display->width || y >= display->height) return 0;
    return display->Row(y)[x];
}

// Both forms blend while the destination image blends (SetBlending on it)
// and copy otherwise.
void DrawImage(int32_t source, int32_t destination) {
    RasterImage* src = RasterFind(source, "DrawImage");
    RasterImage* dst = RasterFind(destination, "DrawImage");
    if (!src || !dst) return;
    // Same size by construction; otherwise the overlap of both, top-left
    // aligned.
    int32_t w = std::min(src->width, dst->width), h = std::min(src->height, dst->height);
    dst->MarkChanged();
    for (int32_t y = 0; y < h; y++) BlendSpan(dst->Row(y), src->Row(y), size_t(w), dst->blending);
}

void DrawImage(int32_t source, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RasterImage* src = RasterFind(source, "DrawImage");
    if (!src || !target) return;
    RasterImage& dst = *target;
    // A rectangle given right to left or bottom to top shows the picture
    // mirrored.
    bool flipX = x2 < x1, flipY = y2 < y1;
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    int64_t spanX = right - left + 1, spanY = bottom - top + 1;
    int64_t cx1 = std::max<int64_t>(left, 0), cx2 = std::min<int64_t>(right, dst.width - 1);
    int64_t cy1 = std::max<int64_t>(top, 0), cy2 = std::min<int64_t>(bottom, dst.height - 1);
    if (cx1 > cx2 || cy1 > cy2) return;
    dst.MarkChanged();

    // Drawing an image into itself reads from a copy.
    std::vector<uint32_t> copy;
    const uint32_t* pixels = src->pixels.data();
    if (src == &dst) {
        copy.assign(src->pixels.begin(), src->pixels.end());
        pixels = copy.data();
    }
    std::vector<int32_t> columns, rows;
    SampleMap(columns, cx1 - left, cx2 - cx1 + 1, spanX, src->width, flipX);
    SampleMap(rows, cy1 - top, cy2 - cy1 + 1, spanY, src->height, flipY);
    bool direct = !flipX && spanX == src->width;  // rows copy through unchanged
    std::vector<uint32_t> line(direct ? 0 : columns.size());
    for (int64_t y = cy1; y <= cy2; y++) {
        const uint32_t* from = pixels + size_t(rows[size_t(y - cy1)]) * size_t(src->width);
        if (direct) {
            from += columns[0];
        } else {
            for (size_t i = 0; i < columns.size(); i++) line[i] = from[columns[i]];
            from = line.data();
        }
        BlendSpan(dst.Row(int32_t(y)) + cx1, from, columns.size(), dst.blending);
    }
}
