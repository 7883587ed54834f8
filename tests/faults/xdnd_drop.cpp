/*
 * Acts as the source of an XDND drag so that a test can drop files on a window without a mouse.
 * DropFiles announces the drag and a position, then answers what comes back: an accepting status
 * leads to the drop, a selection request gets the file list, and the finished message ends the
 * exchange. A small window made for the drag owns the selection, so the target's requests arrive
 * on this connection, and only while the loop runs.
 */
#include "xdnd_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace vorn::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Atoms {
    explicit Atoms(Display* dpy)
    {
        auto atom = [dpy](const char* name) { return XInternAtom(dpy, name, False); };
        aware = atom("XdndAware");
        enter = atom("XdndEnter");
        position = atom("XdndPosition");
        status = atom("XdndStatus");
        drop = atom("XdndDrop");
        finished = atom("XdndFinished");
        selection = atom("XdndSelection");
        copy = atom("XdndActionCopy");
        uriList = atom("text/uri-list");
    }
    Atom aware, enter, position, status, drop, finished, selection, copy, uriList;
};

// With an empty event mask the X server delivers the message to the client that created the target
// window. The flush sends it at once instead of leaving it in Xlib's buffer.
void SendXdnd(Display* dpy, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    long data[5] = { l0, l1, l2, l3, l4 };
    for (int i = 0; i < 5; i++)
        event.xclient.data.l[i] = data[i];
    XSendEvent(dpy, target, False, NoEventMask, &event);
    XFlush(dpy);
}

std::string UriList(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths)
        list += "file://" + path + "\r\n";
    return list;
}

void AnswerSelection(Display* dpy, const XSelectionRequestEvent& request, const Atoms& atoms, const std::string& data)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None tells the requestor that it was refused; it stays so for any target but the URI list.
    // An answer is sent either way, so the requestor is not left waiting.
    reply.xselection.property = None;
    if (request.target == atoms.uriList) {
        // Older requestors may leave the property out; by convention the target's name then serves
        // as the property.
        Atom property = request.property != None ? request.property : request.target;
        XChangeProperty(dpy, request.requestor, property, atoms.uriList, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        reply.xselection.property = property;
    }
    XSendEvent(dpy, request.requestor, False, NoEventMask, &reply);
    XFlush(dpy);
}

}

// Returns true only if the finished message arrives in time; an unreachable display, a refusal or
// a time-out gives false.
bool DropFiles(const std::string& display, unsigned long window, const std::vector<std::string>& paths, int timeoutMs)
{
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        return false;
    Atoms atoms(dpy);
    Window root = DefaultRootWindow(dpy);
    Window source = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, atoms.selection, source, CurrentTime);

    XWindowAttributes attributes {};
    XGetWindowAttributes(dpy, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // The position message wants root coordinates, so the middle of the window is translated.
    XTranslateCoordinates(dpy, window, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    std::string data = UriList(paths);
    // The top byte carries protocol version 5. The lowest bit stays 0, which says that the types
    // offered are all in this message.
    SendXdnd(dpy, window, atoms.enter, long(source), 5L << 24, long(atoms.uriList), 0, 0);
    // x goes into the upper 16 bits and y into the lower: 300, 200 gives 300 * 65536 + 200 =
    // 19661000.
    SendXdnd(dpy, window, atoms.position, long(source), 0, (long(x) << 16) | y, CurrentTime, long(atoms.copy));

    bool dropped = false, finished = false;
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!finished && Clock::now() < until) {
        // XNextEvent would block with nothing queued and overrun the time-out.
        if (!XPending(dpy)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == SelectionRequest) {
            AnswerSelection(dpy, event.xselectionrequest, atoms, data);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            // Bit 0 of the status says whether the window accepts a drop. Once dropped is set,
            // later status messages are ignored, so the drop goes out once.
            if (!(event.xclient.data.l[1] & 1))
                break;  // the window does not take it
            SendXdnd(dpy, window, atoms.drop, long(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            finished = true;
        }
    }
    XDestroyWindow(dpy, source);
    XCloseDisplay(dpy);
    return finished;
}

}
