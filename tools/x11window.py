#!/usr/bin/python3
"""Finds, measures and closes top-level windows on an X server, as a window manager would.

  x11window.py wait TITLE [SECONDS]   prints the id of the viewable window named TITLE
  x11window.py geometry ID            prints "x y width height" on the screen
  x11window.py close ID               asks the window to close (WM_DELETE_WINDOW)
"""
import sys
import time

from Xlib import X, display, protocol


def Display():
    return display.Display()


def find(d, title):
    """The viewable window named title, at any depth: a window manager puts each top-level
    window into a frame window of its own."""
    pending = list(d.screen().root.query_tree().children)
    while pending:
        w = pending.pop(0)
        try:
            if w.get_wm_name() == title and w.get_attributes().map_state == X.IsViewable:
                return w
            pending.extend(w.query_tree().children)
        except Exception:  # the window went away while we looked
            pass
    return None


def wait_for(d, title, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        w = find(d, title)
        if w:
            return w
        time.sleep(0.1)
    return None


def geometry(d, w):
    g = w.get_geometry()
    at = w.translate_coords(d.screen().root, 0, 0)
    return (-at.x, -at.y, g.width, g.height)


def close(d, w):
    """What a window manager sends when the user clicks the close button."""
    event = protocol.event.ClientMessage(
        window=w,
        client_type=d.intern_atom("WM_PROTOCOLS"),
        data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    w.send_event(event)
    d.flush()


def main(argv):
    if len(argv) < 3 or argv[1] not in ("wait", "geometry", "close"):
        print(__doc__, file=sys.stderr)
        return 2
    d = Display()
    if argv[1] == "wait":
        w = wait_for(d, argv[2], float(argv[3]) if len(argv) > 3 else 20)
        if not w:
            print("no window named %r appeared" % argv[2], file=sys.stderr)
            return 1
        print(hex(w.id))
        return 0
    w = d.create_resource_object("window", int(argv[2], 0))
    if argv[1] == "geometry":
        print(*geometry(d, w))
    else:
        close(d, w)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
