#!/usr/bin/env python3
"""Drives the real Brenlo on the X display and D-Bus session it is given, by
every route a person or an assistive tool has into its boxes: key presses,
clipboard pastes, drag and drop, AT-SPI writes, focus coming back, undo and
closing. Every box is read back through AT-SPI, so the lengths are counted as
the program counts them. Prints ok/FAIL per check and a count; exits 1 on any
failure, 77 when AT-SPI cannot be started.

Run (by real_routes_test.sh): real_routes_test.py BRENLO CLOSE_WINDOW_SCRIPT
"""
import os
import re
import subprocess
import sys
import time

from atspi_bus import wait_until

TITLE = "Color and hex conversion demo"
DECIMAL_MESSAGE = "Enter a number between 0 and 255."
HEX_MESSAGE = "Enter a number between 0 and FF."
ROWS = ("Red", "Green", "Blue")
DECIMALS = tuple(row + " decimal" for row in ROWS)
HEXES = tuple(row + " hex" for row in ROWS)
MAX_LENGTH = {**{name: 3 for name in DECIMALS}, **{name: 2 for name in HEXES}}
EMOJI = "\U0001F600"
# Generous: the machine may be busy with two builds.
DEADLINE = 20.0

Atspi = None


def load_atspi():
    global Atspi
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi as module
    Atspi = module


def xdotool(*args):
    # A --sync that waits for a window that never comes must not hang the test.
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True,
                          timeout=DEADLINE).stdout


def map_unusual_keys():
    """Gives the keysyms typed here keys of their own before Brenlo starts:
    xdotool would otherwise remap a key for each press, a race with Qt's
    reading of the new key map."""
    keymap = subprocess.run(["xmodmap", "-pke"], check=True, capture_output=True, text=True).stdout
    free = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.MULTILINE) if int(code) > 8]
    expressions = []
    for keysym, code in zip(("U1F600", "U200D", "hyphen"), free):
        expressions += ["-e", f"keycode {code} = {keysym}"]
    subprocess.run(["xmodmap", *expressions], check=True)


def copy_to_clipboard(text):
    # xclip stays behind to serve the selection; it must not hold our pipes.
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)
    # Its parent exits before the copy left behind owns the selection: a
    # paste in between would take what the clipboard held before.
    served = wait_until(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                                               timeout=DEADLINE).stdout == text.encode())
    if not served:
        raise RuntimeError(f"the clipboard never served {text!r}")


def program_text(shown):
    """The text as the program holds it: every line break is CR LF."""
    return re.sub("\r\n|[\r\n\u2028\u2029]", "\r\n", shown)


def units(text):
    return len(text.encode("utf-16-le")) // 2


def read_number(text):
    """The value of the decimal texts these checks use: blanks, tabs and line
    feeds dropped, a carriage return ending the number, then a leading number."""
    text = re.sub("[ \t\n]", "", text.split("\r")[0])
    match = re.match(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", text)
    return float(match.group(0)) if match else 0.0


def component(text):
    return int(min(max(read_number(text), 0), 255))


def hex_follows(decimal):
    return format(int(read_number(decimal)), "X")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, problems):
        if problems:
            self.failed += 1
            print(f"FAIL {name}: " + "; ".join(problems), flush=True)
        else:
            self.passed += 1
            print(f"ok   {name}", flush=True)


