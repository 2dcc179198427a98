// Presentation of frames: a thread of its own with its own X connection and
// OpenGL context draws into the program window. PresentFrame hands over only
// what changed: the runs of rows that differ from the frame handed over
// before, copied, so the program thread goes on at once and keeps drawing on
// its image. Runs that arrive while earlier ones are still waiting are merged
// with them: the window always shows the latest frame handed over. The
// thread starts before the window is made and meanwhile loads the OpenGL
// driver and makes its context, the slowest steps of a first frame.
//
// The thread uploads the runs into a texture kept in the driver's own pixel
// order (BGRA, so the upload is a plain copy). When the window has the
// image's size, each run is copied from the texture into the back buffer
// with a framebuffer blit, which a software driver does as a copy of memory,
// and only the runs are put on the screen (GLX_MESA_copy_sub_buffer) while
// the window already shows the rest; after an expose, a change of size, or
// where the copy is missing, the whole frame goes out with a swap. A window
// of another size shows the texture stretched on one quad.
#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

// A run of changed rows, first and last.
struct ROWS {
    int32_t TOP, BOTTOM;
};
// Runs closer than this many rows are joined: copying the rows between is
// cheaper than one more request to the X server. At most RUN_LIMIT runs go
// out for one frame; beyond that the nearest are joined.
constexpr int32_t RUN_GAP = 32;
constexpr size_t RUN_LIMIT = 8;

// Adds rows top .. bottom to the runs (none of which starts below top).
void AddRun(std::vector<ROWS>& runs, int32_t top, int32_t bottom) {
    if (!runs.empty() && top - runs.back().BOTTOM <= RUN_GAP)
        runs.back().BOTTOM = std::max(runs.back().BOTTOM, bottom);
    else
        runs.push_back({top, bottom});
}

// Joins runs across the smallest gaps until at most RUN_LIMIT are left.
void LimitRuns(std::vector<ROWS>& runs) {
    if (runs.size() <= RUN_LIMIT) return;
    std::vector<int32_t> gaps;
    for (size_t i = 1; i < runs.size(); i++) gaps.push_back(runs[i].TOP - runs[i - 1].BOTTOM);
    std::vector<int32_t> sorted = gaps;
    size_t joins = runs.size() - RUN_LIMIT;
    std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(joins - 1), sorted.end());
    int32_t widest = sorted[joins - 1];  // gaps up to this wide are joined
    std::vector<ROWS> joined{runs[0]};
    for (size_t i = 1; i < runs.size(); i++) {
        if (gaps[i - 1] <= widest && joins > 0)
            joined.back().BOTTOM = runs[i].BOTTOM, joins--;
        else
            joined.push_back(runs[i]);
    }
    runs.swap(joined);
}

// The runs of both lists (each ordered), ordered and joined.
std::vector<ROWS> MergeRuns(const std::vector<ROWS>& a, const std::vector<ROWS>& b) {
    std::vector<ROWS> all(a.size() + b.size()), merged;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), all.begin(),
               [](const ROWS& x, const ROWS& y) { return x.TOP < y.TOP; });
    for (const ROWS& r : all) AddRun(merged, r.TOP, r.BOTTOM);
    LimitRuns(merged);
    return merged;
}

Window window = None;
std::mutex lock;  // guards the mailbox and the requests
std::condition_variable wake;
std::vector<uint32_t> shown;  // the program thread's copy of the last frame handed over
int32_t shownWidth = 0, shownHeight = 0;
std::vector<ROWS> changed;      // the program thread's runs of the frame being handed over
std::vector<uint32_t> mailbox;  // the rows of mailRuns, one after the other, handed over, not yet taken
std::vector<ROWS> mailRuns;
int32_t mailWidth = 0, mailHeight = 0;
bool fresh = false, redraw = false;
int32_t viewWidth = 1, viewHeight = 1;
int64_t drawn = 0;  // frames drawn and put on the screen so far

