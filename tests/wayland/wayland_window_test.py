"""Brenlo on a headless weston: the six boxes' texts and the swatch read back
twice, from the screen and through the accessibility bus, before and after a
hex box is written.

Weston's headless backend has no seat, so nothing can be typed: the edit goes
through AT-SPI EditableText, which Qt applies as a user's edit would be, Change
event included. The window is never activated without a seat, so no box gets
the focus and the hex column leads, as it does at start.

Usage: wayland_window_test.py BRENLO WORK_DIR [SCREENSHOT_COPY]
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

BRENLO, WORK, SCREENSHOT_COPY = sys.argv[1], sys.argv[2], (sys.argv[3:] or [""])[0]
CAPTION = "Color and hex conversion demo"
ROWS = ("Red", "Green", "Blue")
# Client-area places in pixels: twips / 15.
BOX_WIDTH, BOX_HEIGHT = 41, 28
BOX_LEFT = {"decimal": 104, "hex": 224}
ROW_TOP = {row: 81 + 72 * i for i, row in enumerate(ROWS)}
SWATCH = (304, 72, 193, 190)

brenlo = None


def fail(message):
    print(f"FAIL: {message}", flush=True)
    if brenlo and brenlo.poll() is None:
        brenlo.kill()
    sys.exit(1)


def wait_for(condition, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    fail(f"timed out waiting for {what}")


def brenlo_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Brenlo":
            for window in app:
                if window is not None and window.name == CAPTION:
                    return window
    return None


def named_controls(window):
    found = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            if child.name:
                found.setdefault(child.name, child)
            walk(child)

    walk(window)
    return found


def box_texts(controls):
    return {name: controls[name].queryText().getText(0, -1)
            for name in (f"{row} {column}" for column in BOX_LEFT for row in ROWS)}


def screenshot(name):
    """Takes the whole output and returns (width, height, rgb bytes)."""
    shots = os.path.join(WORK, "shots")
    os.makedirs(shots, exist_ok=True)
    before = set(os.listdir(shots))
    subprocess.run(["weston-screenshooter"], cwd=shots, check=True)
    new = sorted(set(os.listdir(shots)) - before)
    if len(new) != 1:
        fail(f"weston-screenshooter wrote {new}")
    path = os.path.join(WORK, name)
    os.replace(os.path.join(shots, new[0]), path)
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    magic, width, height, maximum, pixels = ppm.split(maxsplit=4)
    assert magic == b"P6" and maximum == b"255"
    return path, (int(width), int(height), pixels)


class Screen:
    def __init__(self, image):
        self.width, self.height, self.pixels = image

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def lightness(self, x, y):
        return sum(self.at(x, y)) // 3


class Mismatch(Exception):
    pass


def find_client_origin(screen, colour):
    """The swatch is the one block of its colour about 193 by 190; the box
    borders then say exactly where the client area starts."""
    columns = {}
    for y in range(screen.height):
        x = 0
        while x < screen.width:
            if screen.at(x, y) != colour:
                x += 1
                continue
            start = x
            while x < screen.width and screen.at(x, y) == colour:
                x += 1
            if SWATCH[2] - 6 <= x - start <= SWATCH[2]:
                columns.setdefault(start, []).append(y)
    tall = [(x, ys) for x, ys in columns.items() if len(ys) >= SWATCH[3] - 6]
    if len(tall) != 1:
        found = [(x, len(ys)) for x, ys in tall]
        raise Mismatch(f"no single {SWATCH[2]}x{SWATCH[3]} swatch of {colour} on screen: {found}")
    left, rows = tall[0]
    for inset_x in range(4):
        for inset_y in range(4):
            origin = (left - inset_x - SWATCH[0], rows[0] - inset_y - SWATCH[1])
            if all(box_border_at(screen, origin, column, row) for column in BOX_LEFT for row in ROWS):
                return origin
    raise Mismatch("the six box borders are not where the window description puts them around the swatch")


def box_border_at(screen, origin, column, row):
    x, y = origin[0] + BOX_LEFT[column], origin[1] + ROW_TOP[row]
    middle = y + BOX_HEIGHT // 2
    return (screen.lightness(x, middle) < 200 and screen.lightness(x + BOX_WIDTH - 1, middle) < 240
            and screen.lightness(x - 2, middle) > 200 and screen.at(x + 3, y + 3) == (255, 255, 255))


def box_ink(screen, origin, column, row):
    """The dark pixels inside a box, relative to its left edge."""
    x0, y0 = origin[0] + BOX_LEFT[column], origin[1] + ROW_TOP[row]
    return frozenset((x, y) for y in range(2, BOX_HEIGHT - 2) for x in range(2, BOX_WIDTH - 2)
                     if screen.lightness(x0 + x, y0 + y) < 128)


def check_screen(screen, colour, texts):
    origin = find_client_origin(screen, colour)
    x, y, width, height = SWATCH
    inner = {screen.at(origin[0] + x + dx, origin[1] + y + dy)
             for dx in range(3, width - 3) for dy in range(3, height - 3)}
    if inner != {colour}:
        raise Mismatch(f"the swatch holds {sorted(inner)[:5]}, not only {colour}")
    inks = {}
    for column in BOX_LEFT:
        for row in ROWS:
            ink = box_ink(screen, origin, column, row)
            if not ink:
                raise Mismatch(f"{row} {column} shows no text")
            # Right-justified: the text ends near the right border, not the left.
            if max(px for px, _ in ink) < BOX_WIDTH - 10 or min(px for px, _ in ink) < 5:
                raise Mismatch(f"the text of {row} {column} is not right-justified")
            inks[f"{row} {column}"] = ink
    # Boxes with the same text show the same pixels, boxes with different texts different ones.
    for a in inks:
        for b in inks:
            if (texts[a] == texts[b]) != (inks[a] == inks[b]):
                look = "alike" if inks[a] == inks[b] else "different"
                raise Mismatch(f"{a} ({texts[a]!r}) and {b} ({texts[b]!r}) look {look}")
    return origin


def screen_shows(name, colour, texts):
    """Screenshots until the window is painted as expected: a frame reaches the
    compositor some time after the accessibility bus has the new texts."""
    deadline = time.monotonic() + 15
    while True:
        path, image = screenshot(name)
        try:
            return path, check_screen(Screen(image), colour, texts)
        except Mismatch as mismatch:
            if time.monotonic() > deadline:
                fail(f"{name}: {mismatch}")
        time.sleep(0.5)


def main():
    global brenlo
    # Qt's own platform option among the arguments: it must not take Brenlo off Wayland.
    brenlo = subprocess.Popen([BRENLO, "-platform", "xcb", "extra"])
    window = wait_for(brenlo_window, "Brenlo's window on the accessibility bus", 30)
    controls = wait_for(lambda: (c := named_controls(window)) and "Colour swatch" in c and c, "the controls")
    extents = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    if (extents.width, extents.height) != (527, 307):
        fail(f"client area {extents.width}x{extents.height}, not 527x307")

    texts = box_texts(controls)
    expected = {f"{row} {column}": "255" if column == "decimal" else "FF" for column in BOX_LEFT for row in ROWS}
    if texts != expected:
        fail(f"first texts {texts}")
    path, origin = screen_shows("first.png", (255, 255, 255), texts)
    print(f"first show: six texts as expected through AT-SPI and on screen, white swatch, client area at {origin}")
    if SCREENSHOT_COPY:
        os.makedirs(os.path.dirname(SCREENSHOT_COPY) or ".", exist_ok=True)
        shutil.copyfile(path, SCREENSHOT_COPY)

    # A hex box written as the user would: its decimal box and the swatch follow.
    if not controls["Green hex"].queryEditableText().setTextContents("12"):
        fail("the Green hex box refused the text")
    wait_for(lambda: box_texts(controls)["Green decimal"] == "18", "Green decimal to read 18")
    texts = box_texts(controls)
    expected.update({"Green hex": "12", "Green decimal": "18"})
    if texts != expected:
        fail(f"texts after the edit {texts}")
    screen_shows("edited.png", (255, 0x12, 255), texts)
    print("after writing 12 into Green hex: Green decimal reads 18, the swatch is (255, 18, 255)")

    if brenlo.poll() is not None:
        fail(f"Brenlo ended with {brenlo.returncode} before the end of the test")
    # Weston's headless backend has no seat and no way to close another client's
    # window, and Qt gives the window no close action on the accessibility bus:
    # the window cannot be closed from here, so the test ends the process.
    brenlo.kill()
    brenlo.wait()
    print("wayland window: texts, pixels and the edit as expected")


main()
