// The X link: a second X connection of our own, served by a thread of its
// own, beside freeglut's. freeglut drops the events it does not know, so
// this connection carries what the editor needs beyond freeglut:
// - the keys, with their full key symbols and modifier state, selected on
//   the program window (any number of clients may select key events);
// - the focus and the window's destruction by another client;
// - the CLIPBOARD selection, owned by a small hidden window that answers
//   SelectionRequest from memory;
// - dropped files: the program window's XdndProxy property points drag
//   sources at the hidden window, which speaks XDND (version 5);
// - window properties (UTF-8 title, icon, pid).
// It also watches freeglut's connection for the window manager's close
// request, so that closing the window ends the program at once even while
// the program thread is busy.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/desktop_internal.h"
#include "platform/platform.h"
#include "platform/textcode.h"

namespace {

// Texts larger than this are not taken from or put on the clipboard.
constexpr size_t TRANSFER_LIMIT = size_t(256) << 20;
constexpr size_t KEY_QUEUE_LIMIT = 65536;
constexpr size_t DROP_QUEUE_LIMIT = 64;
constexpr size_t DROP_FILE_LIMIT = 100000;
constexpr double ANSWER_WAIT = 1.0;     // seconds of silence before giving up
constexpr double TRANSFER_WAIT = 10.0;  // the longest clipboard transfer
constexpr double DROP_WAIT = 5.0;

Display* dpy = nullptr;      // our connection
Display* glutDpy = nullptr;  // freeglut's, watched for close requests
Window root = None, hidden = None, target = None;

// The lock of the link, which knows the thread that holds it: a thread that
// meets the lost server while it holds the lock lets it go.
class LINKLOCK {
public:
    void lock() {
        mutex.lock();
        holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void unlock() {
        holder.store(std::thread::id(), std::memory_order_relaxed);
        mutex.unlock();
    }
    bool HeldHere() const { return holder.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::mutex mutex;
    std::atomic<std::thread::id> holder{};
};
LINKLOCK lock;  // guards dpy and all state below
std::condition_variable_any changed;
// Set once the X server is gone: no thread goes into a connection to it
// again (Xlib leaves a lost connection half-working: a read may crash).
std::atomic<bool> serverLost{false};
int wakePipe[2] = {-1, -1};
size_t chunkLimit = 65536;
std::string hostName;

struct ATOMS {
    Atom CLIPBOARD, TARGETS, TIMESTAMP, UTF8_STRING, TEXT, TEXT_PLAIN, TEXT_PLAIN_UTF8, INCR;
    Atom CLIP_PROPERTY, DROP_PROPERTY, TIME_PROPERTY;
    Atom WM_PROTOCOLS, WM_DELETE_WINDOW, NET_WM_NAME, NET_WM_ICON, NET_WM_PID;
    Atom XDND_AWARE, XDND_PROXY, XDND_ENTER, XDND_POSITION, XDND_STATUS, XDND_LEAVE, XDND_DROP;
    Atom XDND_FINISHED, XDND_SELECTION, XDND_TYPE_LIST, XDND_ACTION_COPY, URI_LIST;
} A;

// Keys, oldest first, and the keys held down with the code their press gave.
std::deque<KEYEVENT> keys;
struct HELDKEY {
    unsigned KEYCODE;
    int32_t CODE;
};
std::vector<HELDKEY> held;
bool focus = false;
// Counts what the program thread's wait is woken for: keys and drops.
uint64_t arrivals = 0;

// The clipboard while we own it; before the window exists, a local one.
bool owner = false;
Time ownedSince = CurrentTime;
std::string clipText;
std::string localClip;

// A selection transfer to us (clipboard or drop), direct or incremental.
struct INCOMING {
    bool ACTIVE = false, INCR = false, DONE = false, OK = false;
    Atom SELECTION = None, PROPERTY = None, TYPE = None;
    std::string DATA;
    double START = 0, LAST = 0;
};
INCOMING clipIn, dropIn;

// An incremental transfer from us to a requestor.
struct OUTGOING {
    Window REQUESTOR;
    Atom PROPERTY, TYPE;
    std::string DATA;
    size_t OFFSET;
    double LAST;
};
std::vector<OUTGOING> outgoing;

// Drag and drop.
bool dropEnabled = false;
Window dndSource = None;  // the source of the drag in progress
bool dndAccept = false;
int dndVersion = 0;
Window dndDropSource = None;  // the source whose drop we are reading
std::deque<std::vector<std::string>> drops;

double Now() { return BackendSteadySeconds(); }

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Xlib's handler of a lost connection, on whichever thread met it first,
// with the connection locked for that thread. The program thread writes the
// last words at once; any other thread waits for them, and lets go first of
// what the program thread may need on its way to them: the link's lock and
// the connection.
int LostServer(Display* connection) {
    serverLost = true;
    RequestProgramEnd();
    if (!OnProgramThread()) {
        if (lock.HeldHere()) lock.unlock();
        XUnlockDisplay(connection);
    }
    DesktopServerLost();
}

void Wake() {
    if (wakePipe[1] >= 0) {
        ssize_t n = write(wakePipe[1], "w", 1);
        (void)n;
    }
}

// ---------------------------------------------------------------- keys
// The modifier keys down, as the held keys say (a key is held from before
// its press is queued until after its release is).
int32_t HeldModifiers() {
    int32_t modifiers = 0;
    for (const HELDKEY& h : held) modifiers |= ModifierOfKey(h.CODE);
    return modifiers;
}

void PushKey(int32_t code) {
    if (keys.size() >= KEY_QUEUE_LIMIT) return;
    keys.push_back(KEYEVENT{code, ModifiersAfterKey(HeldModifiers(), code)});
    arrivals++;
}

void OnKey(XKeyEvent& e) {
    char text[16];
    KeySym keysym = NoSymbol;
    int n = XLookupString(&e, text, sizeof text, &keysym, nullptr);
    bool ctrl = e.state & ControlMask, shift = e.state & ShiftMask;
    int32_t code =
        DesktopKeyCode(uint32_t(keysym), n == 1 ? int32_t(static_cast<unsigned char>(text[0])) : -1, ctrl, shift);
    auto it = std::find_if(held.begin(), held.end(), [&](const HELDKEY& h) { return h.KEYCODE == e.keycode; });
    if (e.type == KeyPress) {
        if (code == 0) return;
        if (it != held.end())
            it->CODE = code;  // a repeat
        else
            held.push_back(HELDKEY{e.keycode, code});
        PushKey(code);
    } else {
        // The release gives back what the press gave (Shift may be gone).
        if (it != held.end()) {
            code = it->CODE;
            held.erase(it);
        }
        if (code != 0) PushKey(-code);
    }
}

// Keys still down when the window loses the keyboard will be released
// elsewhere; the program gets their releases now.
void ReleaseHeldKeys() {
    while (!held.empty()) {
        const int32_t code = held.front().CODE;
        held.erase(held.begin());
        PushKey(-code);
    }
}

bool PointerInTarget() {
    Window r, child;
    int rx, ry, x, y;
    unsigned mask;
    XWindowAttributes wa;
    if (!XQueryPointer(dpy, target, &r, &child, &rx, &ry, &x, &y, &mask)) return false;
    if (!XGetWindowAttributes(dpy, target, &wa)) return false;
    return x >= 0 && y >= 0 && x < wa.width && y < wa.height;
}

// ---------------------------------------------------------------- properties
bool ReadProperty(Window w, Atom property, Atom& type, std::string& out) {
    out.clear();
    type = None;
    long offset = 0;
    for (;;) {
        Atom t = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w, property, offset, 1 << 16, False, AnyPropertyType, &t, &format, &count, &after,
                               &data) != Success)
            return false;
        type = t;
        if (t == None) {
            if (data) XFree(data);
            return false;
        }
        if (format == 8 && data) out.append(reinterpret_cast<char*>(data), count);
        size_t bytes = format == 8 ? count : count * size_t(format / 8);
        if (data) XFree(data);
        offset += long(bytes / 4);
        if (after == 0 || bytes == 0 || out.size() > TRANSFER_LIMIT) break;
    }
    XDeleteProperty(dpy, w, property);
    return true;
}

void SetCardinals(Window w, Atom property, Atom type, const long* values, int count) {
    XChangeProperty(dpy, w, property, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values), count);
}

