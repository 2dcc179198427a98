// The desktop benchmarks' view of the X server from outside a program: the
// drawing on a window as the DAMAGE extension reports it, and key events
// made by the XTEST extension. Both are spoken on the wire through Xlib's
// internals, without their client libraries.
#pragma once

#include <X11/Xlib.h>

// Xlib's internals define min and max as macros, so they come last.
#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/damagewire.h>
#include <X11/extensions/xtestproto.h>
#undef min
#undef max

// Reports every drawing request on the window (X window id) to REPORT on
// this connection, as it reads the events: REPORT gets the damage event off
// the wire, and its return value tells Xlib whether to queue it. False
// without the DAMAGE extension.
inline bool WatchWindowDamage(Display* dpy, unsigned long window, Bool (*report)(Display*, XEvent*, xEvent*)) {
    int major = 0, event = 0, error = 0;
    if (!dpy || !XQueryExtension(dpy, "DAMAGE", &major, &event, &error)) return false;
    XESetWireToEvent(dpy, event + XDamageNotify, report);
    LockDisplay(dpy);
    xDamageQueryVersionReq* version;
    GetReq(DamageQueryVersion, version);
    version->reqType = CARD8(major);
    version->damageReqType = X_DamageQueryVersion;
    version->majorVersion = 1, version->minorVersion = 1;
    xDamageQueryVersionReply reply;
    bool known = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue) != 0;
    if (known) {
        xDamageCreateReq* create;
        GetReq(DamageCreate, create);
        create->reqType = CARD8(major);
        create->damageReqType = X_DamageCreate;
        create->damage = CARD32(XAllocID(dpy));
        create->drawable = CARD32(window);
        create->level = XDamageReportRawRectangles;
    }
    UnlockDisplay(dpy);
    SyncHandle();
    if (known) XSync(dpy, False);
    return known;
}

// The XTEST extension's request code on this connection, 0 without it.
inline int XTestMajor(Display* dpy) {
    int major = 0, event = 0, error = 0;
    return dpy && XQueryExtension(dpy, "XTEST", &major, &event, &error) ? major : 0;
}

// A key press or release (hardware key code) made by the server as if the
// keyboard had sent it; it goes to the focused window. Not flushed.
inline void FakeKey(Display* dpy, int xtestMajor, unsigned keycode, bool press) {
    static_assert(sizeof(xXTestFakeInputReq) == sz_xXTestFakeInputReq);
    LockDisplay(dpy);
    xXTestFakeInputReq* request;
    GetReq(XTestFakeInput, request);
    request->reqType = CARD8(xtestMajor);
    request->xtReqType = X_XTestFakeInput;
    request->type = press ? KeyPress : KeyRelease;
    request->detail = CARD8(keycode);
    request->time = CurrentTime;
    request->root = None;
    request->rootX = request->rootY = 0;
    request->deviceid = 0;
    UnlockDisplay(dpy);
    SyncHandle();
}