// Owned by the presentation thread.
Display* dpy = nullptr;
std::vector<uint32_t> band;               // the rows taken from the mailbox
std::vector<ROWS> runs;                   // and their runs
std::vector<uint32_t> whole, reduced;     // a frame larger than the largest texture, and its reduction
int32_t frameWidth = 0, frameHeight = 0;  // image size of the frame shown
int32_t textureWidth = 0, textureHeight = 0;
GLint maxTexture = 4096;
GLuint texture = 0;
GLuint readFramebuffer = 0;  // the texture as a framebuffer to blit from; 0 without blits
// True while the window holds the whole frame pixel for pixel at the size
// below, so that runs put on the screen bring it up to date.
bool screenComplete = false;
int32_t screenWidth = 0, screenHeight = 0;
using COPYSUBBUFFER = void (*)(Display*, GLXDrawable, int, int, int, int);
COPYSUBBUFFER copySubBuffer = nullptr;

bool HasGlxExtension(const char* name) {
    const char* extensions = glXQueryExtensionsString(dpy, DefaultScreen(dpy));
    return extensions && std::strstr(extensions, name);
}

void* FindGlx(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// Frames are paced by LimitFrameRate, not by the monitor's refresh.
void DisableSwapWait() {
    if (HasGlxExtension("GLX_EXT_swap_control")) {
        using SWAPEXT = void (*)(Display*, GLXDrawable, int);
        if (auto f = reinterpret_cast<SWAPEXT>(FindGlx("glXSwapIntervalEXT"))) f(dpy, window, 0);
    } else if (HasGlxExtension("GLX_MESA_swap_control")) {
        using SWAPMESA = int (*)(unsigned);
        if (auto f = reinterpret_cast<SWAPMESA>(FindGlx("glXSwapIntervalMESA"))) f(0);
    }
}

// The window, once the program thread has made it.
std::mutex windowLock;
std::condition_variable windowMade;
bool threadStarted = false;

Window AwaitWindow() {
    std::unique_lock<std::mutex> guard(windowLock);
    windowMade.wait(guard, [] { return window != None; });
    return window;
}

// The OpenGL driver's start, taken in turn by the two threads.
std::mutex driverStart;

bool CreateContext() {
    // The connection and the frame configurations first, which load the
    // driver, while the program thread opens its own connection; the window
    // is made after (the driver's start is not made for two threads at once).
    std::unique_lock<std::mutex> driverGuard(driverStart);
    dpy = XOpenDisplay(nullptr);
    int count = 0;
    GLXFBConfig* configs = dpy ? glXGetFBConfigs(dpy, DefaultScreen(dpy), &count) : nullptr;
    // A context for the configuration a double-buffered RGBA window most
    // likely has, made before the window is known; it serves when the
    // window's visual turns out to be that configuration's.
    GLXContext early = nullptr;
    int earlyVisual = 0;
    if (dpy) {
        const int wanted[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              None};
        int guesses = 0;
        if (GLXFBConfig* guess = glXChooseFBConfig(dpy, DefaultScreen(dpy), wanted, &guesses)) {
            if (guesses > 0 && glXGetFBConfigAttrib(dpy, guess[0], GLX_VISUAL_ID, &earlyVisual) == Success)
                early = glXCreateNewContext(dpy, guess[0], GLX_RGBA_TYPE, nullptr, True);
            XFree(guess);
        }
    }
    driverGuard.unlock();
    const Window made = AwaitWindow();
    XWindowAttributes wa;
    if (!dpy || !XGetWindowAttributes(dpy, made, &wa)) {
        if (configs) XFree(configs);
        return false;
    }
    VisualID visual = XVisualIDFromVisual(wa.visual);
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
    GLXContext context = nullptr;
    if (early && VisualID(earlyVisual) == visual && glXMakeContextCurrent(dpy, window, window, early)) {
        context = early;
    } else {
        if (early) glXDestroyContext(dpy, early);
        context = glXCreateNewContext(dpy, chosen, GLX_RGBA_TYPE, nullptr, True);
        if (!context || !glXMakeContextCurrent(dpy, window, window, context)) return false;
    }
    glewExperimental = GL_TRUE;
    glewInit();
    DisableSwapWait();
    if (HasGlxExtension("GLX_MESA_copy_sub_buffer"))
        copySubBuffer = reinterpret_cast<COPYSUBBUFFER>(FindGlx("glXCopySubBufferMESA"));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    maxTexture = std::max<GLint>(maxTexture, 64);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    if (glGenFramebuffers && glBindFramebuffer && glFramebufferTexture2D && glCheckFramebufferStatus &&
        glBlitFramebuffer)
        glGenFramebuffers(1, &readFramebuffer);
    return true;
}

// A texture of a new size; the blits read it through the framebuffer.
void AllocateTexture(int32_t width, int32_t height) {
    // The unsized format lets the driver keep the pixels as they come.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    textureWidth = width, textureHeight = height;
    if (readFramebuffer == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &readFramebuffer);
        readFramebuffer = 0;
    }
}

