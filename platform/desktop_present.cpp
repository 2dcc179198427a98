// Presentation of frames: a thread of its own with its own X connection and
// OpenGL context draws into the program window. PresentFrame hands over only
// what changed: the band of rows from the first to the last row that differs
// from the frame handed over before, copied, so the program thread goes on at
// once and keeps drawing on its image. The thread writes the band into its
// copy of the frame, uploads those rows of the texture (BGRA) and draws it on
// one quad that fills the window. A band that arrives while the previous one
// is still waiting is merged with it: the window always shows the latest
// frame handed over.
#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop_internal.h"

namespace {

Window window = None;
std::mutex lock;                  // guards the mailbox and the requests
std::condition_variable wake;
std::vector<uint32_t> shown;      // the program thread's copy of the last frame handed over
int32_t shownWidth = 0, shownHeight = 0;
std::vector<uint32_t> mailbox;    // rows mailTop .. mailBottom, handed over, not yet taken
int32_t mailWidth = 0, mailHeight = 0, mailTop = 0, mailBottom = -1;
bool fresh = false, redraw = false;
int32_t viewWidth = 1, viewHeight = 1;
int64_t drawn = 0;                // frames drawn and swapped so far

// Owned by the presentation thread.
Display* dpy = nullptr;
std::vector<uint32_t> current, reduced, band;
int32_t frameWidth = 0, frameHeight = 0;      // image size of the current frame
int32_t bandTop = 0, bandBottom = -1;         // rows of current not yet uploaded
int32_t textureWidth = 0, textureHeight = 0;
GLint maxTexture = 4096;

// Frames are paced by LimitFrameRate, not by the monitor's refresh.
void DisableSwapWait() {
    const char* extensions = glXQueryExtensionsString(dpy, DefaultScreen(dpy));
    auto has = [&](const char* name) { return extensions && std::strstr(extensions, name); };
    auto find = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
    if (has("GLX_EXT_swap_control")) {
        using SWAPEXT = void (*)(Display*, GLXDrawable, int);
        if (auto f = reinterpret_cast<SWAPEXT>(find("glXSwapIntervalEXT"))) f(dpy, window, 0);
    } else if (has("GLX_MESA_swap_control")) {
        using SWAPMESA = int (*)(unsigned);
        if (auto f = reinterpret_cast<SWAPMESA>(find("glXSwapIntervalMESA"))) f(0);
    }
}

bool CreateContext() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, window, &wa)) return false;
    VisualID visual = XVisualIDFromVisual(wa.visual);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(dpy, DefaultScreen(dpy), &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; configs && i < count && !chosen; i++) {
        int id = 0, doubled = 0, type = 0;
        glXGetFBConfigAttrib(dpy, configs[i], GLX_VISUAL_ID, &id);
        glXGetFBConfigAttrib(dpy, configs[i], GLX_DOUBLEBUFFER, &doubled);
        glXGetFBConfigAttrib(dpy, configs[i], GLX_RENDER_TYPE, &type);
        if (VisualID(id) == visual && doubled && (type & GLX_RGBA_BIT)) chosen = configs[i];
    }
    if (configs) XFree(configs);
    if (!chosen) return false;
    GLXContext context = glXCreateNewContext(dpy, chosen, GLX_RGBA_TYPE, nullptr, True);
    if (!context || !glXMakeContextCurrent(dpy, window, window, context)) return false;
    glewExperimental = GL_TRUE;
    glewInit();
    DisableSwapWait();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    maxTexture = std::max<GLint>(maxTexture, 64);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    return true;
}

// Copies the changed rows of the current frame into the texture; a frame
// larger than the largest texture is reduced by sampling first, whole.
void Upload() {
    int32_t w = frameWidth, h = frameHeight;
    const uint32_t* pixels = current.data();
    int32_t tw = std::min<int32_t>(w, maxTexture), th = std::min<int32_t>(h, maxTexture);
    bool whole = tw != textureWidth || th != textureHeight;
    if (tw != w || th != h) {
        whole = true;
        reduced.resize(size_t(tw) * size_t(th));
        for (int32_t y = 0; y < th; y++) {
            const uint32_t* row = pixels + size_t(int64_t(y) * h / th) * size_t(w);
            for (int32_t x = 0; x < tw; x++) reduced[size_t(y) * size_t(tw) + size_t(x)] = row[int64_t(x) * w / tw];
        }
        pixels = reduced.data();
    }
    if (tw != textureWidth || th != textureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        textureWidth = tw, textureHeight = th;
    }
    int32_t top = whole ? 0 : bandTop, bottom = whole ? th - 1 : std::min(bandBottom, th - 1);
    if (top <= bottom)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, tw, bottom - top + 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        pixels + size_t(top) * size_t(tw));
    bandTop = 0, bandBottom = -1;
}

