#!/usr/bin/env python3
"""Calls on the real Brenlo's boxes through the accessibility bus that a
hostile or careless program could make: arguments missing or too many, ranges
outside the text, a clipboard owner that never answers, a NUL on the clipboard,
a cut over half a pair. Every call must get an answer or an error within a
second, Brenlo must stay up, and a box must take text by the same rules as the
user's own paste and cut. Prints ok/FAIL per check; exits 1 on any failure.

Run (by atspi_session.sh): atspi_surface_test.py BRENLO
"""
import signal
import subprocess
import sys
import time

from gi.repository import GLib

from atspi_bus import (EDITABLE, TEXT, Brenlo, NoAnswer, accessibility_address, clipboard, copy_to_clipboard,
                       wait_until)

BOX = "Red decimal"
EMOJI = "\U0001F600"
INT_MAX = 2**31 - 1


def answered(brenlo, path, interface, member, signature="", values=()):
    """'reply', 'error' or 'no answer' for one call."""
    try:
        brenlo.call(path, interface, member, signature, values)
        return "reply"
    except GLib.Error:
        return "error"
    except NoAnswer:
        return "no answer"


def still_up(brenlo):
    if not brenlo.alive():
        return [f"Brenlo ended with {brenlo.process.returncode}"]
    return [] if answered(brenlo, brenlo.boxes[BOX], TEXT, "GetText", "ii", (0, -1)) == "reply" else [
        "the box no longer answers"]


def set_text(brenlo, text):
    brenlo.call(brenlo.boxes[BOX], EDITABLE, "SetTextContents", "s", (text,))
    if not wait_until(lambda: brenlo.text(BOX) == text, 5):
        raise RuntimeError(f"the box never held {text!r}")


def click_box(brenlo):
    x, y, width, height = brenlo.call(brenlo.boxes[BOX], "org.a11y.atspi.Component", "GetExtents", "u", (0,))[0]
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1", "sleep", "0.3"],
                   check=True, timeout=20)


def select_all_and_copy(brenlo):
    click_box(brenlo)
    subprocess.run(["xdotool", "key", "ctrl+a", "ctrl+c"], check=True, timeout=20)
    wait_until(lambda: clipboard() == brenlo.text(BOX).encode(), 5)


def deletions_after_a_copy(brenlo):
    """A refused deletion after the user copied from the box, and one while a message is open."""
    select_all_and_copy(brenlo)
    problems = []
    for start, end in [(-1, 0), (5, 9), (-1, 0), (2, 1)] * 3:
        result = answered(brenlo, brenlo.boxes[BOX], EDITABLE, "DeleteText", "ii", (start, end))
        if result == "no answer":
            problems.append(f"DeleteText({start}, {end}) got no answer")
    problems += still_up(brenlo)
    # "300" raises the decimal message, open until a key closes it.
    brenlo.send(brenlo.boxes[BOX], EDITABLE, "SetTextContents", "s", ("300",))
    if not wait_until(lambda: brenlo.messages_open() > 0, 10):
        return [("deletions after a copy", problems + ["no message opened"])]
    for start, end in [(-1, 0), (0, 1), (1, 2)]:
        if answered(brenlo, brenlo.boxes[BOX], EDITABLE, "DeleteText", "ii", (start, end)) == "no answer":
            problems.append(f"DeleteText({start}, {end}) with the message open got no answer")
    problems += still_up(brenlo)
    subprocess.run(["xdotool", "key", "Return"], check=True, timeout=20)
    return [("refused deletions after a copy and while a message is open", problems)]


