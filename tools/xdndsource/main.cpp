// xdndsource: a minimal drag source and window-manager stand-in for tests.
//
//   xdndsource [options] drop WINDOW URI...   drags a text/uri-list of the
//       URIs (joined with CR LF) onto WINDOW and drops it
//   xdndsource garbage WINDOW                 sends malformed XDND messages
//   xdndsource close WINDOW                   sends WM_DELETE_WINDOW
//   xdndsource hold-clipboard SECONDS         owns the CLIPBOARD selection
//       for that long and never answers a request for it
//
// Options of drop:
//   --type TYPE      offer TYPE instead of text/uri-list
//   --type-list      announce the types through XdndTypeList (4 types)
//   --answer MODE    answer the data request: "data" (default), "refuse"
//                    (no property) or "silent" (no answer at all)
//   --version N      the protocol version to speak (default: the target's)
//
// Prints "status accept=A action=NAME" when the target answers a position,
// "finished accepted=A action=NAME" when it finishes, and exits 0 after a
// finish, 1 when the target refused before the drop, 2 on a timeout and 3
// when the window cannot take drops.
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

Display* dpy;
Window source, target, destination;
Atom aware, proxyAtom, enterAtom, positionAtom, statusAtom, leaveAtom, dropAtom, finishedAtom, selectionAtom,
    typeListAtom, copyAtom, timeAtom;

int Ignore(Display*, XErrorEvent*) { return 0; }

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

Window WindowProperty(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(dpy, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        result = Window(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    return result;
}

// Waits for an event that the predicate accepts, up to the given seconds.
template <typename F>
bool WaitFor(double seconds, XEvent& e, F accept) {
    double end = Now() + seconds;
    for (;;) {
        while (XPending(dpy)) {
            XNextEvent(dpy, &e);
            if (accept(e)) return true;
        }
        double left = end - Now();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, int(left * 1000) + 1);
    }
}

Time ServerTime() {
    XChangeProperty(dpy, source, timeAtom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    WaitFor(5, e, [](XEvent& x) { return x.type == PropertyNotify && x.xproperty.atom == timeAtom; });
    return e.xproperty.time;
}

void Send(Window to, Window windowField, Atom type, long l0, long l1, long l2, long l3, long l4, int format = 32) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = windowField;
    e.xclient.message_type = type;
    e.xclient.format = format;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, NoEventMask, &e);
    XFlush(dpy);
}

std::string AtomName(Atom a) {
    if (a == None) return "None";
    char* name = XGetAtomName(dpy, a);
    std::string s = name ? name : "?";
    if (name) XFree(name);
    return s;
}

int Close() {
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Send(target, target, protocols, long(del), CurrentTime, 0, 0, 0);
    XSync(dpy, False);
    return 0;
}

int HoldClipboard(double seconds) {
    Time t = ServerTime();
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    XSetSelectionOwner(dpy, clipboard, source, t);
    if (XGetSelectionOwner(dpy, clipboard) != source) return 1;
    std::printf("holding\n");
    std::fflush(stdout);
    XEvent e;
    WaitFor(seconds, e, [](XEvent&) { return false; });  // requests go unanswered
    return 0;
}

int Garbage() {
    Window nowhere = 0x1FFFFF7;  // no such window
    long v5 = 5L << 24;
    // Positions and drops without an enter, from windows that do not exist.
    Send(destination, target, positionAtom, long(nowhere), 0, (10 << 16) | 10, CurrentTime, long(copyAtom));
    Send(destination, target, dropAtom, long(nowhere), 0, CurrentTime, 0, 0);
    // An enter whose type list lives on a window that does not exist, then
    // one with an absurd version, then a message of the wrong format.
    Send(destination, target, enterAtom, long(nowhere), v5 | 1, 0, 0, 0);
    Send(destination, target, positionAtom, long(nowhere), 0, 0, CurrentTime, long(copyAtom));
    Send(destination, target, dropAtom, long(nowhere), 0, CurrentTime, 0, 0);
    Send(destination, target, enterAtom, long(source), long(0xFFL << 24), long(XA_STRING), 0, 0);
    Send(destination, target, leaveAtom, long(nowhere), 0, 0, 0, 0);
    Send(destination, target, enterAtom, 12345, 67890, 1, 2, 3, 8);
    Send(destination, target, finishedAtom, long(nowhere), 1, 1, 1, 1);
    XSync(dpy, False);
    return 0;
}

