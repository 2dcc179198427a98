// Presentation of frames: a thread of its own with its own X connection and
// OpenGL context draws into the program window. PresentFrame copies the
// display image and hands the copy over, so the program thread goes on at
// once and keeps drawing on its image; the thread uploads the newest copy
// as one texture (BGRA) and draws it on one quad that fills the window.
// A frame that arrives while the previous one is still being drawn replaces
// the waiting one: the window always shows the latest frame handed over.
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
std::vector<uint32_t> staging;    // the program thread's copy
std::vector<uint32_t> mailbox;    // handed over, not yet taken
int32_t mailWidth = 0, mailHeight = 0;
bool fresh = false, redraw = false;
int32_t viewWidth = 1, viewHeight = 1;
int64_t drawn = 0;                // frames drawn and swapped so far

// Owned by the presentation thread.
Display* dpy = nullptr;
std::vector<uint32_t> current, reduced;
int32_t frameWidth = 0, frameHeight = 0;      // image size of the current frame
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

// Copies the current frame into the texture; a frame larger than the
// largest texture is reduced by sampling first.
void Upload() {
    int32_t w = frameWidth, h = frameHeight;
    const uint32_t* pixels = current.data();
    int32_t tw = std::min<int32_t>(w, maxTexture), th = std::min<int32_t>(h, maxTexture);
    if (tw != w || th != h) {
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
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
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
                current.swap(mailbox);
                frameWidth = mailWidth, frameHeight = mailHeight;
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
    staging.resize(size_t(width) * size_t(height));
    std::memcpy(staging.data(), pixels, staging.size() * sizeof(uint32_t));
    {
        std::lock_guard<std::mutex> guard(lock);
        mailbox.swap(staging);
        mailWidth = width, mailHeight = height;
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