// ---------------------------------------------------------------- clipboard
// A server timestamp, read from the notice of an empty property change.
Bool IsTimeNotice(Display*, XEvent* e, XPointer) {
    return e->type == PropertyNotify && e->xproperty.window == hidden && e->xproperty.atom == A.TIME_PROPERTY;
}

Time ServerTime() {
    unsigned char none = 0;
    XChangeProperty(dpy, hidden, A.TIME_PROPERTY, XA_STRING, 8, PropModeAppend, &none, 0);
    XEvent e;
    XIfEvent(dpy, &e, IsTimeNotice, nullptr);
    return e.xproperty.time;
}

bool SendText(Window requestor, Atom property, Atom type, const std::string& data) {
    if (data.size() > TRANSFER_LIMIT) return false;
    if (data.size() <= chunkLimit) {
        XChangeProperty(dpy, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        return true;
    }
    // Too large for one request: INCR, one chunk each time the requestor
    // deletes the property.
    XSelectInput(dpy, requestor, PropertyChangeMask);
    long size = long(data.size());
    SetCardinals(requestor, property, A.INCR, &size, 1);
    outgoing.push_back(OUTGOING{requestor, property, type, data, 0, Now()});
    return true;
}

bool Serve(Window requestor, Atom targetType, Atom property) {
    if (targetType == A.TARGETS) {
        const long list[] = {long(A.TARGETS), long(A.TIMESTAMP),       long(A.UTF8_STRING), long(XA_STRING),
                             long(A.TEXT),    long(A.TEXT_PLAIN_UTF8), long(A.TEXT_PLAIN)};
        SetCardinals(requestor, property, XA_ATOM, list, int(sizeof list / sizeof list[0]));
        return true;
    }
    if (targetType == A.TIMESTAMP) {
        long t = long(ownedSince);
        SetCardinals(requestor, property, XA_INTEGER, &t, 1);
        return true;
    }
    // The text as the window shows it (code page 437); STRING and plain
    // text are Latin-1, where characters it lacks become look-alikes.
    if (targetType == A.UTF8_STRING || targetType == A.TEXT_PLAIN_UTF8)
        return SendText(requestor, property, targetType, DesktopTextToUtf8(clipText));
    if (targetType == XA_STRING || targetType == A.TEXT)
        return SendText(requestor, property, XA_STRING, DesktopUtf8ToLatin1(DesktopTextToUtf8(clipText)));
    if (targetType == A.TEXT_PLAIN)
        return SendText(requestor, property, A.TEXT_PLAIN, DesktopUtf8ToLatin1(DesktopTextToUtf8(clipText)));
    return false;
}

void OnSelectionRequest(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = dpy;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    if (r.selection == A.CLIPBOARD && owner && r.owner == hidden && (r.time == CurrentTime || r.time >= ownedSince)) {
        Atom property = r.property != None ? r.property : r.target;  // obsolete requestors give none
        if (Serve(r.requestor, r.target, property)) reply.property = property;
    }
    XEvent e;
    e.xselection = reply;
    XSendEvent(dpy, r.requestor, False, NoEventMask, &e);
}

void SendDropFinished(Window source, bool accepted);

void Finish(INCOMING& in, bool ok) {
    in.ACTIVE = false;
    in.DONE = true;
    in.OK = ok;
    if (&in != &dropIn) return;
    std::vector<std::string> paths;
    if (ok) paths = DesktopDecodeUriList(in.DATA, hostName);
    if (paths.size() > DROP_FILE_LIMIT) paths.resize(DROP_FILE_LIMIT);
    bool accepted = !paths.empty();
    if (accepted) {
        if (drops.size() >= DROP_QUEUE_LIMIT) drops.pop_front();
        drops.push_back(std::move(paths));
        arrivals++;
    }
    SendDropFinished(dndDropSource, accepted);
    dndDropSource = None;
    in.DATA.clear();
}

void OnSelectionNotify(const XSelectionEvent& s) {
    INCOMING* in = nullptr;
    if (clipIn.ACTIVE && s.selection == clipIn.SELECTION)
        in = &clipIn;
    else if (dropIn.ACTIVE && s.selection == dropIn.SELECTION)
        in = &dropIn;
    if (!in || s.requestor != hidden) return;
    if (s.property == None) {
        Finish(*in, false);  // refused
        return;
    }
    Atom type;
    std::string data;
    if (!ReadProperty(hidden, s.property, type, data)) {
        Finish(*in, false);
        return;
    }
    in->LAST = Now();
    if (type == A.INCR) {
        in->INCR = true;  // deleting the property started the transfer
        in->DATA.clear();
        return;
    }
    in->TYPE = type;
    in->DATA = std::move(data);
    Finish(*in, true);
}

void OnProperty(const XPropertyEvent& p) {
    if (p.state == PropertyDelete) {
        for (size_t i = 0; i < outgoing.size(); i++) {
            OUTGOING& o = outgoing[i];
            if (o.REQUESTOR != p.window || o.PROPERTY != p.atom) continue;
            size_t n = std::min(chunkLimit, o.DATA.size() - o.OFFSET);
            XChangeProperty(dpy, o.REQUESTOR, o.PROPERTY, o.TYPE, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(o.DATA.data() + o.OFFSET), int(n));
            o.OFFSET += n;
            o.LAST = Now();
            if (n == 0) {  // the empty chunk ends the transfer
                XSelectInput(dpy, o.REQUESTOR, NoEventMask);
                outgoing.erase(outgoing.begin() + long(i));
            }
            return;
        }
        return;
    }
    if (p.window != hidden) return;
    for (INCOMING* in : {&clipIn, &dropIn}) {
        if (!in->ACTIVE || !in->INCR || in->PROPERTY != p.atom) continue;
        Atom type;
        std::string chunk;
        if (!ReadProperty(hidden, p.atom, type, chunk)) return;
        in->LAST = Now();
        if (chunk.empty()) {
            in->TYPE = type;
            Finish(*in, true);
        } else if (in->DATA.size() + chunk.size() > TRANSFER_LIMIT) {
            Finish(*in, false);
        } else {
            in->DATA += chunk;
        }
    }
}

// ---------------------------------------------------------------- drops
void SendDnd(Window source, Atom type, long l1, long l2, long l3, long l4) {
    if (source == None) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(target);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, source, False, NoEventMask, &e);
}

