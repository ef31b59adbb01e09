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

import window_readback
from window_readback import BOX_LEFT, CLIENT_SIZE, ROWS, Mismatch, box_texts, brenlo_window, named_controls

BRENLO, WORK, SCREENSHOT_COPY = sys.argv[1], sys.argv[2], (sys.argv[3:] or [""])[0]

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


def screenshot(name):
    """Takes the whole output into WORK/name and returns that path."""
    shots = os.path.join(WORK, "shots")
    os.makedirs(shots, exist_ok=True)
    before = set(os.listdir(shots))
    subprocess.run(["weston-screenshooter"], cwd=shots, check=True)
    new = sorted(set(os.listdir(shots)) - before)
    if len(new) != 1:
        fail(f"weston-screenshooter wrote {new}")
    path = os.path.join(WORK, name)
    os.replace(os.path.join(shots, new[0]), path)
    return path


def screen_shows(name, colour, texts):
    try:
        screen, origin = window_readback.screen_shows(screenshot, name, colour, texts)
    except Mismatch as mismatch:
        fail(f"{name}: {mismatch}")
    return screen.path, origin


def main():
    global brenlo
    # Qt's own platform option among the arguments: it must not take Brenlo off Wayland.
    brenlo = subprocess.Popen([BRENLO, "-platform", "xcb", "extra"])
    window = wait_for(brenlo_window, "Brenlo's window on the accessibility bus", 30)
    controls = wait_for(lambda: (c := named_controls(window)) and "Colour swatch" in c and c, "the controls")
    extents = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    if (extents.width, extents.height) != CLIENT_SIZE:
        fail(f"client area {extents.width}x{extents.height}, not {CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}")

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