class Brenlo:
    """One running Brenlo, what the test expects of it, and the ways in."""

    def __init__(self, executable, close_window, **environment):
        self.executable = executable
        self.close_window = close_window
        self.environment = environment
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment)
        self.process = subprocess.Popen([executable], env=env)
        found = wait_until(lambda: xdotool_search("--onlyvisible", "--pid", self.process.pid))
        if not found:
            raise RuntimeError("no window showed")
        self.window = found[0]
        self.frame = wait_until(lambda: find_frame(self.process.pid))
        if not self.frame:
            raise RuntimeError("Brenlo's window is not on the AT-SPI bus")
        self.app = self.frame.get_application()
        self.boxes = {}
        for i in range(self.frame.get_child_count()):
            child = self.frame.get_child_at_index(i)
            self.boxes[child.get_name()] = child
        self.swatch = self.boxes.pop("Colour swatch")
        self.boxes = {name: self.boxes[name] for name in DECIMALS + HEXES}
        self.want = {**{name: "255" for name in DECIMALS}, **{name: "FF" for name in HEXES}}
        self.colour = (255, 255, 255)
        self.focus = None
        xdotool("windowfocus", "--sync", self.window)

    def alive(self):
        return self.process.poll() is None

    def text(self, name):
        return program_text(self.boxes[name].get_text(0, -1))

    def centre(self, accessible):
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def screen_colour(self):
        x, y = self.centre(self.swatch)
        pixel = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"],
                               capture_output=True, text=True, timeout=DEADLINE).stdout
        # "0,0: (6425,65535,65535) ...": 16 bits a channel.
        found = re.search(r"\((\d+),(\d+),(\d+)\)", pixel)
        return tuple(int(value) // 257 for value in found.groups()) if found else None

    def messages(self):
        """The texts of the message boxes open now, as AT-SPI sees them."""
        self.app.clear_cache()
        found = []
        for i in range(self.app.get_child_count()):
            window = self.app.get_child_at_index(i)
            if window is None or window.get_name() == TITLE:
                continue
            labels = [window.get_child_at_index(j) for j in range(window.get_child_count())]
            texts = [label.get_name() for label in labels
                     if label is not None and label.get_role_name() == "label" and label.get_name()]
            found.append((window.get_name(), texts))
        return found

    # The ways in.

    def click(self, name):
        x, y = self.centre(self.boxes[name])
        xdotool("mousemove", x, y, "click", "1")
        self.focus = name

    def keys(self, *keys):
        xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        xdotool("type", "--delay", "30", text)

    def settle(self):
        """Returns once the keys sent so far have reached the focused box: a
        jump of its caret to the start or the end, sent after them, is seen."""
        box = self.boxes[self.focus]
        if box.get_caret_offset() != 0:
            self.keys("ctrl+Home")
            jumped = wait_until(lambda: box.get_caret_offset() == 0 or self.messages())
        elif box.get_character_count() == 0:
            return True  # nothing to jump over: anything typed would show as text
        else:
            self.keys("ctrl+End")
            jumped = wait_until(lambda: box.get_caret_offset() == box.get_character_count() or self.messages())
        # A message box took the keys; the caller reports it.
        return jumped

    def enter(self, name, text):
        """Puts an accepted text into a box by hand and expects its row to follow."""
        self.click(name)
        self.keys("ctrl+a")
        if text:
            self.type(text)
        else:
            self.keys("Delete")
        self.expect({name: text, **self.partner_follows(name, text)})

    def partner_follows(self, name, text):
        row = name.split()[0]
        if name in DECIMALS:
            return {row + " hex": hex_follows(text)}
        return {row + " decimal": str(int(text, 16)) if text else "0"}

    def expect(self, changes, repaint=True):
        self.want.update(changes)
        if changes and repaint:
            self.colour = tuple(component(self.want[name]) for name in DECIMALS)

    def close_message(self):
        dialog = wait_until(lambda: [w for w in xdotool_search("--onlyvisible", "--pid", self.process.pid)
                                     if w != self.window])
        if not dialog:
            return False
        xdotool("windowfocus", "--sync", dialog[0])
        self.keys("Return")
        return wait_until(lambda: not self.messages())

    def keys_back(self):
        """Whether the window holds the X input focus again, as it must once its
        message has closed: a key sent before then goes to no window."""
        x = Xlib()
        try:
            return wait_until(lambda: x.input_focus() == self.window)
        finally:
            x.close()

    def verify(self, message=None):
        """What is wrong now: the program ended, a box too long or not as
        expected, a message missing or unexpected, the swatch off."""
        problems = []
        if not self.alive():
            return [f"Brenlo ended with exit code {self.process.returncode}"]
        if message:
            opened = wait_until(self.messages)
            if opened != [("Brenlo", [message])]:
                problems.append(f"message boxes {opened!r}, expected one titled 'Brenlo' saying {message!r}")
            if opened and not self.close_message():
                problems.append("the message box did not close on Return")
            elif opened and not self.keys_back():
                problems.append("the keys did not come back to the window after its message closed")
        elif not self.settle():
            problems.append("the keys never reached the focused box")
        if not self.alive():
            return problems + [f"Brenlo ended with exit code {self.process.returncode}"]
        opened = self.messages()
        if opened:
            problems.append(f"unexpected message boxes {opened!r}")
            self.close_message()
        for name, wanted in self.want.items():
            wait_until(lambda: self.text(name) == wanted, 1.0)
            held = self.text(name)
            if units(held) > MAX_LENGTH[name]:
                problems.append(f"{name} holds {held!r}, {units(held)} units, over {MAX_LENGTH[name]}")
            if held != wanted:
                problems.append(f"{name} holds {held!r}, expected {wanted!r}")
        wait_until(lambda: self.screen_colour() == self.colour, 3.0)
        colour = self.screen_colour()
        if colour != self.colour:
            problems.append(f"swatch {colour}, expected {self.colour}")
        # The next check starts from what is there, so one fault is reported once.
        self.want = {name: self.text(name) for name in self.want}
        self.colour = colour
        return problems

    def stop(self):
        if self.alive():
            self.process.kill()
        self.process.wait()

    def restart(self):
        """A fresh window after a failed case, so that its fault is not
        reported again by the cases after it."""
        self.stop()
        self.__init__(self.executable, self.close_window, **self.environment)


def xdotool_search(*args):
    result = subprocess.run(["xdotool", "search", *map(str, args)], capture_output=True, text=True, timeout=DEADLINE)
    return [int(line) for line in result.stdout.split()]


def atspi_write(pid, name, method, text, offset):
    """Run in a process of its own: the write does not return while the message
    box that it may raise is open."""
    load_atspi()
    # The reply waits for the message box to be closed.
    Atspi.set_timeout(int(DEADLINE * 1000), -1)
    frame = wait_until(lambda: find_frame(pid))
    if not frame:
        sys.exit(f"no Brenlo with process id {pid} on the AT-SPI bus")
    box = next(frame.get_child_at_index(j) for j in range(frame.get_child_count())
               if frame.get_child_at_index(j).get_name() == name)
    if method == "set":
        box.set_text_contents(text)
    elif method == "insert":
        box.insert_text(offset, text, units(text))
    elif method == "insert-long":
        # A length that says more than the text holds.
        box.insert_text(offset, text, units(text) + 8)
    elif method == "delete":
        box.delete_text(offset, offset + int(text))
    elif method == "cut":
        box.cut_text(offset, offset + int(text))
    else:
        sys.exit(f"no such write {method}")


def find_frame(pid):
    """Brenlo's main window among the programs on the AT-SPI bus, once it is there."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_name() == TITLE:
                return frame
    return None


# The routes. Each runs on a fresh Brenlo and returns (check name, problems) pairs.

def key_presses(brenlo):
    full = "Red decimal"
    cases = [
        # (label, box, text before, how it is typed, text after, changes its row)
        ("emoji into a full decimal box", full, "255", ("type", EMOJI), "255"),
        ("emoji into a decimal box with one unit free", full, "25", ("type", EMOJI), "25"),
        ("emoji into a decimal box with two units free", full, "2", ("type", EMOJI), "2" + EMOJI),
        ("soft hyphen into a full decimal box", full, "255", ("key", "hyphen"), "255"),
        ("soft hyphen into a decimal box with one unit free", full, "25", ("key", "hyphen"), "25\u00ad"),
        ("zero-width joiner into a full decimal box", full, "255", ("type", "\u200d"), "255"),
        ("Ctrl+Alt+I (a tab) into a full decimal box", full, "255", ("key", "ctrl+alt+i"), "255"),
        ("soft hyphens into a full hex box", "Green hex", "FF", ("key", "hyphen", "hyphen"), "FF"),
        ("a digit into a decimal box with one unit free", full, "25", ("type", "4"), "254"),
        ("Enter into a decimal box with one unit free", full, "25", ("key", "Return"), "25"),
        ("Enter into a decimal box with two units free", full, "2", ("key", "Return"), "2\r\n"),
    ]
    results = []
    for label, name, before, (how, *what), after in cases:
        brenlo.enter(name, before)
        (brenlo.type if how == "type" else brenlo.keys)(*what)
        brenlo.expect({name: after, **brenlo.partner_follows(name, after)} if after != before else {})
        results.append((label, brenlo.verify()))
        if results[-1][1]:
            brenlo.restart()
    return results


def pastes(brenlo):
    cases = [
        # (label, box, text before, clipboard, text after)
        ("digits cut to the room of an empty decimal box", "Red decimal", "", "12345", "123"),
        ("digits cut to the room left in a decimal box", "Red decimal", "2", "0000", "200"),
        ("digits cut to the room of an empty hex box", "Green hex", "", "ABC", "AB"),
        ("nothing fits in a full box", "Red decimal", "255", "1", "255"),
        ("a surrogate pair is not split (one unit free)", "Red decimal", "25", EMOJI, "25"),
        ("a surrogate pair is not split (three units free)", "Red decimal", "", "1" + EMOJI + EMOJI, "1" + EMOJI),
        ("a CR LF pair is not split (one unit free)", "Red decimal", "25", "\r\n", "25"),
        ("a CR LF pair goes in whole", "Red decimal", "2", "\r\n5", "2\r\n"),
        ("a lone CR is a line break of two units", "Red decimal", "", "1\r2", "1\r\n"),
        ("a lone LF is a line break of two units", "Red decimal", "", "12\n", "12"),
        ("U+2028 is a line break of two units", "Red decimal", "", "12\u2028", "12"),
        ("U+2029 is a line break of two units", "Red decimal", "", "12\u2029", "12"),
        ("U+2028 with room for its two units", "Red decimal", "", "1\u2028", "1\r\n"),
        ("a NUL ends the pasted text", "Red decimal", "", "1\x002", "1"),
    ]
    results = []
    for label, name, before, clipboard, after in cases:
        brenlo.enter(name, before)
        copy_to_clipboard(clipboard)
        brenlo.keys("ctrl+v")
        brenlo.expect({name: after, **brenlo.partner_follows(name, after)} if after != before else {})
        problems = brenlo.verify()
        # AT-SPI's text ends at a NUL, its count of the document's units does not.
        counted = brenlo.boxes[name].get_character_count()
        if counted != units(after.replace("\r\n", "\n")):
            problems.append(f"{name} counts {counted} units through AT-SPI, expected {after!r}")
        results.append(("paste: " + label, problems))
        if results[-1][1]:
            brenlo.restart()
    # U+FDD0 is one unit in the clipboard, but a text document may take it
    # for a paragraph mark; whatever it becomes, it must fit.
    brenlo.enter("Red decimal", "")
    copy_to_clipboard("12\ufdd0")
    brenlo.keys("ctrl+v")
    brenlo.settle()
    held = brenlo.text("Red decimal")
    problems = [] if held.startswith("12") else [f"the digits were lost: {held!r}"]
    brenlo.expect({"Red decimal": held, **brenlo.partner_follows("Red decimal", held)})
    results.append(("paste: U+FDD0 after two digits keeps the box within its length", problems + brenlo.verify()))
    return results


def drags(brenlo):
    def drag(source, target_x, target_y):
        brenlo.click(source)
        brenlo.keys("ctrl+a")
        extents = brenlo.boxes[source].get_extents(Atspi.CoordType.SCREEN)
        # On the selected digits, which stand at the right of the box.
        x, y = extents.x + extents.width - 12, extents.y + extents.height // 2
        xdotool("mousemove", x, y, "mousedown", "1")
        steps = 24
        for i in range(1, steps + 1):
            xdotool("mousemove", x + (target_x - x) * i // steps, y + (target_y - y) * i // steps)
            time.sleep(0.03)
        xdotool("mouseup", "1")

    def keys_still_work(target):
        # The next click must not drop anything, and typing must land in the box clicked.
        brenlo.click(target)
        brenlo.keys("ctrl+a")
        brenlo.type("7")
        landed = wait_until(lambda: brenlo.text(target) == "7")
        brenlo.expect({target: "7", **brenlo.partner_follows(target, "7")})
        return [] if landed else [f"typing after the drag did not reach {target}"]

    results = []
    frame = brenlo.frame.get_extents(Atspi.CoordType.SCREEN)

    drag("Red decimal", *brenlo.centre(brenlo.boxes["Green decimal"]))
    problems = keys_still_work("Blue decimal")
    results.append(("drag: the selected 255 onto a full decimal box moves nothing", problems + brenlo.verify()))

    brenlo.enter("Blue decimal", "123")
    brenlo.enter("Red hex", "")
    drag("Blue decimal", *brenlo.centre(brenlo.boxes["Red hex"]))
    problems = keys_still_work("Green hex")
    results.append(("drag: 123 onto an empty hex box moves nothing", problems + brenlo.verify()))

    # Slowly out of the box, released over bare window below the rows.
    drag("Green decimal", frame.x + 40, frame.y + frame.height - 15)
    problems = keys_still_work("Red decimal")
    results.append(("drag: released over the bare window, the text stays", problems + brenlo.verify()))
    return results


def atspi_writes(brenlo):
    cases = [
        # (label, box, text before, method, written, offset, text after, message)
        ("set text contents 12345", "Red decimal", "255", "set", "12345", 0, "123", None),
        ("insert text 12345 after a digit", "Green decimal", "2", "insert", "12345", 1, "212", None),
        ("set text contents 1e999", "Red decimal", "123", "set", "1e999", 0, "1e9", DECIMAL_MESSAGE),
        ("insert text 1e999 into an empty box", "Blue decimal", "", "insert", "1e999", 0, "1e9", DECIMAL_MESSAGE),
        ("insert text inside a surrogate pair", "Red decimal", EMOJI, "insert", "1", 1, EMOJI + "1", None),
        ("delete text of one half of a pair", "Red decimal", "1" + EMOJI, "delete", "1", 1, "1", None),
        ("insert text past the end is refused", "Green decimal", "2", "insert", "1", 5, "2", None),
        ("insert text before the start is refused", "Green decimal", "2", "insert", "1", -1, "2", None),
        ("insert text with a length past its text", "Blue decimal", "", "insert-long", "12", 0, "12", None),
        ("insert text with a length past its text before a digit", "Red decimal", "5", "insert-long", "1", 0, "15", None),
    ]
    results = []
    for label, name, before, method, written, offset, after, message in cases:
        brenlo.enter(name, before)
        writer = subprocess.Popen([sys.executable, __file__, "--atspi-write", str(brenlo.process.pid), name, method,
                                   written, str(offset)])
        if message:
            brenlo.expect({name: after}, repaint=False)
        else:
            brenlo.expect({name: after, **brenlo.partner_follows(name, after)} if after != before else {})
            # Nothing to see before the write has returned, unless a message came.
            wait_until(lambda: writer.poll() is not None or brenlo.messages())
        problems = brenlo.verify(message)
        # AT-SPI's text ends at a NUL, its count of the document's units does not.
        counted = brenlo.boxes[name].get_character_count()
        if counted != units(after):
            problems.append(f"{name} counts {counted} units through AT-SPI, expected {after!r}")
        try:
            if writer.wait(timeout=DEADLINE) != 0:
                problems.append("the AT-SPI write failed")
        except subprocess.TimeoutExpired:
            writer.kill()
            problems.append("the AT-SPI write never returned")
        results.append(("AT-SPI: " + label, problems))
        if problems:
            brenlo.restart()
    return results


def exit_problems(brenlo, still_runs):
    """What is wrong with how Brenlo ended: it must end, and with exit code 0."""
    try:
        code = brenlo.process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        return [still_runs]
    return [] if code == 0 else [f"exit code {code}"]


class Xlib:
    """libX11 for the requests that must have reached the X server when the
    call returns, and for reading the input focus as the server holds it."""

    def __init__(self):
        import ctypes
        self.ctypes = ctypes
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.lib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                            ctypes.POINTER(ctypes.c_int)]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def close(self):
        self.lib.XCloseDisplay(self.display)

    def destroy(self, window):
        self.lib.XDestroyWindow(self.display, window)
        self.lib.XSync(self.display, 0)

    def focus(self, window):
        revert_to_parent, current_time = 2, 0
        self.lib.XSetInputFocus(self.display, window, revert_to_parent, current_time)
        self.lib.XSync(self.display, 0)

    def input_focus(self):
        window, revert = self.ctypes.c_ulong(), self.ctypes.c_int()
        self.lib.XGetInputFocus(self.display, self.ctypes.byref(window), self.ctypes.byref(revert))
        return window.value


def destroy_window(window):
    """Another X client's XDestroyWindow of the window."""
    x = Xlib()
    try:
        x.destroy(window)
    finally:
        x.close()


def message_window(brenlo):
    found = wait_until(lambda: [w for w in xdotool_search("--onlyvisible", "--pid", brenlo.process.pid)
                                if w != brenlo.window])
    return found[0] if found else None


def message_destroyed(brenlo):
    """The message's window destroyed by another program ends the message as
    OK does: the window takes input again and its writes go in."""
    problems = open_hex_message(brenlo)
    dialog = message_window(brenlo)
    if dialog is None:
        return [("a destroyed message ends as OK", problems + ["no message window"])]
    destroy_window(dialog)
    if not wait_until(lambda: not brenlo.messages()):
        problems.append("the message is still open")
    brenlo.keys("BackSpace")
    brenlo.type("A")
    brenlo.expect({"Blue hex": "A", "Blue decimal": "10"})
    return [("a destroyed message ends as OK", problems + brenlo.verify())]


def main_window_destroyed(brenlo):
    """The main window destroyed by another program ends Brenlo as a close
    does, with a message open or not."""
    results = []
    for with_message in (False, True):
        problems = open_hex_message(brenlo) if with_message else []
        destroy_window(brenlo.window)
        problems += exit_problems(brenlo, "Brenlo still runs after its window was destroyed")
        results.append((f"the main window destroyed {'with' if with_message else 'without'} a message open "
                        "ends Brenlo with exit code 0", problems))
        brenlo.restart()
    return results


def atspi_cut_while_message_open(brenlo):
    """Nothing changes while a message is open, the clipboard included."""
    brenlo.enter("Red decimal", "12")
    copy_to_clipboard("kept")
    problems = open_hex_message(brenlo)
    problems += run_atspi_write(brenlo, "Red decimal", "cut", "2")
    held = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          timeout=DEADLINE).stdout
    if held != b"kept":
        problems.append(f"the clipboard holds {held!r}")
    if not brenlo.close_message():
        problems.append("the message did not close")
    return [("AT-SPI: a cut while a message is open changes neither the box nor the clipboard",
             problems + brenlo.verify())]