void SendDropFinished(Window source, bool accepted) {
    SendDnd(source, A.XDND_FINISHED, accepted ? 1 : 0, accepted ? long(A.XDND_ACTION_COPY) : long(None), 0, 0);
}

bool SourceOffersUris(Window source, const XClientMessageEvent& m) {
    if (!(m.data.l[1] & 1)) {
        for (int i = 2; i <= 4; i++)
            if (Atom(m.data.l[i]) == A.URI_LIST) return true;
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, source, A.XDND_TYPE_LIST, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const long* list = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; i++)
            if (Atom(list[i]) == A.URI_LIST) found = true;
    }
    if (data) XFree(data);
    return found;
}

void OnDnd(const XClientMessageEvent& m) {
    if (m.format != 32) return;
    Atom type = m.message_type;
    Window source = Window(m.data.l[0]);
    if (type == A.XDND_ENTER) {
        dndSource = source;
        dndVersion = int((unsigned long)(m.data.l[1]) >> 24);
        dndAccept = dropEnabled && SourceOffersUris(source, m);
    } else if (type == A.XDND_POSITION) {
        bool accept = source == dndSource && dndAccept && dndDropSource == None;
        SendDnd(source, A.XDND_STATUS, accept ? 1 : 0, 0, 0, accept ? long(A.XDND_ACTION_COPY) : long(None));
    } else if (type == A.XDND_LEAVE) {
        if (source == dndSource) dndSource = None, dndAccept = false;
    } else if (type == A.XDND_DROP) {
        bool accept = source == dndSource && dndAccept && dndDropSource == None;
        if (source == dndSource) dndSource = None, dndAccept = false;
        if (!accept) {
            SendDropFinished(source, false);
            return;
        }
        dropIn = INCOMING{};
        dropIn.ACTIVE = true;
        dropIn.SELECTION = A.XDND_SELECTION;
        dropIn.PROPERTY = A.DROP_PROPERTY;
        dropIn.START = dropIn.LAST = Now();
        dndDropSource = source;
        Time time = dndVersion >= 1 ? Time((unsigned long)m.data.l[2]) : CurrentTime;
        XDeleteProperty(dpy, hidden, A.DROP_PROPERTY);
        XConvertSelection(dpy, A.XDND_SELECTION, A.URI_LIST, A.DROP_PROPERTY, hidden, time);
    }
}