int Drop(const std::vector<std::string>& uris, const std::string& offered, bool typeList, const std::string& answer,
         int version) {
    std::string list;
    for (const std::string& u : uris) list += u + "\r\n";
    Atom offeredAtom = XInternAtom(dpy, offered.c_str(), False);
    Time t = ServerTime();
    XSetSelectionOwner(dpy, selectionAtom, source, t);
    long types[4] = {long(XInternAtom(dpy, "text/x-vorn-test", False)), long(XA_STRING),
                     long(XInternAtom(dpy, "text/plain", False)), long(offeredAtom)};
    long enter1 = long(version) << 24;
    long t2 = 0, t3 = 0, t4 = long(offeredAtom);
    if (typeList) {
        XChangeProperty(dpy, source, typeListAtom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(types), 4);
        enter1 |= 1;
        t2 = types[0], t3 = types[1], t4 = types[2];  // the offered type is only in the list
    }
    Send(destination, target, enterAtom, long(source), enter1, t2, t3, t4);

    Window child;
    int x = 0, y = 0;
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, target, &wa);
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), wa.width / 2, wa.height / 2, &x, &y, &child);
    Send(destination, target, positionAtom, long(source), 0, long((x << 16) | (y & 0xFFFF)), long(t), long(copyAtom));

    XEvent e;
    auto isMessage = [](Atom type) {
        return [type](XEvent& x) { return x.type == ClientMessage && x.xclient.message_type == type; };
    };
    // The waits are long enough for a loaded machine: only a target that
    // never answers meets them.
    if (!WaitFor(60, e, isMessage(statusAtom))) {
        std::printf("timeout waiting for status\n");
        return 2;
    }
    bool accepted = e.xclient.data.l[1] & 1;
    std::printf("status accept=%d action=%s\n", accepted ? 1 : 0, AtomName(Atom(e.xclient.data.l[4])).c_str());
    std::fflush(stdout);
    if (!accepted) {
        Send(destination, target, leaveAtom, long(source), 0, 0, 0, 0);
        return 1;
    }
    Send(destination, target, dropAtom, long(source), 0, long(t), 0, 0);

    double end = Now() + 60;
    while (Now() < end) {
        if (!WaitFor(end - Now(), e, [](XEvent& x) {
                return x.type == SelectionRequest ||
                       (x.type == ClientMessage && x.xclient.message_type == finishedAtom);
            }))
            break;
        if (e.type == ClientMessage) {
            std::printf("finished accepted=%d action=%s\n", (e.xclient.data.l[1] & 1) ? 1 : 0,
                        AtomName(Atom(e.xclient.data.l[2])).c_str());
            return 0;
        }
        XSelectionRequestEvent& r = e.xselectionrequest;
        if (answer == "silent") continue;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = dpy;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (answer == "data" && r.selection == selectionAtom && r.target == offeredAtom) {
            XChangeProperty(dpy, r.requestor, r.property, offeredAtom, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            reply.xselection.property = r.property;
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
        XFlush(dpy);
    }
    std::printf("timeout waiting for finish\n");
    return 2;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: xdndsource [--type T] [--type-list] [--answer data|refuse|silent] [--version N] "
                 "drop WINDOW URI...\n       xdndsource garbage WINDOW\n       xdndsource close WINDOW\n"
                 "       xdndsource hold-clipboard SECONDS\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    std::string offered = "text/uri-list", answer = "data";
    bool typeList = false;
    int version = -1;
    int i = 1;
    for (; i < argc && std::string_view(argv[i]).starts_with("--"); i++) {
        std::string option = argv[i];
        if (option == "--type-list")
            typeList = true;
        else if (i + 1 < argc && option == "--type")
            offered = argv[++i];
        else if (i + 1 < argc && option == "--answer")
            answer = argv[++i];
        else if (i + 1 < argc && option == "--version")
            version = std::atoi(argv[++i]);
        else
            return Usage();
    }
    if (argc - i < 2) return Usage();
    std::string mode = argv[i];
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xdndsource: no display\n");
        return 3;
    }
    XSetErrorHandler(Ignore);
    target = Window(std::strtoul(argv[i + 1], nullptr, 0));
    if (mode == "close") return Close();
    if (mode == "hold-clipboard") {
        timeAtom = XInternAtom(dpy, "XDNDSOURCE_TIME", False);
        source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy, source, PropertyChangeMask);
        return HoldClipboard(std::atof(argv[i + 1]));
    }

    aware = XInternAtom(dpy, "XdndAware", False);
    proxyAtom = XInternAtom(dpy, "XdndProxy", False);
    enterAtom = XInternAtom(dpy, "XdndEnter", False);
    positionAtom = XInternAtom(dpy, "XdndPosition", False);
    statusAtom = XInternAtom(dpy, "XdndStatus", False);
    leaveAtom = XInternAtom(dpy, "XdndLeave", False);
    dropAtom = XInternAtom(dpy, "XdndDrop", False);
    finishedAtom = XInternAtom(dpy, "XdndFinished", False);
    selectionAtom = XInternAtom(dpy, "XdndSelection", False);
    typeListAtom = XInternAtom(dpy, "XdndTypeList", False);
    copyAtom = XInternAtom(dpy, "XdndActionCopy", False);
    timeAtom = XInternAtom(dpy, "XDNDSOURCE_TIME", False);
    source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, source, PropertyChangeMask);

    // Messages go to the proxy when the target names one that names itself.
    destination = target;
    Window proxy = WindowProperty(target, proxyAtom);
    if (proxy != None && WindowProperty(proxy, proxyAtom) == proxy) destination = proxy;
    long targetVersion = long(WindowProperty(destination, aware));
    if (targetVersion == 0) targetVersion = long(WindowProperty(target, aware));
    if (mode == "garbage") return Garbage();
    if (mode != "drop") return Usage();
    if (targetVersion == 0) {
        std::printf("not aware\n");
        return 3;
    }
    if (version < 0) version = int(targetVersion < 5 ? targetVersion : 5);
    std::vector<std::string> uris(argv + i + 2, argv + argc);
    return Drop(uris, offered, typeList, answer, version);
}