def run_atspi_write(brenlo, name, method, text, offset=0):
    """Writes through AT-SPI from another process and waits for the reply."""
    writer = subprocess.run([sys.executable, __file__, "--atspi-write", str(brenlo.process.pid), name, method, text,
                             str(offset)], timeout=DEADLINE * 2)
    return [] if writer.returncode == 0 else ["the AT-SPI write failed"]


def atspi_undo(brenlo):
    brenlo.enter("Red decimal", "12")
    problems = run_atspi_write(brenlo, "Red decimal", "set", "34")
    brenlo.expect({"Red decimal": "34", "Red hex": "22"})
    results = [("AT-SPI undo: set text contents 34 over 12", problems + brenlo.verify())]
    brenlo.keys("ctrl+z")
    brenlo.expect({"Red decimal": "12", "Red hex": "C"})
    results.append(("AT-SPI undo: one Ctrl+Z brings back 12", brenlo.verify()))
    return results


def swatch_speaks(brenlo):
    from gi.repository import GLib
    heard = []

    def listen(event):
        if event.source == brenlo.swatch:
            heard.append(event.type)

    listener = Atspi.EventListener.new(listen)
    listener.register("object:property-change:accessible-description")
    context = GLib.MainContext.default()

    def heard_since(count):
        while context.iteration(False):
            pass
        return len(heard) > count

    brenlo.swatch.clear_cache()
    results = [("swatch: the description says white", [] if brenlo.swatch.get_description().endswith(
        ": red 255, green 255, blue 255") else [f"description {brenlo.swatch.get_description()!r}"])]
    for name, text, spoken in (("Green decimal", "0", "red 255, green 0, blue 255"),
                               ("Blue hex", "8", "red 255, green 0, blue 8")):
        before = len(heard)
        brenlo.enter(name, text)
        problems = brenlo.verify()
        if not wait_until(lambda: heard_since(before)):
            problems.append("no change of the description was heard")
        brenlo.swatch.clear_cache()
        if not brenlo.swatch.get_description().endswith(": " + spoken):
            problems.append(f"description {brenlo.swatch.get_description()!r}, expected to end {spoken!r}")
        results.append((f"swatch: {text} in {name} is heard as {spoken}", problems))
    listener.deregister("object:property-change:accessible-description")
    return results