void ApplyDropProperties() {
    long version = 5;
    SetCardinals(hidden, A.XDND_AWARE, XA_ATOM, &version, 1);
    SetCardinals(target, A.XDND_AWARE, XA_ATOM, &version, 1);
    long proxy = long(hidden);
    SetCardinals(hidden, A.XDND_PROXY, XA_WINDOW, &proxy, 1);
    SetCardinals(target, A.XDND_PROXY, XA_WINDOW, &proxy, 1);
}

// ---------------------------------------------------------------- events
void Handle(XEvent& e) {
    switch (e.type) {
        case KeyPress:
        case KeyRelease:
            if (e.xkey.window == target) OnKey(e.xkey);
            break;
        case FocusIn:
            if (e.xfocus.window == target && e.xfocus.detail != NotifyInferior) focus = true;
            break;
        case FocusOut:
            if (e.xfocus.window == target && e.xfocus.detail != NotifyInferior) {
                focus = false;
                ReleaseHeldKeys();
            }
            break;
        case DestroyNotify:
            if (e.xdestroywindow.window == target) DesktopRequestEnd();
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&e.xmapping);
            break;
        case SelectionRequest:
            OnSelectionRequest(e.xselectionrequest);
            break;
        case SelectionClear:
            if (e.xselectionclear.selection == A.CLIPBOARD && e.xselectionclear.window == hidden) {
                owner = false;
                clipText.clear();
            }
            break;
        case SelectionNotify:
            OnSelectionNotify(e.xselection);
            break;
        case PropertyNotify:
            OnProperty(e.xproperty);
            break;
        case ClientMessage:
            OnDnd(e.xclient);
            break;
    }
}