def calls_with_missing_arguments(brenlo):
    path = brenlo.boxes[BOX]
    cases = [
        ("org.freedesktop.DBus.Properties", "GetAll", "s", (TEXT,)),
        ("org.freedesktop.DBus.Properties", "Get", "s", (TEXT,)),
        ("org.freedesktop.DBus.Properties", "Set", "ssv", (TEXT, "CaretOffset", GLib.Variant("i", 1))),
        (TEXT, "GetText", "", ()),
        (TEXT, "GetText", "i", (0,)),
        (EDITABLE, "CopyText", "", ()),
        (EDITABLE, "SetTextContents", "", ()),
        ("org.a11y.atspi.Component", "GetExtents", "", ()),
        ("org.a11y.atspi.Action", "DoAction", "", ()),
        ("org.a11y.atspi.Accessible", "GetChildAtIndex", "", ()),
        (TEXT, "GetText", "ss", ("0", "1")),
        (None, "GetText", "ii", (0, 1)),
    ]
    problems = []
    for interface, member, signature, values in cases:
        result = answered(brenlo, path, interface, member, signature, values)
        if result != "error":
            problems.append(f"{interface}.{member}({signature}): {result}, not an error")
        if not brenlo.alive():
            problems.append(f"{interface}.{member}({signature}) ended Brenlo")
            break
    introspection = subprocess.run(["gdbus", "introspect", "--address", accessibility_address(),
                                    "--dest", brenlo.name, "--object-path", path], capture_output=True, text=True,
                                   timeout=20)
    if "org.a11y.atspi.EditableText" not in introspection.stdout:
        problems.append(f"gdbus introspect gave {introspection.returncode}: {introspection.stderr.strip()}")
    return [("calls with missing or wrong arguments are errors", problems + still_up(brenlo))]


def insertion_lengths(brenlo):
    path = brenlo.boxes[BOX]
    set_text(brenlo, "")
    problems = []
    if answered(brenlo, path, EDITABLE, "InsertText", "isii", (0, "1", 3, 0)) != "error":
        problems.append("InsertText(isii) was not refused")
    brenlo.call(path, EDITABLE, "InsertText", "isi", (0, "1", 3))
    if brenlo.count(BOX) != 1 or brenlo.text(BOX) != "1":
        problems.append(f"InsertText(0, '1', 3) left {brenlo.count(BOX)} units, {brenlo.text(BOX)!r}")
    return [("an insertion's length goes no further than its text", problems + still_up(brenlo))]


def range_extents(brenlo):
    path = brenlo.boxes[BOX]
    started = time.monotonic()
    result = answered(brenlo, path, TEXT, "GetRangeExtents", "iiu", (0, INT_MAX, 0))
    took = time.monotonic() - started
    problems = [] if result == "reply" else [f"GetRangeExtents(0, INT_MAX): {result} after {took:.1f} s"]
    return [("the extents of a range up to INT_MAX", problems + still_up(brenlo))]


def units_at_the_end(brenlo):
    """A character, word, sentence or line at, before and after the end of the text."""
    path = brenlo.boxes[BOX]
    set_text(brenlo, "1 2")
    problems = []
    for member in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
        for boundary in range(7):
            result = answered(brenlo, path, TEXT, member, "iu", (3, boundary))
            if result != "reply":
                problems.append(f"{member}(3, {boundary}): {result}")
    before = brenlo.call(path, TEXT, "GetTextBeforeOffset", "iu", (3, 1))
    if before != ("2", 2, 3):
        problems.append(f"the word before the end is {before}")
    return [("the text units at the end of the text", problems + still_up(brenlo))]


def refused_deletion_with_a_silent_clipboard(brenlo):
    """A clipboard owner that never answers must not hold up a deletion."""
    # In the foreground (-quiet), so that this test stops its own xclip and no other.
    owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner.stdin.write(b"12")
    owner.stdin.close()
    problems = [] if wait_until(lambda: clipboard() == b"12", 5) else ["xclip never served the clipboard"]
    owner.send_signal(signal.SIGSTOP)
    try:
        for start, end in [(-1, 0), (1, 1)]:
            result = answered(brenlo, brenlo.boxes[BOX], EDITABLE, "DeleteText", "ii", (start, end))
            if result == "no answer":
                problems.append(f"DeleteText({start}, {end}) got no answer within a second")
    finally:
        owner.send_signal(signal.SIGCONT)
        owner.terminate()
        owner.wait(10)
    return [("a refused deletion with a silent clipboard owner", problems + still_up(brenlo))]


