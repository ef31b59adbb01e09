"""Brenlo on weston's X11 backend, used through the compositor's own seat:
xdotool's key presses and clicks go to weston's X window, and weston hands
them to Brenlo as its seat's keyboard and pointer. A hex box is typed into,
and the window is closed by the close button of the title bar that Qt draws
on Wayland, once plainly and once while a message is open; Brenlo must then
end by itself with exit code 0.

Usage: wayland_input_test.py BRENLO WORK_DIR WESTON_WINDOW [SCREENSHOT_COPY]
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

import window_readback
from window_readback import (BOX_HEIGHT, BOX_LEFT, BOX_WIDTH, CAPTION, CLIENT_SIZE, ROW_TOP, ROWS, Mismatch, Screen,
                             box_texts, brenlo_window, named_controls)

BRENLO, WORK, WESTON_WINDOW = sys.argv[1:4]
SCREENSHOT_COPY = (sys.argv[4:] or [""])[0]
MESSAGE = "Enter a number between 0 and FF."
FIRST_TEXTS = {f"{row} {column}": "255" if column == "decimal" else "FF" for column in BOX_LEFT for row in ROWS}

tally = {"ok": 0, "FAIL": 0}


class Abort(Exception):
    """A step failed that the rest of its run depends on."""


def check(passed, what):
    verdict = "ok" if passed else "FAIL"
    tally[verdict] += 1
    print(f"{verdict}: {what}", flush=True)
    return passed


def require(passed, what):
    if not check(passed, what):
        raise Abort


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def click(point):
    xdotool("mousemove", "--window", WESTON_WINDOW, str(point[0]), str(point[1]), "click", "1")


def screenshot(name):
    """Weston's X window as the X server shows it. The pointer goes to the
    output's far corner first: weston draws it into the picture."""
    path = os.path.join(WORK, name)
    xdotool("mousemove", "--window", WESTON_WINDOW, "799", "599")
    subprocess.run(["import", "-window", WESTON_WINDOW, path], check=True)
    return path


def screen_shows(name, colour, texts, what):
    """Requires the window on screen as expected; returns the picture and the client area's origin."""
    try:
        shown, problem = window_readback.screen_shows(screenshot, name, colour, texts), ""
    except Mismatch as mismatch:
        shown, problem = None, f": {mismatch}"
    require(shown is not None, what + problem)
    return shown


def box_centre(origin, name):
    row, column = name.split()
    return origin[0] + BOX_LEFT[column] + BOX_WIDTH // 2, origin[1] + ROW_TOP[row] + BOX_HEIGHT // 2