def read_picture(window):
    """The window's pixels: (width, height, rows of RGB bytes)."""
    ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], check=True,
                         capture_output=True, timeout=DEADLINE).stdout
    magic, size, _maximum, pixels = ppm.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels


def frame_gaps(picture, seed, background):
    """The pixels of the one-pixel ring around the area of the seed's colour
    that show that colour or the window's background: where a frame is lost."""
    width, height, pixels = picture

    def at(x, y):
        i = (y * width + x) * 3
        return pixels[i:i + 3]

    colour = at(*seed)
    area, todo = {seed}, [seed]
    while todo:
        x, y = todo.pop()
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 < n[0] < width - 1 and 0 < n[1] < height - 1 and n not in area and at(*n) == colour:
                area.add(n)
                todo.append(n)
    left, right = min(x for x, _ in area) - 1, max(x for x, _ in area) + 1
    top, bottom = min(y for _, y in area) - 1, max(y for _, y in area) + 1
    ring = [(x, y) for x in range(left, right + 1) for y in (top, bottom)]
    ring += [(x, y) for y in range(top + 1, bottom) for x in (left, right)]
    return [point for point in ring if at(*point) in (colour, background)]


def frames_whole_at_densities(brenlo):
    """The one-pixel frames of the boxes and the swatch stay whole where Qt
    scales the window by a fraction."""
    brenlo.stop()
    results = []
    for dpi in (96, 110, 125, 150):
        brenlo.__init__(brenlo.executable, brenlo.close_window, QT_FONT_DPI=str(dpi))
        # The swatch cyan, so that its light lower and right edges show, and
        # Red decimal scrolled to its second line: from the swatch, where the
        # focus starts, Tab leads to Red decimal.
        brenlo.keys("Tab", "ctrl+a", "0", "Return")
        typed = wait_until(lambda: brenlo.text("Red decimal") == "0\r\n" and brenlo.text("Red hex") == "0")
        problems = [] if typed else ["0 and Enter typed into Red decimal were lost"]
        time.sleep(0.5)  # the repaint that follows the edit
        picture = read_picture(brenlo.window)
        frame = brenlo.frame.get_extents(Atspi.CoordType.WINDOW)
        scale = picture[0] / frame.width  # AT-SPI counts unscaled pixels
        background = picture[2][:3]  # the window's top left corner
        for name, accessible in [*brenlo.boxes.items(), ("Colour swatch", brenlo.swatch)]:
            extents = accessible.get_extents(Atspi.CoordType.WINDOW)
            # Left of a box's right-justified digits, or the swatch's middle.
            x = extents.x + (2 if name in brenlo.boxes else extents.width // 2)
            seed = (int(x * scale), int((extents.y + extents.height // 2) * scale))
            gaps = frame_gaps(picture, seed, background)
            if gaps:
                problems.append(f"{name}: {len(gaps)} pixels of its frame lost, the first at {gaps[0]}")
        results.append((f"frames whole at {dpi} dpi", problems))
        brenlo.stop()
    return results


def focus_returns(brenlo):
    results = []
    brenlo.enter("Green decimal", "12")
    # Without a window manager, minimising is what one does to the window:
    # unmap it; restoring maps it again and gives it the input focus.
    xdotool("windowunmap", "--sync", brenlo.window)
    xdotool("windowmap", "--sync", brenlo.window)
    xdotool("windowfocus", "--sync", brenlo.window)
    brenlo.type("3")
    brenlo.expect({"Green decimal": "123", "Green hex": "7B"})
    results.append(("focus: back in the decimal box after minimise and restore", brenlo.verify()))

    brenlo.enter("Blue hex", "")
    brenlo.type("g")
    brenlo.expect({"Blue hex": "g"}, repaint=False)
    results.append(("focus: a bad hex entry gets the hex message", brenlo.verify(HEX_MESSAGE)))
    brenlo.keys("BackSpace")
    brenlo.type("A")
    brenlo.expect({"Blue hex": "A", "Blue decimal": "10"})
    results.append(("focus: back in the hex box after the message closed", brenlo.verify()))
    return results


def open_hex_message(brenlo):
    brenlo.enter("Blue hex", "")
    brenlo.type("g")
    brenlo.expect({"Blue hex": "g"}, repaint=False)
    return [] if wait_until(brenlo.messages) else ["no message for g"]


def active_window():
    found = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=DEADLINE).stdout
    return int(found) if found.strip().isdigit() else None


# The dances below take the keys away from the message and then ask for the
# main window. The window hands the activation on to the message at once, so
# xdotool's --sync, which polls every 30 ms until it sees the main window
# itself active or focused, may never see it and waits out all its tries, for
# many seconds, past the deadline on a busy machine. The check instead waits for
# the message to hold the keys.

def minimise_and_restore(brenlo, _other, dialog, x):
    if WINDOW_MANAGER:
        xdotool("windowminimize", "--sync", brenlo.window)
        # The message goes with its window.
        if not wait_until(lambda: active_window() != dialog and x.input_focus() != dialog):
            return ["the message kept the activation while its window was minimised"]
        xdotool("windowactivate", brenlo.window)
    else:
        # Without a window manager, minimising is what one does to the window:
        # unmap it; restoring maps it again and gives it the input focus.
        xdotool("windowunmap", "--sync", brenlo.window)
        xdotool("windowmap", "--sync", brenlo.window)
        x.focus(brenlo.window)
    return []


def another_window_and_back(brenlo, other, dialog, x):
    if WINDOW_MANAGER:
        xdotool("windowactivate", "--sync", other)
        xdotool("windowactivate", brenlo.window)
    else:
        x.focus(other)
        x.focus(brenlo.window)
    return []


def message_has_the_keys(dialog, x):
    return x.input_focus() == dialog and (not WINDOW_MANAGER or active_window() == dialog)


def message_keeps_the_keys(brenlo):
    """The window activated again while its message is open hands the keys to
    the message: the key closes it, and the focus is back in the box."""
    other = subprocess.Popen(["xmessage", "-title", "brenlo-other-window", "another window"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = Xlib()
    try:
        found = wait_until(lambda: xdotool_search("--onlyvisible", "--name", "^brenlo-other-window$"))
        if not found:
            return [("activation: another window", ["xmessage showed no window"])]
        results = []
        for dance in (minimise_and_restore, another_window_and_back):
            for key in ("Return", "Escape", "space"):
                label = f"activation: {key} closes the message after {dance.__name__.replace('_', ' ')}"
                problems = open_hex_message(brenlo)
                dialog = message_window(brenlo)
                if dialog is None:
                    problems.append("no message window")
                else:
                    problems += dance(brenlo, found[0], dialog, x)
                    if not wait_until(lambda: message_has_the_keys(dialog, x)):
                        problems.append("the keys did not go back to the message")
                # Digits go nowhere while the message has the keys.
                brenlo.keys("7", key)
                if not wait_until(lambda: not brenlo.messages(), 5.0):
                    problems.append(f"{key} did not reach the message")
                    brenlo.close_message()
                elif not brenlo.keys_back():
                    problems.append(f"the keys did not come back to the window after {key} closed its message")
                brenlo.keys("BackSpace")
                brenlo.type("A")
                brenlo.expect({"Blue hex": "A", "Blue decimal": "10"})
                results.append((label, problems + brenlo.verify()))
                if results[-1][1]:
                    brenlo.restart()
        return results
    finally:
        x.close()
        other.kill()
        other.wait()


def click_while_message_open(brenlo):
    problems = open_hex_message(brenlo)
    x, y = brenlo.centre(brenlo.boxes["Red decimal"])
    xdotool("mousemove", x, y, "click", "1")
    brenlo.keys("Return")
    if not wait_until(lambda: not brenlo.messages(), 5.0):
        problems.append("Return after the click did not reach the message")
        brenlo.close_message()
    elif not brenlo.keys_back():
        problems.append("the keys did not come back to the window after Return closed its message")
    brenlo.keys("BackSpace")
    brenlo.type("A")
    brenlo.expect({"Blue hex": "A", "Blue decimal": "10"})
    return [("activation: a click into another box while the message is open moves nothing",
             problems + brenlo.verify())]


def undo(brenlo):
    brenlo.click("Red hex")
    brenlo.keys("ctrl+a")
    brenlo.type("a")
    brenlo.expect({"Red hex": "A", "Red decimal": "10"})
    results = [("undo: a over the selected FF reads A and 10", brenlo.verify())]
    brenlo.keys("ctrl+z")
    brenlo.expect({"Red hex": "FF", "Red decimal": "255"})
    results.append(("undo: one Ctrl+Z brings back FF and 255", brenlo.verify()))
    return results


def closing_with_a_message(brenlo):
    brenlo.enter("Red decimal", "30")
    brenlo.type("0")
    opened = wait_until(brenlo.messages)
    problems = [] if opened else ["no message for 300"]
    subprocess.run([sys.executable, brenlo.close_window, str(brenlo.window)], check=True, timeout=DEADLINE)
    problems += exit_problems(brenlo, "Brenlo still runs after WM_DELETE_WINDOW")
    return [("closing the window while a message is open ends Brenlo with exit code 0", problems)]


ROUTES = [key_presses, pastes, drags, atspi_writes, atspi_undo, atspi_cut_while_message_open, swatch_speaks,
          frames_whole_at_densities, focus_returns, message_keeps_the_keys, click_while_message_open, undo,
          closing_with_a_message, message_destroyed, main_window_destroyed]
# The routes that a window manager changes, run again under one.
WINDOW_MANAGER_ROUTES = [message_keeps_the_keys, click_while_message_open]
WINDOW_MANAGER = os.environ.get("BRENLO_WINDOW_MANAGER")


def main(executable, close_window):
    try:
        load_atspi()
        bus = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=DEADLINE)
        if bus.returncode != 0:
            raise RuntimeError(bus.stderr.strip())
    except Exception as error:  # whatever stops AT-SPI is a reason to skip, not a fault of Brenlo's
        print(f"SKIP: AT-SPI cannot be started: {error}")
        return 77

    map_unusual_keys()
    checks = Checks()
    for route in WINDOW_MANAGER_ROUTES if WINDOW_MANAGER else ROUTES:
        brenlo = None
        try:
            brenlo = Brenlo(executable, close_window)
            for name, problems in route(brenlo):
                checks.check(name, problems)
        except Exception as error:
            checks.check(route.__name__.replace("_", " "), [f"stopped: {error!r}"])
        finally:
            if brenlo:
                brenlo.stop()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    if len(sys.argv) == 7 and sys.argv[1] == "--atspi-write":
        atspi_write(int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]))
    elif len(sys.argv) == 3:
        sys.exit(main(sys.argv[1], sys.argv[2]))
    else:
        sys.exit(__doc__)