def cut_over_half_a_pair(brenlo):
    path = brenlo.boxes[BOX]
    set_text(brenlo, "1" + EMOJI)
    problems = []
    if brenlo.call(path, EDITABLE, "CutText", "ii", (1, 2)) != (True,):
        problems.append("the cut was refused")
    if brenlo.text(BOX) != "1":
        problems.append(f"the box holds {brenlo.text(BOX)!r}")
    if not wait_until(lambda: clipboard() == EMOJI.encode(), 5):
        problems.append(f"the clipboard holds {clipboard()!r}, not what left the box")
    return [("a cut over half a pair copies the whole pair", problems + still_up(brenlo))]


def paste_ends_at_a_nul(brenlo):
    path = brenlo.boxes[BOX]
    set_text(brenlo, "")
    copy_to_clipboard(b"1\x002")
    brenlo.call(path, EDITABLE, "PasteText", "i", (0,))
    problems = [] if brenlo.count(BOX) == 1 and brenlo.text(BOX) == "1" else [
        f"the box holds {brenlo.count(BOX)} units: {brenlo.text(BOX)!r}"]
    return [("a paste ends at a NUL", problems + still_up(brenlo))]


def undone_by_one_step(brenlo, before, write, after):
    """Problems unless `write` turns `before` into `after` and one Ctrl+Z brings `before` back."""
    set_text(brenlo, before)
    write()
    problems = [] if wait_until(lambda: brenlo.text(BOX) == after, 5) else [
        f"{before!r} became {brenlo.text(BOX)!r}, not {after!r}"]
    click_box(brenlo)
    subprocess.run(["xdotool", "key", "ctrl+z"], check=True, timeout=20)
    if not wait_until(lambda: brenlo.text(BOX) == before, 5):
        problems.append(f"one Ctrl+Z left {brenlo.text(BOX)!r}, not {before!r}")
    return problems


def history_and_clipboard(brenlo):
    """An assistive cut, paste and deletion each make one undo step, as the
    user's own do; a deletion leaves the clipboard alone."""
    path = brenlo.boxes[BOX]
    cut = undone_by_one_step(brenlo, "1" + EMOJI, lambda: brenlo.call(path, EDITABLE, "CutText", "ii", (0, 1)),
                             EMOJI)
    copy_to_clipboard(b"1")
    pasted = undone_by_one_step(brenlo, "12", lambda: brenlo.call(path, EDITABLE, "PasteText", "i", (0,)), "112")
    deleted = undone_by_one_step(brenlo, "12", lambda: brenlo.call(path, EDITABLE, "DeleteText", "ii", (0, 1)), "2")
    kept = [] if clipboard() == b"1" else [f"the clipboard holds {clipboard()!r} after a deletion"]
    return [("an assistive cut is undone by one step", cut + still_up(brenlo)),
            ("an assistive paste is undone by one step", pasted),
            ("an assistive deletion is undone by one step and leaves the clipboard alone", deleted + kept)]


CASES = [deletions_after_a_copy, calls_with_missing_arguments, insertion_lengths, range_extents, units_at_the_end,
         refused_deletion_with_a_silent_clipboard, cut_over_half_a_pair, paste_ends_at_a_nul, history_and_clipboard]


def main(executable):
    failed = passed = 0
    for case in CASES:
        brenlo = None
        try:
            brenlo = Brenlo(executable)
            results = case(brenlo)
        except Exception as error:
            results = [(case.__name__.replace("_", " "), [f"stopped: {error!r}"])]
        finally:
            if brenlo:
                brenlo.stop()
        for name, problems in results:
            print(("FAIL " if problems else "ok   ") + name + (": " + "; ".join(problems) if problems else ""),
                  flush=True)
            failed += bool(problems)
            passed += not problems
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]) if len(sys.argv) == 2 else __doc__)