// Handles every event that has arrived; the caller holds the lock.
void ProcessEvents() {
    if (serverLost) return;
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        Handle(e);
    }
    double now = Now();
    if (dropIn.ACTIVE && now - dropIn.LAST > DROP_WAIT) Finish(dropIn, false);
    for (size_t i = outgoing.size(); i-- > 0;) {
        if (now - outgoing[i].LAST > TRANSFER_WAIT) {
            XSelectInput(dpy, outgoing[i].REQUESTOR, NoEventMask);
            outgoing.erase(outgoing.begin() + long(i));
        }
    }
    XFlush(dpy);
}

Bool IsCloseRequest(Display*, XEvent* e, XPointer) {
    return e->type == ClientMessage && e->xclient.message_type == A.WM_PROTOCOLS &&
           Atom(e->xclient.data.l[0]) == A.WM_DELETE_WINDOW;
}

void Run() {
    for (;;) {
        pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        poll(fds, 2, 50);
        if (serverLost) return;  // the program ends
        char buffer[64];
        while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
        bool arrived;
        {
            std::lock_guard<LINKLOCK> guard(lock);
            const uint64_t before = arrivals;
            ProcessEvents();
            arrived = arrivals != before;
        }
        changed.notify_all();
        // The program thread waits for input between passes: keys come here
        // and wake it at once.
        if (arrived) WakeProgramThread();
        XEvent e;
        if (glutDpy && !serverLost && XCheckIfEvent(glutDpy, &e, IsCloseRequest, nullptr)) DesktopRequestClose();
        // The look for a close request reads freeglut's events into its
        // queue, where the program thread's wait, which watches the
        // connection, would not see them (a click among them).
        if (glutDpy && !serverLost && XEventsQueued(glutDpy, QueuedAlready) > 0) WakeProgramThread();
    }
}

