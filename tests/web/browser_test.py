"""Brenlo.html in a real headless Chromium: every route into a box, the layout
against the window description, the swatch's pixels, messages, focus and tab
order, and what a screen reader is told.

usage: browser_test.py BRENLO_HTML DESCRIBE_WINDOW_JS FAILING_HTML [unittest's arguments]"""
import os
import re
import shutil
import sys
import tempfile
import unittest

from selenium.webdriver.common.keys import Keys

from page_session import Page, start_chromium, stop_chromium, window_description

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
        cls.driver = start_chromium()
        cls.description = window_description(DESCRIBE)

    @classmethod
    def tearDownClass(cls):
        stop_chromium(cls.driver)

    def setUp(self):
        self.page = Page(self.driver, HTML, self.description)
        self.page.load()

    def close_message(self, expected, key=Keys.ENTER):
        self.assertEqual(self.page.message(), expected)
        self.page.keys(key)
        self.assertIsNone(self.page.message())


class Routes(BrowserCase):
    """Each route into a box: what the box, its row's other box and the swatch hold after it."""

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
        ("Enter is CR LF, two units", "txtd(1)", [("keys", "7"), ("keys", Keys.ENTER)],
         after(txtd_1="7\r\n", txtH_1="7"), None),
        ("Enter without two free units does nothing", "txtd(1)", [("keys", "12"), ("keys", Keys.ENTER)],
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
        ("Backspace deletes", "txtd(2)", [("end",), ("keys", Keys.BACKSPACE)], after(txtd_2="25", txtH_2="19"),
         None),
        ("an emptied decimal box reads 0", "txtd(2)", [("keys", Keys.DELETE)], after(txtd_2="", txtH_2="0"), None),
        ("undo takes back the edit and its upper-case answer", "txtH(0)", [("keys", "a"), ("undo",)],
         after(txtH_0="FF", txtd_0="255"), None),
        ("redo brings them again", "txtH(0)", [("keys", "a"), ("undo",), ("redo",)],
         after(txtH_0="A", txtd_0="10"), None),
    ]

    def run_step(self, box, step):
        kind, *argument = step
        page = self.page
        if kind == "keys":
            page.keys(*argument)
        elif kind == "end":
            page.keys(Keys.END)
        elif kind == "insert":
            page.insert_text(argument[0])
        elif kind == "paste":
            page.paste(argument[0])
        elif kind == "compose":
            page.compose(argument[0])
            # The pre-edit is only shown: the row's other box has not moved.
            self.assertIn(argument[0], page.element(box).get_property("value"))
        elif kind == "commit":
            page.insert_text(argument[0])
        elif kind == "undo":
            page.chord(Keys.CONTROL, "z")
        elif kind == "redo":
            page.chord(Keys.CONTROL, "y")

    def test_routes(self):
        for what, box, steps, texts, message, *swatch in self.CASES:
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

    def test_a_drop_changes_nothing(self):
        # A drag from another program, as the browser gets it: trusted events with the dragged text, over a
        # box with room for it.
        self.page.enter_box("txtd(0)")
        self.page.keys(Keys.DELETE)
        box = self.page.element("txtd(0)").rect
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.cdp("Input.dispatchDragEvent", type=kind, x=box["x"] + box["width"] / 2,
                          y=box["y"] + box["height"] / 2,
                          data={"items": [{"mimeType": "text/plain", "data": "12"}], "dragOperationsMask": 1})
        self.assertEqual(self.page.texts(), after(txtd_0="", txtH_0="0"))


def check_layout(test, page):
    """Every control within 1 pixel of the description, the caption and the title."""
    client = test.driver.execute_script(
        "const c = document.getElementById('client').getBoundingClientRect(); return [c.width, c.height];")
    test.assertEqual(client, [test.description["width"], test.description["height"]])
    test.assertEqual(test.driver.find_element("id", "caption").text, test.description["caption"])
    test.assertEqual(test.driver.title, "Brenlo")
    for control in test.description["controls"]:
        with test.subTest(control["name"]):
            got = page.client_rect(page.element(control["name"]))
            want = [control["left"], control["top"], control["width"], control["height"]]
            for g, w in zip(got, want):
                test.assertLessEqual(abs(g - w), 1, (got, want))


class Layout(BrowserCase):
    def test_every_control_stands_where_the_description_puts_it(self):
        check_layout(self, self.page)

    def test_every_text_stands_whole_and_right_aligned(self):
        for control in self.description["controls"]:
            if control["kind"] == "PictureBox":
                continue
            with self.subTest(control["name"]):
                element = self.page.element(control["name"])
                fits = self.driver.execute_script(
                    "const e = arguments[0]; return [e.scrollWidth <= e.clientWidth, e.scrollHeight <= e.clientHeight,"
                    " getComputedStyle(e).textAlign, e.value === undefined ? e.textContent : e.value];", element)
                self.assertEqual(fits, [True, True, "right", control["text"]])

    def test_the_swatch_is_white_at_first_and_shows_the_mix(self):
        self.assertEqual(self.page.pixel("picC"), (255, 255, 255))
        self.page.enter_box("txtH(1)")
        self.page.keys("12")
        for dx, dy in ((10, 10), (180, 180), (96, 95)):
            self.assertEqual(self.page.pixel("picC", dx, dy), (255, 18, 255))


