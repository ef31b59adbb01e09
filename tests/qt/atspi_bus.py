"""Raw D-Bus calls on the accessibility bus to a running Brenlo, as any program
on the user's session could make them: any path, member, signature and
arguments. Used by the surface test and the fuzzer."""
import os
import subprocess
import time

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

TITLE = "Color and hex conversion demo"
ROOT = "/org/a11y/atspi/accessible/root"
TEXT = "org.a11y.atspi.Text"
EDITABLE = "org.a11y.atspi.EditableText"
ACCESSIBLE = "org.a11y.atspi.Accessible"
LIMITS = {"Red decimal": 3, "Green decimal": 3, "Blue decimal": 3, "Red hex": 2, "Green hex": 2, "Blue hex": 2}


class NoAnswer(Exception):
    """The call got neither a reply nor an error in its time."""


def wait_until(condition, deadline=20.0):
    """Polls until condition() gives something true; returns the last value."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def accessibility_address():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 20000, None)
    return reply.unpack()[0]


def accessibility_bus():
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(accessibility_address(), flags, None, None)


class Brenlo:
    """One running Brenlo on an X display and D-Bus session of the caller's,
    reached by its name on the accessibility bus."""

    def __init__(self, executable, **environment):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment)
        self.process = subprocess.Popen([executable], env=env)
        self.bus = accessibility_bus()
        self.name = wait_until(self.find_name)
        if not self.name:
            raise RuntimeError("Brenlo is not on the accessibility bus")
        self.boxes = wait_until(self.find_boxes)
        if not self.boxes:
            raise RuntimeError("Brenlo's boxes are not on the accessibility bus")

    def find_name(self):
        names = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ListNames", None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                pid = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), None,
                                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            except GLib.Error:
                continue
            if pid == self.process.pid:
                return name
        return None

    def find_boxes(self):
        """The six boxes' paths by name, under the main window."""
        try:
            for path in self.children(ROOT):
                if self.property(path, ACCESSIBLE, "Name") == TITLE:
                    named = {self.property(child, ACCESSIBLE, "Name"): child for child in self.children(path)}
                    return {name: named[name] for name in LIMITS if name in named} if len(named) > 6 else None
        except (GLib.Error, NoAnswer):
            return None
        return None

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def send(self, path, interface, member, signature="", values=(), answered=None):
        """Sends one call and does not wait for its answer; `answered` is
        called with the reply or error once the default main context runs."""
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if signature:
            message.set_body(GLib.Variant(f"({signature})", tuple(values)))
        if answered is None:
            message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
            self.bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
        else:
            self.bus.send_message_with_reply(message, Gio.DBusSendMessageFlags.NONE, 3600 * 1000, None,
                                             lambda bus, result: answered())

    def messages_open(self):
        """How many windows besides the main one the application shows."""
        return len(self.children(ROOT)) - 1

    def call(self, path, interface, member, signature="", values=(), timeout=1.0):
        """Sends one call; returns its reply's values, or raises GLib.Error for
        an error reply and NoAnswer for none in `timeout` seconds."""
        message = Gio.DBusMessage.new_method_call(self.name, path, interface, member)
        if signature:
            message.set_body(GLib.Variant(f"({signature})", tuple(values)))
        try:
            reply, _ = self.bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                             int(timeout * 1000), None)
        except GLib.Error as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                raise NoAnswer(f"{interface}.{member}({signature}) on {path}") from error
            raise
        reply.to_gerror()
        body = reply.get_body()
        return body.unpack() if body is not None else ()

    def property(self, path, interface, name):
        return self.call(path, "org.freedesktop.DBus.Properties", "Get", "ss", (interface, name))[0]

    def children(self, path):
        return [child_path for _, child_path in self.call(path, ACCESSIBLE, "GetChildren")[0]]

    def paths(self):
        """Every object path under the application, the message boxes' included."""
        found, waiting = [], [ROOT]
        while waiting:
            path = waiting.pop()
            found.append(path)
            try:
                waiting += [child for child in self.children(path) if child not in found and child != "/org/a11y/atspi/null"]
            except (GLib.Error, NoAnswer):
                pass
        return found

    def text(self, name):
        return self.call(self.boxes[name], TEXT, "GetText", "ii", (0, -1))[0]

    def count(self, name):
        return self.property(self.boxes[name], TEXT, "CharacterCount")

    def broken_rules(self):
        """What in each box breaks a box's rules: more units than its limit, a
        NUL (which the bus cannot carry: the text read comes back short) or a
        lone half of a pair (which the bus carries as U+FFFD)."""
        problems = []
        for name, limit in LIMITS.items():
            count, text = self.count(name), self.text(name)
            units = len(text.encode("utf-16-le")) // 2
            if count > limit:
                problems.append(f"{name} holds {count} units, over its {limit}")
            if units < count:
                problems.append(f"{name} holds {count} units, {units} of them readable: a NUL")
            if "\ufffd" in text or "?" in text:
                problems.append(f"{name} holds {text!r}: a lone half of a pair")
        return problems


def copy_to_clipboard(data):
    """Leaves xclip serving `data` (bytes) as the clipboard's text."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=data, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)
    if not wait_until(lambda: clipboard() == data):
        raise RuntimeError(f"the clipboard never served {data!r}")


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=20).stdout