bool Linked() { return dpy && target != None && !serverLost; }

}  // namespace

// ---------------------------------------------------------------- internals
void DesktopLinkCatchErrors() {
    XSetErrorHandler(IgnoreError);  // garbage from other clients must not end us
    XSetIOErrorHandler(LostServer);
}

bool DesktopLinkServerLost() { return serverLost; }

bool DesktopLinkOpen() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    const char* names[] = {"CLIPBOARD",
                           "TARGETS",
                           "TIMESTAMP",
                           "UTF8_STRING",
                           "TEXT",
                           "text/plain",
                           "text/plain;charset=utf-8",
                           "INCR",
                           "VORN_CLIPBOARD",
                           "VORN_DROP",
                           "VORN_TIME",
                           "WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_NAME",
                           "_NET_WM_ICON",
                           "_NET_WM_PID",
                           "XdndAware",
                           "XdndProxy",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndTypeList",
                           "XdndActionCopy",
                           "text/uri-list"};
    constexpr int count = int(sizeof names / sizeof names[0]);
    static_assert(sizeof(ATOMS) == count * sizeof(Atom));
    XInternAtoms(dpy, const_cast<char**>(names), count, False, reinterpret_cast<Atom*>(&A));
    root = DefaultRootWindow(dpy);
    XSetWindowAttributes wa{};
    wa.event_mask = PropertyChangeMask;
    hidden = XCreateWindow(dpy, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &wa);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy, True, &supported);  // held keys repeat presses only
    long maxRequest = XExtendedMaxRequestSize(dpy);
    if (maxRequest == 0) maxRequest = XMaxRequestSize(dpy);
    chunkLimit = std::clamp<size_t>(size_t(maxRequest) * 4 - 1024, 4096, size_t(1) << 20);
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0) hostName = name;
    return true;
}

