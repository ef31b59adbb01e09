#!/usr/bin/env python3
"""Fuzzes the real Brenlo's accessibility surface for a bounded time: random
method calls with random signatures and arguments, and declared ones with
random arguments, against every object path of the running window (the
message boxes' too) and a few that name nothing. Fails when Brenlo dies,
stops answering for more than a second, or a box leaves its rules (more than
its limit, a lone half of a pair, a NUL). Prints its calls per second.

Run (by atspi_session.sh): atspi_fuzz.py BRENLO SECONDS [SEED]
"""
import random
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

from gi.repository import GLib

from atspi_bus import ACCESSIBLE, ROOT, Brenlo, NoAnswer

INT_MAX = 2**31 - 1
# No "?" and no U+FFFD: the bus shows a lone half of a pair as one of them.
ALPHABET = "0123456789ABCDEFabcdef +-.eE\t\r\n\u00e9\u200d\U0001F600"
BASIC = "ibusdnqxtyog"
MEMBERS = ["Get", "GetAll", "Set", "Introspect", "Ping", "GetText", "DeleteText", "Foo"]
INTERFACES = ["org.freedesktop.DBus.Properties", "org.freedesktop.DBus.Introspectable", "org.freedesktop.DBus.Peer",
              "org.a11y.atspi.Text", "org.a11y.atspi.EditableText", "org.a11y.atspi.Nothing", None]
BOGUS_PATHS = ["/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/1", "/org/a11y/atspi/accessible/root/x",
               "/org/a11y/atspi/accessible/4294967295", "/org/a11y/atspi/null"]


def integer(rng, low, high):
    edges = [low, high, -1, 0, 1, 2, 3, 4, rng.randint(-8, 8), rng.randint(low, high)]
    return min(max(rng.choice(edges), low), high)


def text(rng):
    length = rng.choice([0, 1, 2, 3, 4, 8, 300])
    return "".join(rng.choice(ALPHABET) for _ in range(length))


def value(rng, kind):
    """A random value of one complete type of this grammar."""
    makers = {
        "i": lambda: integer(rng, -2**31, INT_MAX), "u": lambda: integer(rng, 0, 2**32 - 1),
        "n": lambda: integer(rng, -2**15, 2**15 - 1), "q": lambda: integer(rng, 0, 2**16 - 1),
        "x": lambda: integer(rng, -2**63, 2**63 - 1), "t": lambda: integer(rng, 0, 2**64 - 1),
        "y": lambda: integer(rng, 0, 255), "b": lambda: rng.random() < 0.5, "d": lambda: rng.uniform(-1e9, 1e9),
        "s": lambda: text(rng), "o": lambda: rng.choice(["/", "/org/a11y/atspi/accessible/root"]),
        "g": lambda: rng.choice(["", "i", "ii", "s"]), "v": lambda: GLib.Variant("i", integer(rng, -9, 9)),
        "as": lambda: [text(rng) for _ in range(rng.randint(0, 3))],
        "a{ss}": lambda: {text(rng): text(rng) for _ in range(rng.randint(0, 2))},
        "(is)": lambda: (integer(rng, -9, 9), text(rng)),
    }
    return makers[kind]()


def random_types(rng):
    return [rng.choice(list(BASIC) + ["v", "as", "a{ss}", "(is)"]) for _ in range(rng.randint(0, 5))]


def declared_methods(brenlo, path):
    """(interface, member, [in-types]) for every method the path's introspection declares."""
    try:
        data = brenlo.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")[0]
    except (GLib.Error, NoAnswer):
        return []
    methods = []
    for interface in ElementTree.fromstring(data).iter("interface"):
        for method in interface.iter("method"):
            types = [arg.get("type") for arg in method.iter("arg") if arg.get("direction", "in") == "in"]
            methods.append((interface.get("name"), method.get("name"), types))
    return methods


