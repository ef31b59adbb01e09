"""The contract suite's table (tests/contract/) in a real headless browser
(Chromium or Firefox, BRENLO_BROWSER).
Each case writes a box's first text through the window's code, selects in
the text area, carries out its route as a user, a program or an assistive
tool would, and reads the result from the text area (each LF a CR LF) and
the events from the window's code. The table comes from the page itself,
compiled from the same header as the other windows' drivers.

usage: contract_test.py CONTRACT_HTML DESCRIBE_WINDOW_JS [unittest's arguments]"""
import json
import sys
import unittest

from page_session import Page, open_browser, window_description

HTML, DESCRIBE = sys.argv[1:3]
# Act in route_cases.h, by value.
(TYPE, PASTE, OUTSIDE, BACKSPACE, DELETE, CUT, TYPE_THEN_UNDO, COMPOSE, TYPE_THEN_UNDO_REDO, READ_ONLY_THEN_TYPE,
 READ_ONLY_THEN_OUTSIDE, DELETE_WORD_BACKWARDS, DELETE_WORD_FORWARDS, OUTSIDE_INSERT, UNDO, REDO,
 TWO_BACKSPACES_THEN_UNDO, COMPOSE_DELETING_BEFORE, PREEDIT_THEN_CANCEL, BEHIND_THEN_TYPE) = range(20)


def text_of(units):
    return "".join(map(chr, units)).encode("utf-16-le", "surrogatepass").decode("utf-16-le", "surrogatepass")


