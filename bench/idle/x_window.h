// Hides a program's window from outside, as a window manager does when it is minimised: the
// window of process `pid` (by _NET_WM_PID) is unmapped on the X display the program uses.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

namespace bench {

namespace detail {

inline bool unmapIn(Display* d, Window w, Atom pidAtom, pid_t pid) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data) {
    bool ours = count == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    if (ours) {
      XUnmapWindow(d, w);
      return true;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  bool found = false;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = unmapIn(d, children[i], pidAtom, pid);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace detail

inline bool unmapWindowOf(pid_t pid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool found = detail::unmapIn(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WM_PID", False), pid);
  XCloseDisplay(d);  // flushes the request
  return found;
}

}  // namespace bench