// Copies the runs of the frame (their rows in band) into the texture; a
// frame larger than the largest texture is kept whole here and reduced by
// sampling, whole.
void Upload() {
    const int32_t w = frameWidth, h = frameHeight;
    const uint32_t* rows = band.data();
    if (w <= maxTexture && h <= maxTexture) {
        whole.clear(), whole.shrink_to_fit(), reduced.clear(), reduced.shrink_to_fit();
        if (w != textureWidth || h != textureHeight) AllocateTexture(w, h);  // the run is the whole frame then
        for (const ROWS& r : runs) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, r.TOP, w, r.BOTTOM - r.TOP + 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            rows);
            rows += size_t(r.BOTTOM - r.TOP + 1) * size_t(w);
        }
        return;
    }
    whole.resize(size_t(w) * size_t(h));
    for (const ROWS& r : runs) {
        size_t count = size_t(r.BOTTOM - r.TOP + 1) * size_t(w);
        std::memcpy(whole.data() + size_t(r.TOP) * size_t(w), rows, count * sizeof(uint32_t));
        rows += count;
    }
    const int32_t tw = std::min<int32_t>(w, maxTexture), th = std::min<int32_t>(h, maxTexture);
    reduced.resize(size_t(tw) * size_t(th));
    for (int32_t y = 0; y < th; y++) {
        const uint32_t* row = whole.data() + size_t(int64_t(y) * h / th) * size_t(w);
        for (int32_t x = 0; x < tw; x++) reduced[size_t(y) * size_t(tw) + size_t(x)] = row[int64_t(x) * w / tw];
    }
    if (tw != textureWidth || th != textureHeight) AllocateTexture(tw, th);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, reduced.data());
}

// Rows top .. bottom of the texture into the same rows of a window of its
// size (the window counts rows from the bottom).
void Blit(int32_t top, int32_t bottom) {
    glBlitFramebuffer(0, top, textureWidth, bottom + 1, 0, textureHeight - top, textureWidth,
                      textureHeight - bottom - 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Puts the frame on the screen at the window's size: only the runs when the
// window shows the rest already, otherwise all of it.
void Present(int32_t width, int32_t height, bool all) {
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    bool exact = readFramebuffer != 0 && textureWidth == frameWidth && textureHeight == frameHeight &&
                 width == frameWidth && height == frameHeight && textureWidth > 0;
    if (exact && copySubBuffer && !all && screenComplete && screenWidth == width && screenHeight == height) {
        for (const ROWS& r : runs) {
            Blit(r.TOP, r.BOTTOM);
            copySubBuffer(dpy, window, 0, height - r.BOTTOM - 1, width, r.BOTTOM - r.TOP + 1);
        }
        return;
    }
    if (exact) {
        Blit(0, textureHeight - 1);
    } else if (textureWidth == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        // Smoothed when stretched.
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
    screenComplete = exact, screenWidth = width, screenHeight = height;
}

void Run() {
    if (!CreateContext()) {
        std::fprintf(stderr, "Vorn: the window cannot be drawn (no usable OpenGL context)\n");
        return;
    }
    if (readFramebuffer != 0) glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    for (;;) {
        int32_t width, height;
        bool all;
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [] { return fresh || redraw; });
            // Before the first frame, an expose waits a little for it: the
            // program hands it over within tens of milliseconds, and a black
            // window drawn first would only hold it up.
            if (!fresh && drawn == 0) wake.wait_for(guard, std::chrono::milliseconds(100), [] { return fresh; });
            runs.clear();
            if (fresh) {
                frameWidth = mailWidth, frameHeight = mailHeight;
                band.swap(mailbox);
                runs.swap(mailRuns);
            }
            all = redraw;
            fresh = redraw = false;
            width = viewWidth, height = viewHeight;
        }
        if (!runs.empty()) Upload();
        Present(width, height, all);
        std::lock_guard<std::mutex> guard(lock);
        drawn++;
    }
}

}  // namespace