def units_of(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def keys_of(units):
    """One key for each character: a surrogate pair and a CR LF (Enter) are one."""
    keys, at = [], 0
    while at < len(units):
        pair = at + 1 < len(units) and (0xD800 <= units[at] <= 0xDBFF or units[at:at + 2] == [13, 10])
        keys.append(units[at:at + (2 if pair else 1)])
        at += 2 if pair else 1
    return keys


def page_position(units, unit):
    """Where unit `unit` of a CR LF text stands in the text area, which keeps one LF."""
    return unit - sum(1 for at in range(min(unit, len(units)) - 1) if units[at:at + 2] == [13, 10])


def unit_position(units, page):
    unit = 0
    for _ in range(page):
        unit += 2 if units[unit:unit + 2] == [13, 10] else 1
    return unit


def box_arguments(name):
    array, index = name.rstrip(")").split("(")
    return [0 if array == "txtd" else 1, int(index)]


class WebDriver:
    """The contract's window driver for the page."""

    def __init__(self, page):
        self.page = page

    def call(self, name, return_type, arguments):
        return self.page.script(
            "return Module.ccall(arguments[0], arguments[1], arguments[2].map(() => 'number'), arguments[2]);",
            name, return_type, arguments)

    def set_text(self, box, units):
        self.page.script(
            "const units = arguments[2], ptr = _malloc(units.length * 2 + 2);"
            "units.forEach((unit, i) => { HEAPU16[(ptr >> 1) + i] = unit; });"
            "Module.ccall('brenlo_contract_set_text', null, ['number', 'number', 'number', 'number'],"
            " [arguments[0], arguments[1], ptr, units.length]); _free(ptr);", *box_arguments(box), units)

    def report(self, box):
        return json.loads(self.call("brenlo_contract_report", "string", box_arguments(box)))

    def native_text(self, box):
        return units_of(self.page.text(box))

    def select(self, box, selection):
        self.page.click(box)
        units = self.native_text(box)
        anchor, position = (page_position(units, unit) for unit in selection)
        self.page.script(
            "control(arguments[0]).setSelectionRange(arguments[1], arguments[2], arguments[3]);",
            self.page.place(box), min(anchor, position), max(anchor, position),
            "backward" if position < anchor else "forward")

    def native_selection(self, box):
        start, end, backward = self.page.script(
            "const e = control(arguments[0]);"
            " return [e.selectionStart, e.selectionEnd, e.selectionDirection === 'backward'];", self.page.place(box))
        units = self.native_text(box)
        start, end = unit_position(units, start), unit_position(units, end)
        return [end, start] if backward else [start, end]

    def leave_and_come_back(self, box):
        self.page.script("const e = control(arguments[0]); e.blur(); e.focus();", self.page.place(box))
        self.page.settle()

    def type_key(self, key):
        if key == [13, 10]:
            self.page.keys("Enter")
        elif len(key) == 2 and self.page.browser.name == "Chromium":
            self.page.insert_text(text_of(key))  # no WebDriver key types a character outside the BMP in Chromium
        else:
            self.page.keys(text_of(key))

    def write_from_outside(self, box, text):
        """What a screen reader's or another program's write amounts to in the page: a new value and an input
        event that no beforeinput announced."""
        self.page.script(
            "const e = control(arguments[0]); e.value = arguments[1]; e.dispatchEvent(new Event('input'));",
            self.page.place(box), text)
        self.page.settle()

    def write_behind(self, box, text):
        """A script's write of the value, which fires no event at all."""
        self.page.script("control(arguments[0]).value = arguments[1];", self.page.place(box), text)

    def show_message(self):
        """The window's code shows a message; it stays open until closed as a user closes it."""
        self.page.script("Module.ccall('brenlo_contract_show_message', null, [], [], {async: true});")
        self.page.wait_for("return !!document.getElementById('message-text');", "the message never opened")

    def carry(self, box, act, units):
        text = text_of(units)
        if act in (TYPE, TYPE_THEN_UNDO, TYPE_THEN_UNDO_REDO, READ_ONLY_THEN_TYPE):
            if act == READ_ONLY_THEN_TYPE:
                self.page.script("control(arguments[0]).readOnly = true;", self.page.place(box))
            for key in keys_of(units):
                self.type_key(key)
            if act in (TYPE_THEN_UNDO, TYPE_THEN_UNDO_REDO):
                self.page.chord("Control", "z")
            if act == TYPE_THEN_UNDO_REDO:
                self.page.chord("Control", "y")
        elif act == PASTE:
            self.page.paste(text)
        elif act == OUTSIDE:
            self.write_from_outside(box, text)
        elif act == READ_ONLY_THEN_OUTSIDE:
            self.page.script("control(arguments[0]).readOnly = true;", self.page.place(box))
            self.write_from_outside(box, text)
        elif act == OUTSIDE_INSERT:
            # The other program's whole new value, the input put in at its place in the value it read.
            units_now = self.native_text(box)
            at = page_position(units_now, self.insert_at)
            value = self.page.text(box).replace("\r\n", "\n")
            self.write_from_outside(box, value[:at] + text + value[at:])
        elif act == COMPOSE:
            self.page.compose(text)
            self.page.commit(text)
        elif act == BACKSPACE:
            self.page.keys("Backspace")
        elif act == DELETE:
            self.page.keys("Delete")
        elif act == DELETE_WORD_BACKWARDS:
            self.page.chord("Control", "Backspace")
        elif act == DELETE_WORD_FORWARDS:
            self.page.chord("Control", "Delete")
        elif act == CUT:
            self.page.chord("Control", "x")
        elif act == UNDO:
            self.page.chord("Control", "z")
        elif act == REDO:
            self.page.chord("Control", "y")
        elif act == TWO_BACKSPACES_THEN_UNDO:
            self.page.keys("Backspace")
            self.page.keys("Backspace")
            self.page.chord("Control", "z")
        elif act == COMPOSE_DELETING_BEFORE:
            caret = self.page.selection(box)[1]
            self.page.compose_deleting_before(1, caret)
        elif act == PREEDIT_THEN_CANCEL:
            self.page.compose(text)
            self.page.cancel_composition()
        elif act == BEHIND_THEN_TYPE:
            self.write_behind(box, text.replace("\r\n", "\n"))
            self.page.keys("End")
            self.type_key([ord("5")])
            self.page.settle()
        else:
            raise AssertionError("the page's driver does not carry out act %d (route_cases.h)" % act)


def shown(units):
    return repr(text_of(units))


class Contract(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = open_browser()
        cls.page = Page(cls.browser, HTML, window_description(DESCRIBE))
        cls.page.load()
        cls.driver = WebDriver(cls.page)
        cls.table = json.loads(cls.driver.call("brenlo_contract_table", "string", []))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def prepare(self, case):
        self.page.load()
        self.driver.set_text(case["box"], case["before"])
        self.driver.select(case["box"], case["selection"])
        self.driver.insert_at = case["selection"][1]
        self.driver.call("brenlo_contract_forget_changes", None, [])

    def failures(self, case, expected_text, report):
        failures = []
        native = self.driver.native_text(case["box"])
        if native != expected_text:
            failures.append("the control's text: expected %s, got %s" % (shown(expected_text), shown(native)))
        if report["codeText"] != native:
            failures.append("the code's text: expected %s, got %s" % (shown(native), shown(report["codeText"])))
        if report["changes"] != [case["box"]] * case["changes"]:
            failures.append("Change events: expected %d of %s, got %s" % (case["changes"], case["box"],
                                                                         report["changes"]))
        return failures

    def test_routes(self):
        passed = 0
        for case in self.table["routes"]:
            with self.subTest(case["name"]):
                skip = case["skip"] or (case["skipInFirefox"] if self.browser.name == "Firefox" else None)
                if skip:
                    self.skipTest(skip)
                self.prepare(case)
                self.driver.carry(case["box"], case["act"], case["input"])
                failures = self.failures(case, case["after"], self.driver.report(case["box"]))
                passed += not failures
                self.assertEqual(failures, [])
        print("\nroute cases passed in %s: %d of %d" % (self.browser.name, passed, len(self.table["routes"])), file=sys.stderr)

    def test_writes(self):
        passed = 0
        for case in self.table["writes"]:
            with self.subTest(case["name"]):
                self.prepare(case)
                self.driver.set_text(case["box"], case["written"])
                failures = self.failures(case, case["written"], self.driver.report(case["box"]))
                selection = self.driver.native_selection(case["box"])
                if selection != case["selectionAfter"]:
                    failures.append("selection: expected %s, got %s" % (case["selectionAfter"], selection))
                passed += not failures
                self.assertEqual(failures, [])
        print("\nwrite cases passed in %s: %d of %d" % (self.browser.name, passed, len(self.table["writes"])), file=sys.stderr)

    def test_got_focus_only_when_the_focus_enters(self):
        self.page.load()
        self.driver.select("txtd(0)", [0, 0])
        self.driver.select("txtH(1)", [0, 0])
        self.driver.leave_and_come_back("txtH(1)")
        self.driver.select("txtH(1)", [0, 0])
        self.assertEqual(self.driver.report("txtH(1)")["gotFocus"], ["txtd(0)", "txtH(1)"])

    def test_a_write_from_outside_leads_its_column(self):
        self.page.load()
        self.driver.select("txtd(0)", [0, 0])
        self.driver.carry("txtH(1)", OUTSIDE, units_of("80"))
        report = self.driver.report("txtH(1)")
        self.assertEqual(self.driver.native_text("txtH(1)"), units_of("80"))
        self.assertEqual(report["changes"], ["txtH(1)"])
        self.assertEqual(report["gotFocus"], ["txtd(0)", "txtH(1)", "txtd(0)"])

    def test_an_undo_gives_the_selection_back(self):
        self.page.load()
        self.driver.set_text("txtd(1)", units_of("255"))
        self.driver.select("txtd(1)", [0, 3])
        self.driver.carry("txtd(1)", TYPE, units_of("1"))
        self.driver.carry("txtd(1)", UNDO, [])
        self.assertEqual(self.driver.native_text("txtd(1)"), units_of("255"))
        self.assertIn(self.driver.native_selection("txtd(1)"), ([0, 3], [3, 0]))

    def test_an_unannounced_deletion_while_a_message_is_open_is_taken_back(self):
        self.page.load()
        self.driver.set_text("txtd(0)", units_of("255"))
        self.driver.select("txtd(0)", [3, 3])
        self.driver.call("brenlo_contract_forget_changes", None, [])
        self.driver.show_message()
        self.driver.write_behind("txtd(0)", "25")
        self.page.keys("Enter")
        self.assertIsNone(self.page.message())
        report = self.driver.report("txtd(0)")
        self.assertEqual(self.driver.native_text("txtd(0)"), units_of("255"))
        self.assertEqual(report["codeText"], units_of("255"))
        self.assertEqual(report["changes"], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