class BeforeTheProgramRuns(BrowserCase):
    """The window as the page shows it before its program has started: Brenlo.html without its script."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(HTML, encoding="utf-8") as page:
            markup = re.sub(r"<script>.*?</script>", "", page.read(), flags=re.S)
        assert "<script" not in markup
        cls.folder = tempfile.mkdtemp(prefix="brenlo-window-")
        cls.markup = os.path.join(cls.folder, "window.html")
        with open(cls.markup, "w", encoding="utf-8") as page:
            page.write(markup)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        self.page = Page(self.driver, self.markup, self.description)
        self.driver.get(self.page.url)
        self.page.settle()

    def test_the_window_stands_as_the_description_puts_it(self):
        check_layout(self, self.page)
        self.assertEqual(self.page.texts(), START)

    def test_its_boxes_take_no_input(self):
        self.page.enter_box("txtd(1)")
        self.page.keys(Keys.BACKSPACE, "7", Keys.ENTER)
        self.page.insert_text("8")
        self.page.paste("9")
        self.assertEqual(self.page.focused_name(), "txtd(1)")
        self.assertEqual(self.page.texts(), START)


class Focus(BrowserCase):
    def test_focus_starts_in_the_swatch_and_tabs_in_the_descriptions_order(self):
        page = self.page
        self.assertEqual(page.focused_name(), "picC")
        cycle = ["txtd(0)", "txtd(1)", "txtd(2)", "txtH(0)", "txtH(1)", "txtH(2)", "picC"]
        for expected in cycle:
            page.keys(Keys.TAB)
            self.assertEqual(page.focused_name(), expected)
        page.load()
        page.chord(Keys.SHIFT, Keys.TAB)
        self.assertEqual(page.focused_name(), "txtH(2)")

    def test_the_box_last_entered_leads(self):
        page = self.page
        page.keys(Keys.TAB)  # txtd(0): the decimal column leads
        page.chord(Keys.CONTROL, "a")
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
        dialog = self.driver.execute_script(
            "const d = document.querySelector('[role=alertdialog]'); return [d.getAttribute('aria-modal'),"
            " document.getElementById(d.getAttribute('aria-labelledby')).textContent,"
            " document.getElementById(d.getAttribute('aria-describedby')).textContent,"
            " [...d.querySelectorAll('button')].map(b => b.textContent), d.querySelectorAll('img, svg').length];")
        self.assertEqual(dialog, ["true", "Brenlo", HEX_MESSAGE, ["OK"], 0])
        self.assertEqual(self.page.focused(), "OK")

    def test_while_it_is_open_keys_go_to_it_and_nothing_changes(self):
        self.open_message()
        self.page.keys("1", Keys.TAB, Keys.BACKSPACE)
        self.page.insert_text("7")
        # Another program's write, which no beforeinput announces, is put back.
        self.driver.execute_script("const e = arguments[0]; e.value = '99'; e.dispatchEvent(new Event('input'));",
                                   self.page.element("txtd(1)"))
        self.page.settle()
        self.assertEqual(self.page.texts(), after(txtH_0="z"))
        self.assertEqual(self.page.focused(), "OK")
        self.assertEqual(self.page.message(), HEX_MESSAGE)

    def test_ok_enter_space_and_escape_close_it_and_the_focus_returns_to_the_box(self):
        for close in (Keys.ENTER, Keys.SPACE, Keys.ESCAPE, "click"):
            with self.subTest(str(close)):
                self.page.load()
                self.open_message()
                if close == "click":
                    self.driver.find_element("css selector", "[role=alertdialog] button").click()
                    self.page.settle()
                else:
                    self.page.keys(close)
                self.assertIsNone(self.page.message())
                self.assertEqual(self.page.focused_name(), "txtH(0)")
                self.page.keys(Keys.BACKSPACE, "1")
                self.assertEqual(self.page.texts(), after(txtH_0="1", txtd_0="1"))

    def test_a_run_time_error_shows_its_report_and_ends_the_page(self):
        failing = Page(self.driver, FAILING_HTML, self.description)
        failing.load()
        failing.enter_box("txtd(0)")
        failing.keys("1")
        self.assertEqual(failing.message(),
                         "Run-time error '340':\n\nControl array element txtd(3) doesn't exist")
        failing.keys(Keys.ENTER)
        ended = self.driver.execute_script(
            "return [document.getElementById('client') === null, document.getElementById('ended').textContent];")
        self.assertEqual(ended, [True, "Brenlo has ended (exit code 1)."])


class Accessibility(BrowserCase):
    def test_boxes_and_swatch_carry_the_descriptions_names_and_descriptions(self):
        for control in self.description["controls"]:
            if control["kind"] == "Label":
                continue
            with self.subTest(control["name"]):
                said = self.driver.execute_script(
                    "const e = arguments[0]; return [e.getAttribute('aria-label'),"
                    " document.getElementById(e.getAttribute('aria-describedby')).textContent];",
                    self.page.element(control["name"]))
                self.assertEqual(said, [control["accessibleName"], control["accessibleDescription"]])

    def test_the_swatchs_colour_is_announced(self):
        self.page.enter_box("txtd(1)")
        self.page.keys("0")
        news = self.driver.execute_script(
            "const n = document.getElementById('colour-news'); return [n.getAttribute('aria-live'), n.textContent];")
        self.assertEqual(news, ["polite", "Colour swatch: red 255, green 0, blue 255"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