def close_button(screen, origin):
    """The centre of the title bar's close button: the rightmost glyph in the
    bar of Qt's frame, and a cross, so its centre is inked (the maximise
    button's square is not)."""
    row = origin[1] - 3
    bar = screen.at(origin[0] + CLIENT_SIZE[0], row)
    right = origin[0] + CLIENT_SIZE[0]
    while right + 1 < screen.width and screen.at(right + 1, row) == bar:
        right += 1
    top = row
    while top > 0 and screen.at(right - 2, top - 1) == bar:
        top -= 1

    def ink(x, y):
        return screen.lightness(x, y) < sum(bar) // 3 - 30

    # Inside the frame's rounded, shaded border.
    bar_rows = range(top + 3, origin[1])
    inked = [x for x in range(right - 3, origin[0], -1) if any(ink(x, y) for y in bar_rows)]
    if not inked:
        raise Mismatch(f"the title bar from {top} to {origin[1]} left of {right} is empty")
    glyph = [inked[0]]
    for x in inked[1:]:
        if x != glyph[-1] - 1:
            break
        glyph.append(x)
    ys = [y for y in bar_rows if any(ink(x, y) for x in glyph)]
    centre = ((glyph[0] + glyph[-1]) // 2, (ys[0] + ys[-1]) // 2)
    size = (len(glyph), ys[-1] - ys[0] + 1)
    if not (6 <= size[0] <= 24 and 6 <= size[1] <= 24 and ink(*centre)):
        raise Mismatch(f"the rightmost glyph of the title bar, {size[0]}x{size[1]} at {centre}, is no close button")
    return centre


def message_shown():
    """The title and text of an open message of Brenlo's, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Brenlo":
            for window in app:
                if window is not None and window.name != CAPTION and MESSAGE in named_controls(window):
                    return window.name, MESSAGE
    return None


class Brenlo:
    """One run of the program, on Wayland only: without DISPLAY it has no X
    server to fall back to, and Qt's wayland category logs the shell it uses."""

    def __init__(self, name):
        environment = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        environment["QT_LOGGING_RULES"] = "qt.qpa.wayland=true"
        self.log = os.path.join(WORK, f"{name}.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([BRENLO], env=environment, stderr=log)

    def runs_on_wayland(self):
        with open(f"/proc/{self.process.pid}/environ", "rb") as environ:
            variables = dict(entry.split(b"=", 1) for entry in environ.read().split(b"\0") if b"=" in entry)
        with open(self.log) as log:
            shell = "Using the 'xdg-shell' shell integration" in log.read()
        return variables.get(b"QT_QPA_PLATFORM") == b"wayland" and b"DISPLAY" not in variables and shell

    def show(self, texts):
        """Waits for the window on the accessibility bus and on the screen, in
        the given texts and a white swatch; returns its controls, the picture
        and the client area's origin."""
        window = wait_for(brenlo_window, 30)
        require(window is not None, "the window is on the accessibility bus")
        require(self.runs_on_wayland(), "Brenlo runs on Qt's wayland platform, without DISPLAY")
        controls = wait_for(lambda: (c := named_controls(window)) and "Colour swatch" in c and c, 20)
        require(controls and box_texts(controls) == texts, f"the six boxes read {texts}")
        screen, origin = screen_shows("shown.png", (255, 255, 255), texts, "the window shows on weston's output")
        return controls, screen, origin

    def closes_by_itself(self, close_point, how):
        click(close_point)
        try:
            code = self.process.wait(15)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, f"{how}: Brenlo ends by itself with exit code {code}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def type_and_close():
    brenlo = Brenlo("typed")
    try:
        controls, _, origin = brenlo.show(FIRST_TEXTS)
        click(box_centre(origin, "Red hex"))
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "50", "80")
        texts = dict(FIRST_TEXTS, **{"Red hex": "80", "Red decimal": "128"})
        typed = wait_for(lambda: box_texts(controls) == texts, 10)
        require(typed, f"after typing 80 into the selected Red hex box: {box_texts(controls)}")
        screen, origin = screen_shows("typed.png", (128, 255, 255), texts,
                                      "the swatch is painted (128, 255, 255) and the boxes show their texts")
        if SCREENSHOT_COPY:
            os.makedirs(os.path.dirname(SCREENSHOT_COPY) or ".", exist_ok=True)
            shutil.copyfile(screen.path, SCREENSHOT_COPY)
        brenlo.closes_by_itself(close_button(screen, origin), "the title bar's close button")
    finally:
        brenlo.stop()


def close_over_message():
    brenlo = Brenlo("message")
    try:
        controls, screen, origin = brenlo.show(FIRST_TEXTS)
        close_point = close_button(screen, origin)
        click(box_centre(origin, "Green hex"))
        xdotool("key", "ctrl+a")
        xdotool("type", "g")
        message = wait_for(message_shown, 10)
        require(message == ("Brenlo", MESSAGE), f"typing g into Green hex opens the message: {message}")
        check(box_texts(controls) == dict(FIRST_TEXTS, **{"Green hex": "g"}),
              f"the rejected g stays in its box: {box_texts(controls)}")
        # The message is a window of its own and must not hide the button.
        with_message = Screen(screenshot("message.png"))
        require(close_button(with_message, origin) == close_point, "the close button still shows beside the message")
        brenlo.closes_by_itself(close_point, "the close button while the message is open")
    finally:
        brenlo.stop()


def main():
    for run in (type_and_close, close_over_message):
        try:
            run()
        except Abort:
            pass
        except Mismatch as mismatch:
            check(False, str(mismatch))
    print(f"{tally['ok']} passed, {tally['FAIL']} failed")
    sys.exit(1 if tally["FAIL"] else 0)


main()
