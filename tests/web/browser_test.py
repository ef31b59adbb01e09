"""Brenlo.html in a real headless browser (Chromium or Firefox, BRENLO_BROWSER):
every route into a box and the route in progress to its end, the layout
against the window description at any minimum font size and zoom, the
swatch's pixels in high contrast and print, messages, focus and tab order, and
what a screen reader is told.

usage: browser_test.py BRENLO_HTML DESCRIBE_WINDOW_JS FAILING_HTML [unittest's arguments]"""
import os
import re
import shutil
import sys
import tempfile
import unittest

from page_session import READY, Page, engine, open_browser, window_description

HTML, DESCRIBE, FAILING_HTML = sys.argv[1:4]
DEC_MESSAGE = "Enter a number between 0 and 255."
HEX_MESSAGE = "Enter a number between 0 and FF."
START = {"txtd(0)": "255", "txtd(1)": "255", "txtd(2)": "255", "txtH(0)": "FF", "txtH(1)": "FF", "txtH(2)": "FF"}


def after(**changed):
    texts = dict(START)
    texts.update({name.replace("_", "(") + ")": text for name, text in changed.items()})
    return texts


class BrowserCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = open_browser()
        cls.description = window_description(DESCRIBE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def setUp(self):
        self.page = Page(self.browser, HTML, self.description)
        self.page.load()

    def close_message(self, expected, key="Enter"):
        self.assertEqual(self.page.message(), expected)
        self.page.keys(key)
        self.assertIsNone(self.page.message())


class Routes(BrowserCase):
    """Each route into a box: what the box, its row's other box and the swatch hold after it."""

    CHROMIUM_ONLY = {"insert"}  # the DevTools protocol's insertText: Firefox has no such command

    # (what it shows, box entered with its text selected, steps, texts after, message[, swatch if not the
    # colour of the decimal texts])
    CASES = [
        ("typed hex digit", "txtH(0)", [("keys", "8")], after(txtd_0="8", txtH_0="8"), None),
        ("lower-case hex is written back upper-case", "txtH(1)", [("keys", "a")], after(txtd_1="10", txtH_1="A"),
         None),
        ("decimal digits, each a Change", "txtd(2)", [("keys", "16")], after(txtd_2="16", txtH_2="10"), None),
        ("a key past MaxLength is not taken", "txtd(0)", [("end",), ("keys", "1")], START, None),
        ("a bad hex digit stays, with its message", "txtH(2)", [("keys", "g")], after(txtH_2="g"), HEX_MESSAGE),
        # The swatch keeps the last accepted value, 30.
        ("out of range stays, with its message", "txtd(0)", [("keys", "300")], after(txtd_0="300", txtH_0="1E"),
         DEC_MESSAGE, (30, 255, 255)),
        ("Enter is CR LF, two units", "txtd(1)", [("keys", "7"), ("keys", "Enter")],
         after(txtd_1="7\r\n", txtH_1="7"), None),
        ("Enter without two free units does nothing", "txtd(1)", [("keys", "12"), ("keys", "Enter")],
         after(txtd_1="12", txtH_1="C"), None),
        ("inserted text goes in whole", "txtd(0)", [("insert", "12")], after(txtd_0="12", txtH_0="C"), None),
        ("inserted text that does not fit is refused whole", "txtd(0)", [("insert", "1234")], START, None),
        ("a paste is cut to what fits", "txtd(0)", [("paste", "1234")], after(txtd_0="123", txtH_0="7B"), None),
        ("a pasted line break counts two", "txtd(0)", [("paste", "1\n2")], after(txtd_0="1\r\n", txtH_0="1"),
         None),
        ("a paste never splits a surrogate pair", "txtH(0)", [("keys", "F"), ("paste", "\U0001F600")],
         after(txtH_0="F", txtd_0="15"), None),
        ("a composition's commit goes in", "txtH(1)", [("compose", "a"), ("commit", "ab")],
         after(txtH_1="AB", txtd_1="171"), None),
        ("a commit is cut to what fits", "txtd(2)", [("compose", "1"), ("commit", "1234")],
         after(txtd_2="123", txtH_2="7B"), None),
        ("Backspace deletes", "txtd(2)", [("end",), ("keys", "Backspace")], after(txtd_2="25", txtH_2="19"),
         None),
        ("an emptied decimal box reads 0", "txtd(2)", [("keys", "Delete")], after(txtd_2="", txtH_2="0"), None),
        ("Delete before a run of equal digits leaves the caret where it was", "txtH(2)",
         [("keys", "Home", "Delete", "1")], after(txtH_2="1F", txtd_2="31"), None),
        ("Backspace after a run of equal digits leaves the caret after the rest", "txtd(1)",
         [("end",), ("keys", "ArrowLeft", "Backspace", "1")], after(txtd_1="215", txtH_1="D7"), None),
        ("undo takes back the edit and its upper-case answer", "txtH(0)", [("keys", "a"), ("undo",)],
         after(txtH_0="FF", txtd_0="255"), None),
        ("redo brings them again", "txtH(0)", [("keys", "a"), ("undo",), ("redo",)],
         after(txtH_0="A", txtd_0="10"), None),
        # A script's value, which fires no event, is the box's text before the next key: the row follows it.
        ("a script's write, then End and a key", "txtd(0)", [("write", "4"), ("end",), ("keys", "2")],
         after(txtd_0="42", txtH_0="2A"), None),
        ("a cut's text goes to the clipboard, and pastes back cut to fit", "txtd(0)",
         [("chord", "Control", "x"), ("keys", "1"), ("chord", "Control", "v")], after(txtd_0="125", txtH_0="7D"),
         None),
    ]

    def run_step(self, box, step):
        kind, *argument = step
        page = self.page
        if kind == "keys":
            page.keys(*argument)
        elif kind == "end":
            page.keys("End")
        elif kind == "insert":
            page.insert_text(argument[0])
        elif kind == "paste":
            page.paste(argument[0])
        elif kind == "compose":
            page.compose(argument[0])
            # The pre-edit is only shown: the row's other box has not moved.
            self.assertIn(argument[0], page.text(box))
        elif kind == "commit":
            page.commit(argument[0])
        elif kind == "write":
            page.script("control(arguments[0]).value = arguments[1];", page.place(box), argument[0])
        elif kind == "chord":
            page.chord(*argument)
        elif kind == "undo":
            page.chord("Control", "z")
        elif kind == "redo":
            page.chord("Control", "y")

    def test_routes(self):
        for what, box, steps, texts, message, *swatch in self.CASES:
            if engine() != "chromium" and any(step[0] in self.CHROMIUM_ONLY for step in steps):
                continue
            with self.subTest(what):
                self.page.load()
                self.page.enter_box(box)
                for step in steps:
                    self.run_step(box, step)
                self.assertEqual(self.page.message(), message)
                if message:
                    self.close_message(message)
                self.assertEqual(self.page.texts(), texts)
                mixed = tuple(max(0, min(255, int(float(texts["txtd(%d)" % i].strip() or 0)))) for i in range(3))
                self.assertEqual(self.page.pixel("picC"), swatch[0] if swatch else mixed)

    @unittest.skipUnless(engine() == "chromium", "trusted drag events come through the DevTools protocol")
    def test_a_drop_changes_nothing(self):
        # A drag from another program, as the browser gets it: trusted events with the dragged text, over a
        # box with room for it, from a source that allows a copy or a move. The box refuses it: every drag
        # over it ends in "none", and the drop never comes.
        self.page.enter_box("txtd(0)")
        self.page.keys("Delete")
        self.page.script("window.seen = []; for (const type of ['dragenter', 'dragover', 'drop']) {"
                         " addEventListener(type, (e) => seen.push(e.type + ' ' + e.dataTransfer.dropEffect)); }")
        x, y, width, height = self.page.rect("txtd(0)")
        for kind in ("dragEnter", "dragOver", "drop"):
            self.browser.cdp("Input.dispatchDragEvent", type=kind, x=x + width / 2, y=y + height / 2,
                             data={"items": [{"mimeType": "text/plain", "data": "12"}], "dragOperationsMask": 17})
        self.page.settle()
        self.assertEqual(self.page.texts(), after(txtd_0="", txtH_0="0"))
        seen = self.page.script("return seen;")
        self.assertEqual(sorted(set(seen)), ["dragenter none", "dragover none"], seen)


    def test_a_refused_drop_tells_its_source_none(self):
        # A source that deletes its text on "move" keeps it: the box answers every drag over it with "none".
        effects = self.page.script(
            "const box = control(arguments[0]), effects = [];"
            " for (const type of ['dragenter', 'dragover']) { const data = new DataTransfer();"
            " data.setData('text/plain', '12'); data.dropEffect = 'move';"
            " box.dispatchEvent(new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));"
            " effects.push(data.dropEffect); } return effects;", self.page.place("txtd(0)"))
        self.assertEqual(effects, ["none", "none"])


def write_from_outside(page, name, text):
    """An assistive tool's or autofill's write: a new value and an input event that no beforeinput announced."""
    page.script("const e = control(arguments[0]); e.value = arguments[1]; e.dispatchEvent(new Event('input'));",
                page.place(name), text)
    page.settle()


class RouteInProgress(BrowserCase):
    """A route that the browser carries out, from its announcement to its end, whatever that end is: the box
    keeps the user's caret and selection, and the page and the program stay in step."""

    def setUp(self):
        # Firefox's test input method keeps a state of its own across pages: a fresh browser for each case.
        if engine() == "firefox":
            self.browser.quit()
            type(self).browser = open_browser()
        super().setUp()

    def assert_in_step(self, row):
        """The row's decimal box follows its hex box as the program read it (the hex column leads)."""
        hex_text = self.page.text("txtH(%d)" % row)
        self.assertEqual(self.page.text("txtd(%d)" % row), str(int(hex_text or "0", 16)), self.page.texts())

    def assert_decimal_in_step(self, row):
        """The row's hex box follows its decimal box as the program read it (the decimal column leads)."""
        decimal = self.page.text("txtd(%d)" % row).replace("\r\n", "").strip()
        self.assertEqual(self.page.text("txtH(%d)" % row), "%X" % int(decimal or "0"), self.page.texts())

    def test_a_cancelled_or_refused_composition_keeps_the_text_and_the_caret(self):
        for what, end in (("cancelled", lambda: self.page.cancel_composition()),
                          ("its commit does not fit", lambda: self.page.commit("7"))):
            with self.subTest(what):
                self.page.load()
                self.page.enter_box("txtH(0)", select_all=False)
                self.page.keys("End")
                self.page.compose("7")
                end()
                self.assertEqual(self.page.selection("txtH(0)"), [2, 2])
                self.page.keys("1")  # refused: the box is full, and nothing is selected
                self.assertEqual(self.page.texts(), START)

    def test_a_deletion_that_deletes_nothing_leaves_no_route_behind(self):
        for what, place, key in (("Backspace at the start", "Home", "Backspace"),
                                 ("Delete at the end", "End", "Delete")):
            with self.subTest(what):
                self.page.load()
                self.page.enter_box("txtd(0)", select_all=False)
                self.page.keys(place, key)
                self.assertEqual(self.page.texts(), START)
                write_from_outside(self.page, "txtd(0)", "7")
                self.assertEqual(self.page.texts(), after(txtd_0="7", txtH_0="7"))

    def test_enter_during_a_composition_ends_in_step(self):
        # Enter goes to the input method (Chromium puts a line break into the pre-edit): the composition ends in
        # its one commit, and the next edit computes from what the box shows.
        page = self.page
        page.enter_box("txtd(0)")
        page.compose("8")
        page.keys_while_composing("Enter")
        page.commit("8")
        self.assert_decimal_in_step(0)
        self.assertTrue(page.text("txtd(0)").startswith("8"), page.texts())
        page.keys("End", "Backspace", "9")
        self.assert_decimal_in_step(0)

    def test_tab_during_a_composition_takes_its_commit(self):
        self.page.enter_box("txtH(0)")
        self.page.compose("8")
        self.page.keys_while_composing("Tab")
        self.assertEqual(self.page.focused_name(), "txtH(1)")
        self.assertEqual(self.page.texts(), after(txtH_0="8", txtd_0="8"))

    def test_a_click_during_a_composition_takes_its_commit(self):
        self.page.enter_box("txtH(0)")
        self.page.compose("8")
        self.page.click("txtd(1)")
        self.assertEqual(self.page.focused_name(), "txtd(1)")
        self.assertEqual(self.page.texts(), after(txtH_0="8", txtd_0="8"))

    def test_another_box_written_during_a_composition(self):
        self.page.enter_box("txtH(0)")
        self.page.compose("8")
        write_from_outside(self.page, "txtH(1)", "7")
        self.page.commit("8")
        self.assertEqual(self.page.texts(), after(txtH_0="8", txtd_0="8", txtH_1="7", txtd_1="7"))

    def test_a_message_during_a_composition_ends_it_in_nothing(self):
        self.page.enter_box("txtH(0)")
        self.page.compose("8")
        write_from_outside(self.page, "txtH(1)", "G")
        self.close_message(HEX_MESSAGE)
        self.assertEqual(self.page.texts(), after(txtH_1="G"))
        self.page.keys("End", "Backspace", "1")
        self.assertEqual(self.page.texts(), after(txtH_1="G", txtH_0="F1", txtd_0="241"))


# A text longer than the program's memory took whole before it was bounded (16 MiB at first).
LONG = 1310718


class LongTexts(BrowserCase):
    """No text of any size ends the program: each route of a long text into a box ends as a short one's would,
    by the same rules, and the page goes on."""

    # (what it shows, box, route, text, times, texts after); a route is "paste", "command" (execCommand's
    # insertText, which announces no beforeinput) or "outside" (another program's write of the box's value).
    CASES = [
        ("a long paste is cut to what fits", "txtd(0)", "paste", "1", LONG, after(txtd_0="111", txtH_0="6F")),
        ("a long text from a command is cut like another program's write", "txtd(0)", "command", "1", LONG,
         after(txtd_0="111", txtH_0="6F")),
        ("another program's long write is cut to what fits", "txtH(1)", "outside", "a", LONG,
         after(txtH_1="AA", txtd_1="170")),
        ("a pair past the room is not split", "txtH(2)", "paste", "1\U0001F600", LONG, after(txtH_2="1", txtd_2="1")),
        # The halves are no characters, however many come before what follows.
        ("a long run of halves that make no pair counts for nothing", "txtd(1)", "outside-halves", "12", LONG,
         after(txtd_1="12", txtH_1="C")),
        ("a line break at the room's end counts two", "txtd(2)", "paste", "12\n", LONG,
         after(txtd_2="12", txtH_2="C")),
    ]

    def write(self, box, route, text, times):
        page = self.page
        if route == "paste":
            page.paste(text, times)
            return
        script = {
            "command": "control(arguments[0]).focus(); document.execCommand('insertText', false,"
                       " arguments[1].repeat(arguments[2]));",
            "outside": "const e = control(arguments[0]); e.value = arguments[1].repeat(arguments[2]);"
                       " e.dispatchEvent(new Event('input'));",
            "outside-halves": "const e = control(arguments[0]); e.value = '\\uDC00'.repeat(arguments[2]) +"
                              " arguments[1]; e.dispatchEvent(new Event('input'));",
        }[route]
        page.script(script, page.place(box), text, times)
        page.settle()

    def test_long_texts_by_every_route(self):
        for what, box, route, text, times, texts in self.CASES:
            with self.subTest(what):
                self.page.load()
                self.page.enter_box(box)
                self.write(box, route, text, times)
                self.assertIsNone(self.page.script("const e = document.getElementById('ended');"
                                                   " return e && e.textContent;"))
                self.assertEqual(self.page.texts(), texts)
                # The box goes on taking keys.
                self.page.keys("End", "Backspace")
                self.assertEqual(self.page.text(box), texts[box][:-1])

    @unittest.skipUnless(engine() == "chromium", "the DevTools protocol's insertText: Firefox has no such command")
    def test_a_long_inserted_text_goes_in_whole_or_not_at_all(self):
        self.page.enter_box("txtd(0)")
        self.page.insert_text("7" * LONG)
        self.assertEqual(self.page.texts(), START)

    def test_a_long_commit_is_cut_to_what_fits(self):
        self.page.enter_box("txtd(0)")
        self.page.compose("8")
        self.page.commit("1" * LONG)
        self.assertEqual(self.page.texts(), after(txtd_0="111", txtH_0="6F"))

    def test_an_ending_shows_one_notice_once(self):
        ended = self.page.script(
            "brenloPage.fail(new Error('first')); brenloPage.fail(new Error('second'));"
            " return [[...document.querySelectorAll('#ended')].map(e => e.textContent), document.title];")
        self.assertEqual(ended, [["Brenlo stopped: first"], "Brenlo (ended)"])


def check_layout(test, page, scale=1):
    """Every control within 1 pixel of the description times `scale`, the caption and the title."""
    client = page.script("const c = document.getElementById('client').getBoundingClientRect();"
                         " return [c.width, c.height];")
    for got, want in zip(client, [test.description["width"], test.description["height"]]):
        test.assertLessEqual(abs(got - want * scale), 1, (client, scale))
    test.assertEqual(page.script("return document.getElementById('caption').textContent;"),
                     test.description["caption"])
    test.assertEqual(page.script("return document.title;"), "Brenlo")
    for control in test.description["controls"]:
        with test.subTest(control["name"]):
            got = page.client_rect(control["name"])
            want = [control["left"], control["top"], control["width"], control["height"]]
            for g, w in zip(got, want):
                test.assertLessEqual(abs(g - w * scale), 1, (got, want, scale))


def check_texts_whole(test, page, scale=1):
    """No text wider than its control, nor taller: a box's by its scroll size, a label's by its line, whose
    font's whole height (more than the glyphs of a caption use) may stand out by a pixel of the description
    or of the screen."""
    for control in test.description["controls"]:
        if control["kind"] == "PictureBox":
            continue
        with test.subTest(control["name"]):
            fits = page.script(
                "const e = control(arguments[0]), r = e.getBoundingClientRect(), range = document.createRange();"
                " range.selectNodeContents(e); const t = range.getBoundingClientRect();"
                " const slack = arguments[1] + 1 / devicePixelRatio;"
                " const tall = e.value === undefined ? t.top >= r.top - slack && t.bottom <= r.bottom + slack"
                " : e.scrollHeight <= e.clientHeight;"
                " return [e.scrollWidth <= e.clientWidth, tall, getComputedStyle(e).textAlign,"
                " e.value === undefined ? e.textContent : e.value];", control["place"], scale)
            test.assertEqual(fits, [True, True, "right", control["text"]])


class Layout(BrowserCase):
    def test_every_control_stands_where_the_description_puts_it(self):
        check_layout(self, self.page)

    def test_every_text_stands_whole_and_right_aligned(self):
        check_texts_whole(self, self.page)

    def test_at_every_zoom_every_text_stays_whole(self):
        try:
            for zoom in (0.5, 0.75, 1.25, 1.5, 2, 3):
                with self.subTest(zoom=zoom):
                    self.browser.zoom(zoom)
                    self.page.load()
                    self.assertEqual(self.page.script("return devicePixelRatio;"), zoom)
                    check_layout(self, self.page)
                    check_texts_whole(self, self.page)
        finally:
            self.browser.zoom(1)

    def test_the_swatch_is_white_at_first_and_shows_the_mix(self):
        self.assertEqual(self.page.pixel("picC"), (255, 255, 255))
        self.page.enter_box("txtH(1)")
        self.page.keys("12")
        for dx, dy in ((10, 10), (180, 180), (96, 95)):
            self.assertEqual(self.page.pixel("picC", dx, dy), (255, 18, 255))

    def test_the_swatch_keeps_its_colour_in_high_contrast_and_in_print(self):
        self.page.enter_box("txtd(1)")
        self.page.keys("0")
        try:
            self.browser.forced_colours(True)
            self.page.settle()
            self.assertTrue(self.page.script("return matchMedia('(forced-colors: active)').matches;"))
            self.assertEqual(self.page.pixel("picC"), (255, 0, 255))
            # The focused box stays marked: the focus ring is drawn in the system's highlight.
            self.page.click("txtd(2)")
            self.assertEqual(self.page.script("return getComputedStyle(control(arguments[0])).outlineStyle;",
                                              self.page.place("txtd(2)")), "solid")
        finally:
            self.browser.forced_colours(False)
        try:
            self.browser.print_media(True)
            self.page.settle()
            self.assertTrue(self.page.script("return matchMedia('print').matches;"))
            self.assertEqual(self.page.script(
                "const s = getComputedStyle(control(arguments[0]));"
                " return s.getPropertyValue('print-color-adjust') || s.getPropertyValue('-webkit-print-color-adjust');",
                self.page.place("picC")), "exact")
        finally:
            self.browser.print_media(False)


# The text spacing that users set, as a bookmarklet or an extension applies it.
TEXT_SPACING = ("const style = document.createElement('style'); style.textContent = '* { line-height: 1.5 !important;"
                " letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }';"
                " document.head.appendChild(style);")


def with_text_spacing(test, page):
    """Applies the text spacing; the window's scale that follows (at least 1)."""
    page.script(TEXT_SPACING)
    page.settle()
    page.settle()
    return page.script("return +getComputedStyle(document.getElementById('window')).getPropertyValue('--s');")


class TextSpacing(BrowserCase):
    def test_every_text_stays_whole_and_the_window_keeps_its_proportions(self):
        scale = with_text_spacing(self, self.page)
        # The labels' lines, 1.5 times the font, set the scale.
        self.assertGreater(scale, 1.4)
        check_layout(self, self.page, scale)
        check_texts_whole(self, self.page, scale)
        self.page.enter_box("txtd(0)")
        self.page.keys("7")
        self.assertEqual(self.page.texts(), after(txtd_0="7", txtH_0="7"))


class Reflow(BrowserCase):
    """Below the window's width the rows and the swatch take one column, and nothing scrolls sideways; at its
    width every control stands where the description puts it."""

    def tearDown(self):
        self.browser.zoom(1)

    def test_one_column_below_the_windows_width(self):
        for what, zoom, spaced in (("320 CSS pixels wide", 1, False),
                                   ("400 % zoom of a window 1280 pixels wide", 4, False),
                                   ("320 CSS pixels wide, with the users' text spacing", 1, True)):
            with self.subTest(what):
                self.browser.zoom(zoom, width=320)
                self.page.load()
                if spaced:
                    scale = with_text_spacing(self, self.page)
                    self.assertGreater(scale, 1.4)
                    check_texts_whole(self, self.page, scale)
                seen = self.page.script(
                    "const root = document.documentElement, rect = (e) => e.getBoundingClientRect();"
                    " const rows = [...document.querySelectorAll('#client > :not(.swatch):not(.unseen)')].map(rect);"
                    " const swatch = rect(document.querySelector('.swatch'));"
                    " return [innerWidth, root.scrollWidth <= root.clientWidth,"
                    " [...rows, swatch].every((r) => r.left >= 0 && r.right <= root.clientWidth),"
                    " rows.every((r) => r.bottom <= swatch.top)];")
                self.assertEqual(seen, [320, True, True, True])
                self.page.enter_box("txtH(0)")
                self.page.keys("8")
                self.assertEqual(self.page.texts(), after(txtH_0="8", txtd_0="8"))
                if zoom == 1:  # the screenshot is in device pixels
                    self.assertEqual(self.page.pixel("picC"), (8, 255, 255))

    def test_at_the_windows_width_every_place_is_the_descriptions(self):
        width = self.page.script("const w = document.getElementById('window');"
                                 " return Math.ceil(w.offsetWidth + 2 * w.offsetLeft);")
        self.browser.zoom(1, width=width)
        self.page.load()
        check_layout(self, self.page)
        self.assertTrue(self.page.script("return document.documentElement.scrollWidth <="
                                         " document.documentElement.clientWidth;"))


class MinimumFontSize(unittest.TestCase):
    """The browser's minimum font size, which people with low vision set: the window grows as a whole."""

    def test_every_text_stays_whole_and_the_window_keeps_its_proportions(self):
        description = window_description(DESCRIBE)
        self.description = description
        font = next(c for c in description["controls"] if c["kind"] == "Label")["fontPixels"]
        for size in (16, 20, 24, 28, 32):
            with self.subTest(minimum=size):
                browser = open_browser(min_font=size)
                try:
                    # Wide enough for the grown window, which below its width would take one column.
                    browser.zoom(1, width=1200)
                    page = Page(browser, HTML, description)
                    page.load()
                    scale = max(1, size / font)
                    check_layout(self, page, scale)
                    check_texts_whole(self, page, scale)
                    # Wider than the viewport, the window may take one column: its texts stay whole.
                    spaced = with_text_spacing(self, page)
                    self.assertGreater(spaced, scale)
                    check_texts_whole(self, page, spaced)
                    page.enter_box("txtH(0)")
                    page.keys("8")
                    self.assertEqual(page.texts(), after(txtH_0="8", txtd_0="8"))
                finally:
                    browser.quit()


class BeforeTheProgramRuns(BrowserCase):
    """The window as the page shows it before its program has started: Brenlo.html without its script."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(HTML, encoding="utf-8") as page:
            markup = re.sub(r"<template.*?</template>", "", page.read(), flags=re.S)
        # The script that starts the program after the first frame.
        markup = re.sub(r"<script>(?:(?!</script>).)*?requestAnimationFrame.*?</script>", "", markup, flags=re.S)
        assert "<template" not in markup and "requestAnimationFrame" not in markup
        cls.folder = tempfile.mkdtemp(prefix="brenlo-window-")
        cls.markup = os.path.join(cls.folder, "window.html")
        with open(cls.markup, "w", encoding="utf-8") as page:
            page.write(markup)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        self.page = Page(self.browser, self.markup, self.description)
        self.browser.get(self.page.url)
        self.page.settle()

    def test_the_window_stands_as_the_description_puts_it(self):
        check_layout(self, self.page)
        self.assertEqual(self.page.texts(), START)

    def test_its_boxes_take_input_and_nothing_changes_them_yet(self):
        # Editable, while the page holds every edit for the program, which never comes here.
        self.assertEqual(self.page.script("return document.querySelectorAll('#client textarea[readonly]').length;"),
                         0)
        self.page.enter_box("txtd(1)")
        self.page.keys("Backspace", "7", "Enter")
        self.page.insert_text("8")
        self.page.paste("9")
        self.assertEqual(self.page.focused_name(), "txtd(1)")
        self.assertEqual(self.page.texts(), START)


NO_SCRIPT = "Brenlo cannot run here: this page's scripts are switched off or blocked."
NO_WASM = "Brenlo cannot run here: this browser does not run WebAssembly, or this page's host does not allow it."


class CannotStart(BrowserCase):
    """When the program cannot start, the page says why in the window's place, its boxes are read-only and
    nothing typed waits for a program that will never come."""

    # (what it shows, the host's Content-Security-Policy or None, a script run before the page's own, notice)
    CASES = [
        ("scripts blocked", "script-src 'none'", None, NO_SCRIPT),
        ("only the page's own files may run", "script-src 'self'", None, NO_SCRIPT),
        ("WebAssembly refused by the host", "script-src 'unsafe-inline'", None, NO_WASM),
        ("no WebAssembly", None, "delete window.WebAssembly;", NO_WASM),
    ]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="brenlo-policy-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        pass

    def served(self, policy):
        """Brenlo.html as a host serves it under `policy`."""
        if policy is None:
            return HTML
        with open(HTML, encoding="utf-8") as page:
            markup = page.read().replace(
                "<head>", '<head>\n<meta http-equiv="Content-Security-Policy" content="%s">' % policy, 1)
        path = os.path.join(self.folder, "%d.html" % abs(hash(policy)))
        with open(path, "w", encoding="utf-8") as page:
            page.write(markup)
        return path

    def test_the_page_says_why_and_takes_nothing(self):
        for what, policy, before, notice in self.CASES:
            with self.subTest(what):
                page = Page(self.browser, self.served(policy), self.description)
                preloaded = self.browser.preload(before) if before else None
                try:
                    page.browser.get(page.url)
                    page.wait_for("const n = document.getElementById('cannot-run');"
                                  " return !!n && getComputedStyle(n).display !== 'none';", "no notice")
                    page.settle()
                finally:
                    if preloaded is not None:
                        self.browser.forget(preloaded)
                seen = page.script(
                    "const n = document.getElementById('cannot-run'), c = document.getElementById('client');"
                    " return [n.textContent, getComputedStyle(document.getElementById('window')).display,"
                    " [...c.querySelectorAll('textarea')].every((box) => box.readOnly), c.hasAttribute('aria-busy'),"
                    " typeof brenloHold === 'undefined' ? [] : brenloHold.events];")
                self.assertEqual(seen, [notice, "none", True, False, []])


# Holds the program's start in the test's page: WebAssembly.instantiate waits
# until the test calls brenloTestStart(). The page itself has no such hook.
HOLD_THE_START = """
(() => {
  const instantiate = WebAssembly.instantiate;
  let start;
  const started = new Promise((resolve) => { start = resolve; });
  window.brenloTestStart = () => start();
  WebAssembly.instantiate = function (...args) {
    window.brenloTestHeld = true;
    return started.then(() => instantiate.apply(WebAssembly, args));
  };
})();
"""
BUSY = "return document.getElementById('client').getAttribute('aria-busy') === 'true';"


class KeysBeforeTheProgramIsReady(BrowserCase):
    """Keys typed while the program is still starting are held and handed over in order, through the same
    routes as live ones: each case gives the same texts, message, focus and undo typed before the program is
    ready as after it."""

    # (what it shows, steps, texts after, message)
    CASES = [
        ("keys in order across boxes: a key past MaxLength, Backspace, Tab, out of range with its message",
         [("click", "txtd(0)"), ("select all",), ("keys", "1", "2", "3", "4", "Backspace", "Tab"), ("select all",),
          ("keys", "7", "Tab"), ("select all",), ("keys", "3", "0", "0")],
         after(txtd_0="12", txtH_0="C", txtd_1="7", txtH_1="7", txtd_2="300", txtH_2="1E"), DEC_MESSAGE),
        ("an input method's commit, written back upper-case, then Backspace",
         [("click", "txtH(1)"), ("select all",), ("compose", "a"), ("commit", "ab"), ("keys", "Backspace")],
         after(txtH_1="A", txtd_1="10"), None),
        ("word deletions: Ctrl+Backspace at the end, Ctrl+Delete at the start, then keys",
         [("click", "txtd(0)"), ("keys", "End"), ("chord", "Control", "Backspace"), ("keys", "4", "2"),
          ("click", "txtH(1)"), ("keys", "Home"), ("chord", "Control", "Delete"), ("keys", "a")],
         after(txtd_0="42", txtH_0="2A", txtH_1="A", txtd_1="10"), None),
        ("caret moves between held keys: Home, Delete, End, Backspace, Home, a key",
         [("click", "txtd(1)"), ("keys", "Home", "Delete", "End", "Backspace", "Home", "1")],
         after(txtd_1="15", txtH_1="F"), None),
        ("a place after an earlier held deletion moves back by its length: Home, Delete, End, Left, a key",
         [("click", "txtH(1)"), ("keys", "Home", "Delete", "End", "ArrowLeft", "1")],
         after(txtH_1="1F", txtd_1="31"), None),
        ("a paste cut to fit, then Backspace",
         [("click", "txtH(2)"), ("select all",), ("paste", "7f9"), ("keys", "Backspace")],
         after(txtH_2="7", txtd_2="7"), None),
    ]

    def setUp(self):
        self.page = Page(self.browser, HTML, self.description)

    def run_case(self, steps, held):
        page = self.page
        preloaded = self.browser.preload(HOLD_THE_START) if held else None
        try:
            page.browser.get(page.url)
            if held:
                page.wait_for("return window.brenloTestHeld === true;", "the program never began to start")
            else:
                page.wait_for(READY, "the window never appeared")
            page.settle()
            for kind, *argument in steps:
                if kind == "click":
                    page.click(argument[0])
                elif kind == "select all":
                    page.chord("Control", "a")
                elif kind == "chord":
                    page.chord(*argument)
                elif kind == "keys":
                    page.keys(*argument)
                elif kind == "compose":
                    page.compose(argument[0])
                elif kind == "commit":
                    page.commit(argument[0])
                elif kind == "paste":
                    page.paste(argument[0])
            if held:
                # Every key above came while the program was held back.
                self.assertTrue(page.script(BUSY), "the program was ready before the keys")
                page.script("window.brenloTestStart();")
                page.wait_for("const m = document.getElementById('message-text');"
                              " return !!m || document.getElementById('client').getAttribute('aria-busy') === null;",
                              "the program never took the held keys")
                page.settle()
        finally:
            if preloaded is not None:
                self.browser.forget(preloaded)
        seen = {"texts": page.texts(), "message": page.message(), "focus": page.focused_name()}
        if seen["message"] is not None:
            page.keys("Enter")
        page.wait_for(READY, "the window stayed busy")
        page.chord("Control", "z")
        seen["after undo"] = page.texts()
        return seen

    def test_a_composition_begun_before_the_program_is_ready_ends_in_its_commit(self):
        page = self.page
        preloaded = self.browser.preload(HOLD_THE_START)
        try:
            page.browser.get(page.url)
            page.wait_for("return window.brenloTestHeld === true;", "the program never began to start")
            page.click("txtH(1)")
            page.chord("Control", "a")
            page.compose("a")
            page.script("window.brenloTestStart();")
            # The program is ready; the page waits for the commit.
            page.wait_for("return brenloHold.wake !== null;", "the page does not wait for the open composition")
            page.settle()
            self.assertTrue(page.script(BUSY))
            page.commit("ab")
            page.wait_for(READY, "the window stayed busy")
        finally:
            self.browser.forget(preloaded)
        self.assertEqual(page.texts(), after(txtH_1="AB", txtd_1="171"))

    def test_held_keys_go_through_the_same_routes_in_order(self):
        self.maxDiff = None
        for what, steps, texts, message in self.CASES:
            with self.subTest(what):
                live = self.run_case(steps, held=False)
                self.assertEqual((live["texts"], live["message"]), (texts, message))
                self.assertEqual(self.run_case(steps, held=True), live)


class Focus(BrowserCase):
    CYCLE = ["txtd(0)", "txtd(1)", "txtd(2)", "txtH(0)", "txtH(1)", "txtH(2)", "picC"]

    def test_focus_starts_in_the_swatch_and_tabs_in_the_descriptions_order(self):
        page = self.page
        self.assertEqual(page.focused_name(), "picC")
        for expected in self.CYCLE:
            page.keys("Tab")
            self.assertEqual(page.focused_name(), expected)
        page.load()
        page.chord("Shift", "Tab")
        self.assertEqual(page.focused_name(), "txtH(2)")

    def test_the_page_holds_the_controls_in_tab_order(self):
        # What a screen reader reads in turn is what Tab visits in turn.
        places = self.page.script(
            "return [...document.querySelectorAll('#client [tabindex]')].map(e => +e.dataset.control);")
        names = {p: n for n, p in self.page.places.items()}
        self.assertEqual([names[p] for p in places], ["picC"] + self.CYCLE[:-1])

    def test_the_box_last_entered_leads(self):
        page = self.page
        page.keys("Tab")  # txtd(0): the decimal column leads
        page.chord("Control", "a")
        page.keys("0")
        self.assertEqual(page.texts(), after(txtd_0="0", txtH_0="0"))

    def test_a_press_on_a_label_leaves_the_focus_where_it_was(self):
        page = self.page
        page.click("txtd(1)")
        page.click("Label1")
        self.assertEqual(page.focused_name(), "txtd(1)")


class Messages(BrowserCase):
    def open_message(self):
        self.page.enter_box("txtH(0)")
        self.page.keys("z")
        self.assertEqual(self.page.message(), HEX_MESSAGE)

    def test_the_message_is_a_modal_alert_titled_brenlo_with_one_ok_button(self):
        self.open_message()
        dialog = self.page.script(
            "const d = document.querySelector('[role=alertdialog]'); return [d.getAttribute('aria-modal'),"
            " document.getElementById(d.getAttribute('aria-labelledby')).textContent,"
            " document.getElementById(d.getAttribute('aria-describedby')).textContent,"
            " [...d.querySelectorAll('button')].map(b => b.textContent), d.querySelectorAll('img, svg').length];")
        self.assertEqual(dialog, ["true", "Brenlo", HEX_MESSAGE, ["OK"], 0])
        self.assertEqual(self.page.focused(), "OK")

    def test_while_it_is_open_the_window_is_inert(self):
        self.open_message()
        # Nothing behind the message takes the focus or is shown to assistive tools.
        behind = self.page.script(
            "const w = document.getElementById('window'); control(arguments[0]).focus();"
            " return [w.inert, document.activeElement.tagName];", self.page.place("txtd(1)"))
        self.assertEqual(behind, [True, "BUTTON"])
        self.page.keys("Enter")
        self.assertEqual(self.page.script("return document.getElementById('window').inert;"), False)
        self.assertEqual(self.page.focused_name(), "txtH(0)")

    def test_while_it_is_open_keys_go_to_it_and_nothing_changes(self):
        self.open_message()
        self.page.keys("1", "Tab", "Backspace")
        if engine() == "chromium":
            self.page.insert_text("7")
        # Another program's write, which no beforeinput announces, is put back.
        write_from_outside(self.page, "txtd(1)", "99")
        self.assertEqual(self.page.texts(), after(txtH_0="z"))
        self.assertEqual(self.page.focused(), "OK")
        self.assertEqual(self.page.message(), HEX_MESSAGE)

    def test_ok_enter_space_and_escape_close_it_and_the_focus_returns_to_the_box(self):
        for close in ("Enter", " ", "Escape", "click"):
            with self.subTest(repr(close)):
                self.page.load()
                self.open_message()
                if close == "click":
                    x, y, width, height = self.page.script(
                        "const r = document.querySelector('[role=alertdialog] button').getBoundingClientRect();"
                        " return [r.left, r.top, r.width, r.height];")
                    self.browser.click(x + width / 2, y + height / 2)
                    self.page.settle()
                else:
                    self.page.keys(close)
                self.assertIsNone(self.page.message())
                self.assertEqual(self.page.focused_name(), "txtH(0)")
                self.page.keys("Backspace", "1")
                self.assertEqual(self.page.texts(), after(txtH_0="1", txtd_0="1"))

    def test_a_run_time_error_shows_its_report_and_ends_the_page(self):
        failing = Page(self.browser, FAILING_HTML, self.description)
        failing.load()
        failing.enter_box("txtd(0)")
        failing.keys("1")
        self.assertEqual(failing.message(),
                         "Run-time error '340':\n\nControl array element txtd(3) doesn't exist")
        failing.keys("Enter")
        ended = failing.script(
            "return [document.getElementById('client') === null, document.getElementById('ended').textContent];")
        self.assertEqual(ended, [True, "Brenlo has ended (exit code 1)."])


class Accessibility(BrowserCase):
    def said(self, control):
        return self.page.script(
            "const e = control(arguments[0]); return [e.getAttribute('aria-label'),"
            " document.getElementById(e.getAttribute('aria-describedby')).textContent];", control["place"])

    def test_boxes_and_swatch_carry_the_descriptions_names_and_descriptions(self):
        for control in self.description["controls"]:
            if control["kind"] == "Label":
                continue
            with self.subTest(control["name"]):
                # The swatch's description carries its colour, as the Qt and Win32 swatches give it.
                colour = ": red 255, green 255, blue 255" if control["kind"] == "PictureBox" else ""
                self.assertEqual(self.said(control), [control["accessibleName"],
                                                      control["accessibleDescription"] + colour])

    def test_the_swatchs_colour_is_announced_and_described_after_each_change(self):
        swatch = next(c for c in self.description["controls"] if c["kind"] == "PictureBox")
        for box, key, colour in (("txtd(1)", "0", "red 255, green 0, blue 255"),
                                 ("txtH(2)", "a", "red 255, green 0, blue 10")):
            with self.subTest(colour):
                self.page.enter_box(box)
                self.page.keys(key)
                news = self.page.script("const n = document.getElementById('colour-news');"
                                        " return [n.getAttribute('aria-live'), n.textContent];")
                self.assertEqual(news, ["polite", "Colour swatch: " + colour])
                self.assertEqual(self.said(swatch)[1], swatch["accessibleDescription"] + ": " + colour)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