void DesktopDriverStartLock() { driverStart.lock(); }
void DesktopDriverStartUnlock() { driverStart.unlock(); }

void DesktopPresenterPrepare() {
    std::lock_guard<std::mutex> guard(windowLock);
    if (threadStarted) return;
    threadStarted = true;
    std::thread(Run).detach();
}

void DesktopPresenterStart(unsigned long windowId) {
    DesktopPresenterPrepare();
    {
        std::lock_guard<std::mutex> guard(windowLock);
        window = Window(windowId);
    }
    windowMade.notify_all();
}

void DesktopPresenterShow(const uint32_t* pixels, int32_t width, int32_t height, int32_t windowWidth,
                          int32_t windowHeight) {
    // The runs of rows that differ from the frame handed over before; all
    // rows after a change of size.
    const size_t rowPixels = size_t(width);
    changed.clear();
    if (width == shownWidth && height == shownHeight) {
        for (int32_t y = 0; y < height; y++)
            if (std::memcmp(shown.data() + size_t(y) * rowPixels, pixels + size_t(y) * rowPixels,
                            rowPixels * sizeof(uint32_t)) != 0)
                AddRun(changed, y, y);
    } else {
        ReserveLargeRoom(shown, size_t(width) * size_t(height));
        shown.resize(size_t(width) * size_t(height));
        shownWidth = width, shownHeight = height;
        changed.push_back({0, height - 1});
    }
    for (const ROWS& r : changed)
        std::memcpy(shown.data() + size_t(r.TOP) * rowPixels, pixels + size_t(r.TOP) * rowPixels,
                    size_t(r.BOTTOM - r.TOP + 1) * rowPixels * sizeof(uint32_t));
    {
        std::lock_guard<std::mutex> guard(lock);
        // Merged with runs still waiting (or the whole frame after a change
        // of size), taken from the program thread's copy.
        if (width != mailWidth || height != mailHeight) {
            mailRuns.assign(1, ROWS{0, height - 1});
        } else if (fresh && !mailRuns.empty()) {
            mailRuns = MergeRuns(mailRuns, changed);
        } else if (changed.empty()) {
            // Same pixels: only a new window size needs drawing again.
            if (windowWidth != viewWidth || windowHeight != viewHeight) redraw = true;
            viewWidth = windowWidth, viewHeight = windowHeight;
            if (!redraw) return;
            mailRuns.clear();
        } else {
            mailRuns = changed;
            LimitRuns(mailRuns);
        }
        mailWidth = width, mailHeight = height;
        size_t count = 0;
        for (const ROWS& r : mailRuns) count += size_t(r.BOTTOM - r.TOP + 1) * rowPixels;
        mailbox.resize(count);
        uint32_t* to = mailbox.data();
        for (const ROWS& r : mailRuns) {
            size_t n = size_t(r.BOTTOM - r.TOP + 1) * rowPixels;
            std::memcpy(to, shown.data() + size_t(r.TOP) * rowPixels, n * sizeof(uint32_t));
            to += n;
        }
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