def one_call(rng, brenlo, surface, pending):
    """A random call: a declared method with random arguments, one with a
    random signature, or a random member of a random interface."""
    path = rng.choice(list(surface)) if rng.random() < 0.97 else rng.choice(BOGUS_PATHS)
    methods = surface.get(path) or [(None, "Foo", [])]
    interface, member, types = rng.choice(methods)
    dice = rng.random()
    if dice < 0.15:
        types = random_types(rng)
    elif dice < 0.25:
        interface, member, types = rng.choice(INTERFACES), rng.choice(MEMBERS), random_types(rng)
    elif dice < 0.3:
        interface, member = "org.freedesktop.DBus.Properties", rng.choice(["Get", "GetAll", "Set"])
        types = ["s", "s", "v"][:rng.randint(0, 3)]
    if not all(kind in BASIC or kind in ("v", "as", "a{ss}", "(is)") for kind in types):
        types = random_types(rng)
    values = [value(rng, kind) for kind in types]
    # Property calls name a real interface and property now and then.
    if interface == "org.freedesktop.DBus.Properties" and types[:2] == ["s", "s"]:
        values[0] = rng.choice(["org.a11y.atspi.Text", ACCESSIBLE, "org.a11y.atspi.Application", values[0]])
        values[1] = rng.choice(["CharacterCount", "CaretOffset", "Name", "ChildCount", "Id", values[1]])
    call = f"{interface}.{member}({''.join(types)}) {values!r:.120} on {path}"
    pending[call] = time.monotonic()
    brenlo.send(path, interface, member, "".join(types), values, lambda: pending.pop(call, None))
    return call


def discover(brenlo):
    return {path: declared_methods(brenlo, path) for path in brenlo.paths()}


def fill_clipboard(rng):
    data = rng.choice([b"1\x002", b"12", "\U0001F600".encode(), b"", b"ABC\r\n1", text(rng).encode()])
    subprocess.run(["xclip", "-selection", "clipboard"], input=data, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)


def close_messages(brenlo, closed):
    """Closes the messages the calls raised, so that writes are taken again."""
    if brenlo.messages_open() > 0:
        subprocess.run(["xdotool", "key", "Return"], timeout=20)
        closed.append("a message")


def unanswered(brenlo, pending, closed):
    """A call left without an answer for more than a second. A write that
    raised a message is answered once the message closes: while one is open,
    the fuzzer closes it (Return) instead."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    late = [call for call, sent in pending.items() if time.monotonic() - sent > 1.0]
    if not late:
        return []
    if brenlo.messages_open() > 0:
        close_messages(brenlo, closed)
        for call in late:
            pending[call] = time.monotonic()
        return []
    return [f"no answer within a second to {late[0]}"]


def problems_now(brenlo, pending, closed):
    if not brenlo.alive():
        return [f"Brenlo ended with {brenlo.process.returncode}"]
    if late := unanswered(brenlo, pending, closed):
        return late
    started = time.monotonic()
    try:
        brenlo.call(ROOT, ACCESSIBLE, "GetRole", timeout=1.0)
    except NoAnswer:
        return [f"Brenlo did not answer within a second (waited {time.monotonic() - started:.1f} s)"]
    except GLib.Error as error:
        try:
            return [f"Brenlo ended with {brenlo.process.wait(2)}"]
        except subprocess.TimeoutExpired:
            return [f"Brenlo's root refused its role: {error.message}"]
    return []


def rules_now(brenlo):
    try:
        return brenlo.broken_rules()
    except (GLib.Error, NoAnswer) as error:
        # A box that cannot be read: Brenlo is dying, or stopped answering.
        problems = problems_now(brenlo, {}, [])
        return problems or [f"a box could not be read: {error}"]


def fuzz(executable, seconds, seed):
    rng = random.Random(seed)
    brenlo = Brenlo(executable)
    try:
        surface = discover(brenlo)
        calls, recent, pending, closed = 0, [], {}, []
        started = time.monotonic()
        while time.monotonic() - started < seconds:
            recent = (recent + [one_call(rng, brenlo, surface, pending)])[-5:]
            calls += 1
            problems = problems_now(brenlo, pending, closed)
            if not problems and calls % 25 == 0:
                problems = rules_now(brenlo)
                close_messages(brenlo, closed)
            if problems:
                return calls, time.monotonic() - started, len(closed), problems + ["after the calls:"] + recent
            if calls % 200 == 0:
                fill_clipboard(rng)
                surface = discover(brenlo)
        return calls, time.monotonic() - started, len(closed), []
    finally:
        brenlo.stop()


def main(executable, seconds, seed):
    print(f"fuzzing for {seconds} s, seed {seed}", flush=True)
    calls, took, messages, problems = fuzz(executable, seconds, seed)
    print(f"{calls} calls in {took:.1f} s: {calls / took:.0f} calls/s; {messages} messages raised and closed")
    for problem in problems:
        print(f"  {problem}")
    print("FAIL: " + problems[0] if problems else "ok: no crash, no hang, every box within its rules")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], float(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) == 4 else random.randrange(2**32)))