void DesktopLinkAttach(unsigned long window, void* glutDisplay) {
    {
        std::lock_guard<LINKLOCK> guard(lock);
        target = Window(window);
        glutDpy = static_cast<Display*>(glutDisplay);
        XSelectInput(dpy, target, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
        Window f = None;
        int revert = 0;
        XGetInputFocus(dpy, &f, &revert);
        focus = f == target || (f == PointerRoot && PointerInTarget());
        long pid = long(getpid());
        SetCardinals(target, A.NET_WM_PID, XA_CARDINAL, &pid, 1);
        if (dropEnabled) ApplyDropProperties();
        if (!localClip.empty()) {
            clipText = localClip;
            ownedSince = ServerTime();
            XSetSelectionOwner(dpy, A.CLIPBOARD, hidden, ownedSince);
            owner = XGetSelectionOwner(dpy, A.CLIPBOARD) == hidden;
        }
        XFlush(dpy);
    }
    std::thread(Run).detach();
}

bool DesktopLinkPopKey(KEYEVENT& key) {
    std::lock_guard<LINKLOCK> guard(lock);
    if (keys.empty()) return false;
    key = keys.front();
    keys.pop_front();
    return true;
}

void DesktopLinkReturnKeys(const std::vector<KEYEVENT>& taken) {
    std::lock_guard<LINKLOCK> guard(lock);
    keys.insert(keys.begin(), taken.begin(), taken.end());
}

bool DesktopLinkKeysWaiting() {
    std::lock_guard<LINKLOCK> guard(lock);
    return !keys.empty() || !drops.empty();
}

void DesktopLinkCatchUp() {
    bool arrived;
    {
        std::lock_guard<LINKLOCK> guard(lock);
        if (!Linked()) return;
        const uint64_t before = arrivals;
        XSync(dpy, False);
        ProcessEvents();
        arrived = arrivals != before;
    }
    changed.notify_all();
    if (arrived) WakeProgramThread();
}

bool DesktopLinkHasFocus() {
    std::lock_guard<LINKLOCK> guard(lock);
    return focus;
}

void DesktopLinkSetTitle(const std::string& title) {
    std::lock_guard<LINKLOCK> guard(lock);
    if (!Linked()) return;
    // UTF-8 as it is (a file's name), other bytes as Latin-1.
    std::string utf8 =
        RecodeUtf8(title.substr(0, title.find('\0')), [](uint32_t cp, std::string& out) { AppendUtf8(out, cp); });
    XChangeProperty(dpy, target, A.NET_WM_NAME, A.UTF8_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    XFlush(dpy);
}

void DesktopLinkSetIcon() {
    std::vector<long> data;
    for (int32_t size : {16, 32, 48}) {
        data.push_back(size);
        data.push_back(size);
        for (uint32_t p : DesktopIconPixels(size)) data.push_back(long(p));
    }
    std::lock_guard<LINKLOCK> guard(lock);
    if (!Linked()) return;
    SetCardinals(target, A.NET_WM_ICON, XA_CARDINAL, data.data(), int(data.size()));
    XFlush(dpy);
}

// ---------------------------------------------------------------- clipboard
std::string GetClipboardRaw(bool& FOREIGN) {
    FOREIGN = false;
    std::unique_lock<LINKLOCK> guard(lock);
    if (!Linked()) return localClip;
    ProcessEvents();  // a SelectionClear may be waiting
    if (owner) return clipText;
    FOREIGN = true;
    if (XGetSelectionOwner(dpy, A.CLIPBOARD) == None) return "";
    for (Atom want : {A.UTF8_STRING, Atom(XA_STRING)}) {
        clipIn = INCOMING{};
        clipIn.ACTIVE = true;
        clipIn.SELECTION = A.CLIPBOARD;
        clipIn.PROPERTY = A.CLIP_PROPERTY;
        clipIn.START = clipIn.LAST = Now();
        XDeleteProperty(dpy, hidden, A.CLIP_PROPERTY);
        XConvertSelection(dpy, A.CLIPBOARD, want, A.CLIP_PROPERTY, hidden, CurrentTime);
        XFlush(dpy);
        for (;;) {
            ProcessEvents();
            if (clipIn.DONE) break;
            // A long transfer holds the program thread away from its safe
            // points: a request to end the program (a window close, a
            // signal, the lost server) gives the paste up, so that the last
            // words are written before the process is ended as stuck.
            if (ProgramEndRequested()) break;
            double now = Now();
            if (now - clipIn.LAST > ANSWER_WAIT || now - clipIn.START > TRANSFER_WAIT) break;
            Wake();
            changed.wait_for(guard, std::chrono::milliseconds(5));
        }
        if (!clipIn.DONE) {  // the owner does not answer, or the program ends
            clipIn.ACTIVE = false;
            Wake();
            return "";
        }
        if (clipIn.OK) {
            std::string text = std::move(clipIn.DATA);
            clipIn.DATA.clear();
            Wake();
            if (clipIn.TYPE == A.UTF8_STRING || clipIn.TYPE == A.TEXT_PLAIN_UTF8) return text;
            return DesktopLatin1ToUtf8(text);
        }
    }
    Wake();
    return "";
}

void SetClipboardText(const std::string& text) {
    std::lock_guard<LINKLOCK> guard(lock);
    if (!Linked()) {
        localClip = text;
        return;
    }
    clipText = text;
    ownedSince = ServerTime();
    XSetSelectionOwner(dpy, A.CLIPBOARD, hidden, ownedSince);
    owner = XGetSelectionOwner(dpy, A.CLIPBOARD) == hidden;
    XFlush(dpy);
    Wake();
}

// ---------------------------------------------------------------- file drop
void EnableFileDrop() {
    std::lock_guard<LINKLOCK> guard(lock);
    dropEnabled = true;
    if (Linked()) {
        ApplyDropProperties();
        XFlush(dpy);
    }
}

int32_t GetDroppedFileCount() {
    std::lock_guard<LINKLOCK> guard(lock);
    return drops.empty() ? 0 : int32_t(drops.front().size());
}

std::string GetDroppedFile(int32_t index) {
    std::lock_guard<LINKLOCK> guard(lock);
    if (drops.empty() || index < 1 || size_t(index) > drops.front().size()) return "";
    return drops.front()[size_t(index) - 1];
}

void FinishFileDrop() {
    std::lock_guard<LINKLOCK> guard(lock);
    if (!drops.empty()) drops.pop_front();
}