void Draw(int32_t width, int32_t height) {
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    if (textureWidth == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        // Pixel for pixel when the window has the image's size, smoothed
        // when it is stretched.
        GLint filter = frameWidth == width && frameHeight == height ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, 1);
        glTexCoord2f(1, 0), glVertex2f(1, 1);
        glTexCoord2f(1, 1), glVertex2f(1, -1);
        glTexCoord2f(0, 1), glVertex2f(-1, -1);
        glEnd();
    }
    glXSwapBuffers(dpy, window);
}

void Run() {
    if (!CreateContext()) {
        std::fprintf(stderr, "Vorn: the window cannot be drawn (no usable OpenGL context)\n");
        return;
    }
    for (;;) {
        bool upload = false;
        int32_t width, height;
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [] { return fresh || redraw; });
            if (fresh) {
                if (mailWidth != frameWidth || mailHeight != frameHeight) {
                    frameWidth = mailWidth, frameHeight = mailHeight;
                    current.assign(size_t(frameWidth) * size_t(frameHeight), 0u);
                }
                if (mailTop <= mailBottom)
                    std::memcpy(current.data() + size_t(mailTop) * size_t(frameWidth), mailbox.data(),
                                size_t(mailBottom - mailTop + 1) * size_t(frameWidth) * sizeof(uint32_t));
                bandTop = bandBottom < bandTop ? mailTop : std::min(bandTop, mailTop);
                bandBottom = std::max(bandBottom, mailBottom);
                mailTop = 0, mailBottom = -1;
                upload = true;
            }
            fresh = redraw = false;
            width = viewWidth, height = viewHeight;
        }
        if (upload) Upload();
        Draw(width, height);
        std::lock_guard<std::mutex> guard(lock);
        drawn++;
    }
}

}  // namespace

void DesktopPresenterStart(unsigned long windowId) {
    window = Window(windowId);
    std::thread(Run).detach();
}

void DesktopPresenterShow(const uint32_t* pixels, int32_t width, int32_t height, int32_t windowWidth,
                          int32_t windowHeight) {
    // The band of rows that differ from the frame handed over before; all
    // rows after a change of size.
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    int32_t top = 0, bottom = height - 1;
    if (width == shownWidth && height == shownHeight) {
        auto same = [&](int32_t y) {
            return std::memcmp(shown.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(width),
                               rowBytes) == 0;
        };
        while (top <= bottom && same(top)) top++;
        while (bottom >= top && same(bottom)) bottom--;
    } else {
        shown.resize(size_t(width) * size_t(height));
        shownWidth = width, shownHeight = height;
    }
    if (top <= bottom)
        std::memcpy(shown.data() + size_t(top) * size_t(width), pixels + size_t(top) * size_t(width),
                    size_t(bottom - top + 1) * rowBytes);
    {
        std::lock_guard<std::mutex> guard(lock);
        // Merged with a band still waiting (or the whole frame after a change
        // of size), taken from the program thread's copy.
        bool resized = width != mailWidth || height != mailHeight;
        if (resized) {
            top = 0, bottom = height - 1;
        } else if (fresh && mailTop <= mailBottom) {
            top = std::min(top, mailTop), bottom = std::max(bottom, mailBottom);
        } else if (top > bottom) {
            // Same pixels: only a new window size needs drawing again.
            if (windowWidth != viewWidth || windowHeight != viewHeight) redraw = true;
            viewWidth = windowWidth, viewHeight = windowHeight;
            if (!redraw) return;
        }
        mailWidth = width, mailHeight = height;
        mailTop = top, mailBottom = bottom;
        mailbox.resize(top <= bottom ? size_t(bottom - top + 1) * size_t(width) : 0);
        if (top <= bottom)
            std::memcpy(mailbox.data(), shown.data() + size_t(top) * size_t(width), mailbox.size() * sizeof(uint32_t));
        viewWidth = windowWidth, viewHeight = windowHeight;
        fresh = true;
    }
    wake.notify_one();
}

void DesktopPresenterRedraw(int32_t windowWidth, int32_t windowHeight) {
    {
        std::lock_guard<std::mutex> guard(lock);
        viewWidth = windowWidth, viewHeight = windowHeight;
        redraw = true;
    }
    wake.notify_one();
}

int64_t DesktopPresenterDrawnFrames() {
    std::lock_guard<std::mutex> guard(lock);
    return drawn;
}
