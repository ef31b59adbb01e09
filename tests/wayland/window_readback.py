"""Brenlo's window read back from a picture of the screen and from the
accessibility bus, for the tests that run it on a Wayland compositor."""
import subprocess
import time

import pyatspi

CAPTION = "Color and hex conversion demo"
ROWS = ("Red", "Green", "Blue")
# Client-area places in pixels: twips / 15.
CLIENT_SIZE = (527, 307)
BOX_WIDTH, BOX_HEIGHT = 41, 28
BOX_LEFT = {"decimal": 104, "hex": 224}
ROW_TOP = {row: 81 + 72 * i for i, row in enumerate(ROWS)}
SWATCH = (304, 72, 193, 190)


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


class Screen:
    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        magic, width, height, maximum, self.pixels = ppm.split(maxsplit=4)
        assert magic == b"P6" and maximum == b"255"
        self.path, self.width, self.height = path, int(width), int(height)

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


def screen_shows(take_screenshot, name, colour, texts):
    """Screenshots until the window is painted as expected, and returns the
    last picture and the client area's origin: a frame reaches the compositor
    some time after the accessibility bus has the new texts."""
    deadline = time.monotonic() + 15
    while True:
        screen = Screen(take_screenshot(name))
        try:
            return screen, check_screen(screen, colour, texts)
        except Mismatch:
            if time.monotonic() > deadline:
                raise
        time.sleep(0.5)
