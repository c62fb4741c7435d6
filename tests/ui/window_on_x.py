#!/usr/bin/python3
"""Runs the simulator on a real X server ($DISPLAY, e.g. Xvfb) as a user would: waits for
its window, takes a screenshot, checks that the three charts were drawn, closes the window
the way a window manager does and expects exit code 0.

Usage: window_on_x.py EXECUTABLE OUTPUT_DIR [ARGUMENTS FOR THE EXECUTABLE...]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import x11window  # noqa: E402

TITLE = "TARROW   "

# Where the three charts sit inside the window as it opens, as fractions of its size:
# the trajectory across the middle, the two bar charts side by side below it, each region
# with its chart's title and labels.
CHART_REGIONS = {
    "trajectory": (0.10, 0.50, 0.96, 0.645),
    "harvest": (0.06, 0.70, 0.48, 0.88),
    "net": (0.52, 0.70, 0.95, 0.88),
}


def region_pixels(screenshot, box):
    """The pixels of box (x, y, w, h) as (r, g, b) tuples, read through ImageMagick."""
    x, y, w, h = box
    ppm = subprocess.run(
        ["convert", screenshot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
         "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maxval, each followed by one whitespace byte.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    data = ppm[pos + 1:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def chart_drawn(pixels):
    """A drawn chart has many colours (text, grid, antialiasing) and the series' blue."""
    colours = len(set(pixels))
    series = sum(1 for r, g, b in pixels if b > 150 and b - r > 60)
    return colours, series, colours >= 8 and series >= 100


def check_charts(screenshot, geometry):
    wx, wy, ww, wh = geometry
    report, ok = [], True
    for name, (left, top, right, bottom) in CHART_REGIONS.items():
        box = (wx + int(left * ww), wy + int(top * wh),
               int((right - left) * ww), int((bottom - top) * wh))
        colours, series, drawn = chart_drawn(region_pixels(screenshot, box))
        report.append("%s: %d colours, %d series pixels" % (name, colours, series))
        ok = ok and drawn
    return ok, "; ".join(report)


def gl_integrations(pid):
    """The toolkit's GL integration plugins that the process has loaded."""
    with open("/proc/%d/maps" % pid) as maps:
        return sorted({line.split()[-1] for line in maps if "/xcbglintegrations/" in line})


def main(argv):
    executable, out_dir, arguments = argv[1], argv[2], argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    screenshot = os.path.join(out_dir, "screen.png")
    app = subprocess.Popen([executable, "-platform", "xcb"] + arguments)
    try:
        display = x11window.Display()
        window = x11window.wait_for(display, TITLE, 30)
        if window is None:
            print("FAIL: no window named %r appeared" % TITLE)
            return 1
        geometry = x11window.geometry(display, window)
        print("window 0x%x at %s" % (window.id, geometry))

        # The first frame may take a moment; a window that never draws its charts fails.
        deadline = time.monotonic() + 15
        while True:
            subprocess.run(["import", "-window", "root", screenshot], check=True)
            ok, report = check_charts(screenshot, geometry)
            if ok or time.monotonic() > deadline:
                break
            time.sleep(0.5)
        print(report)
        if not ok:
            print("FAIL: the charts were not drawn, see %s" % screenshot)
            return 1
        # Drawn without OpenGL: the platform's GL library, which leaks on some machines, is
        # kept out by QT_XCB_GL_INTEGRATION=none.
        if gl_integrations(app.pid):
            print("FAIL: a GL integration was loaded (QT_XCB_GL_INTEGRATION=%r): %s"
                  % (os.environ.get("QT_XCB_GL_INTEGRATION"), gl_integrations(app.pid)))
            return 1

        x11window.close(display, window)
        try:
            code = app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            print("FAIL: the program did not end after its window was closed")
            return 1
        print("exit code %d" % code)
        return 0 if code == 0 else 1
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
