"""A page in a real headless browser, driven as a user drives it: Chromium
through WebDriver and the DevTools protocol (key and pointer actions, text
insertion, input-method composition, the system clipboard), or Debian's
Firefox ESR over WebDriver BiDi (firefox_driver.js, with Firefox's test input
method and clipboard). Boxes are read back as the program counts them (each
line break CR LF). The engine is the first of BRENLO_BROWSER, "chromium" by
default."""
import base64
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=800,600", "--force-device-scale-factor=1",
]

# The window is on the page before its program runs; it is busy until the program is ready and has taken
# what the page held meanwhile.
READY = "const c = document.getElementById('client'); return !!c && !c.hasAttribute('aria-busy');"
# Scripts name an element by its place in the description: control(3).
PRELUDE = "const control = (place) => document.querySelector('[data-control=\"' + place + '\"]');\n"


def utf16_units(text):
    """A text as its UTF-16 units: a lone half of a pair passes no JSON as a string."""
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def engine():
    return os.environ.get("BRENLO_BROWSER", "chromium")


def start_chromium(min_font=None):
    """A fresh profile each time, so that no state carries over between runs."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    profile = tempfile.mkdtemp(prefix="brenlo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    if min_font:
        options.add_experimental_option("prefs", {"webkit.webprefs.minimum_font_size": min_font})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.profile_dir = profile
    return driver


def stop_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.profile_dir, ignore_errors=True)


class Chromium:
    """Headless Chromium through Selenium and the DevTools protocol."""
    name = "Chromium"

    def __init__(self, min_font=None):
        from selenium.webdriver.common.keys import Keys
        self.driver = start_chromium(min_font)
        self.named = {"Enter": Keys.ENTER, "Tab": Keys.TAB, "Backspace": Keys.BACKSPACE, "Delete": Keys.DELETE,
                      "End": Keys.END, "Home": Keys.HOME, "Escape": Keys.ESCAPE, "Control": Keys.CONTROL,
                      "Shift": Keys.SHIFT, "ArrowLeft": Keys.LEFT, "ArrowRight": Keys.RIGHT}

    def quit(self):
        stop_chromium(self.driver)

    def get(self, url):
        self.driver.get(url)

    def script(self, body, *args):
        return self.driver.execute_script(PRELUDE + body, *args)

    def wait_script(self, body, *args):
        """`body` returns a promise; its value."""
        return self.driver.execute_async_script(
            PRELUDE + "const done = arguments[arguments.length - 1];"
            " Promise.resolve((function () {" + body + "}).apply(null, [...arguments].slice(0, -1))).then(done);",
            *args)

    def preload(self, source):
        """Runs `source` in each new page before the page's own scripts; the id for forget()."""
        return self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]

    def forget(self, preloaded):
        self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=preloaded)

    def keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(*[self.named.get(key, key) for key in keys]).perform()

    def chord(self, modifier, key):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).key_down(self.named[modifier]).send_keys(self.named.get(key, key)).key_up(
            self.named[modifier]).perform()

    def keys_while_composing(self, *keys):
        self.keys(*keys)

    def click(self, x, y):
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)

    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def insert_text(self, text):
        self.cdp("Input.insertText", text=text)

    def compose(self, text):
        self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text), selectionEnd=len(text))

    def commit(self, text):
        self.cdp("Input.insertText", text=text)

    def cancel_composition(self):
        self.cdp("Input.imeSetComposition", text="", selectionStart=0, selectionEnd=0)

    def compose_deleting_before(self, count, caret):
        """An input method takes the `count` units before the caret at page place `caret` into its composition
        and commits nothing in their place."""
        self.cdp("Input.imeSetComposition", text="\u2026", selectionStart=1, selectionEnd=1,
                 replacementStart=caret - count, replacementEnd=caret)
        self.cdp("Input.insertText", text="")

    def paste(self, text, times=1):
        """Puts `text`, `times` over, on the system clipboard and presses Ctrl+V."""
        self.cdp("Browser.grantPermissions", origin="file://",
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.driver.execute_async_script(
            "const done = arguments[2];"
            " navigator.clipboard.writeText(String.fromCharCode(...arguments[0]).repeat(arguments[1]))"
            ".then(() => done(true), (e) => done(String(e)));", utf16_units(text), times)
        self.chord("Control", "v")

    def screenshot(self):
        return base64.b64decode(self.cdp("Page.captureScreenshot", format="png")["data"])

    def forced_colours(self, on):
        self.cdp("Emulation.setEmulatedMedia", features=[{"name": "forced-colors", "value": "active" if on else ""}])

    def print_media(self, on):
        self.cdp("Emulation.setEmulatedMedia", media="print" if on else "")

    def zoom(self, factor, width=800):
        """The page at `factor` device pixels to the CSS pixel, as a browser's zoom sets it, `width` CSS pixels
        wide."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=600, deviceScaleFactor=factor,
                 mobile=False)


class Firefox:
    """Headless Firefox ESR over WebDriver BiDi, through firefox_driver.js."""
    name = "Firefox"
    # Firefox's test input method, kept on the browser's own window between calls.
    TIP = ("const tip = window.brenloTip || (window.brenloTip = Cc['@mozilla.org/text-input-processor;1']"
           ".createInstance(Ci.nsITextInputProcessor));"
           " if (!tip.beginInputTransactionForTests(window)) { throw new Error('no input transaction'); }\n")

    def __init__(self, min_font=None):
        prefs = {"font.minimum-size.x-western": min_font} if min_font else {}
        driver = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_driver.js")
        # puppeteer-core, where scripts/install-deps.sh put it.
        cache = os.environ.get("BRENLO_NPM_CACHE") or os.path.join(
            os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "brenlo", "npm")
        env = dict(os.environ, NODE_PATH=os.path.join(cache, "node_modules"))
        self.process = subprocess.Popen(["node", driver, json.dumps(prefs)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8", env=env)

    def call(self, op, **parameters):
        self.process.stdin.write(json.dumps(dict(parameters, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("firefox_driver.js ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer["value"]

    def quit(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)
        self.process.stdout.close()

    def get(self, url):
        # A composition left open would take the next page's keys.
        self.chrome("if (window.brenloTip && window.brenloTip.hasComposition) { window.brenloTip.cancelComposition(); }"
                    " window.brenloTip = null;")
        self.input_method_on = False
        self.call("goto", url=url)

    def script(self, body, *args):
        return self.call("script", body=PRELUDE + body, args=list(args))

    def preload(self, source):
        return self.call("preload", source=source)

    def forget(self, preloaded):
        self.call("forget", id=preloaded)

    def wait_script(self, body, *args):
        return self.script(body, *args)

    def keys(self, *keys):
        if getattr(self, "input_method_on", False):
            self.keys_while_composing(*keys)
        else:
            self.call("keys", keys=list(keys))

    def chord(self, modifier, key):
        self.call("chord", modifier=modifier, key=key)

    # Once the test input method is on in a page, every key goes to it, which hands it on as its own, as a
    # user's input method takes every key. (Keys of the protocol's own never reach the page again once Firefox
    # itself has ended the test input method's composition, as it does when the focus leaves the box.)
    KEY_CODES = {"Enter": 13, "Tab": 9, "Backspace": 8, "Escape": 27, "End": 35, "Home": 36, "ArrowLeft": 37,
                 "ArrowRight": 39, "Delete": 46}

    def keys_while_composing(self, *keys):
        for key in keys:
            code = self.KEY_CODES.get(key, ord(key.upper()) if len(key) == 1 and key.isalnum() else 0)
            self.chrome(self.TIP + "const e = new KeyboardEvent('', {key: arguments[0], keyCode: arguments[1]});"
                        " tip.keydown(e); tip.keyup(e);", key, code)

    def click(self, x, y):
        self.call("click", x=x, y=y)

    def chrome(self, body, *args):
        return self.call("chrome", body=body, args=list(args))

    def insert_text(self, text):
        self.input_method_on = True
        self.chrome(self.TIP + "tip.commitCompositionWith(arguments[0]);", text)

    def compose(self, text):
        self.input_method_on = True
        self.chrome(self.TIP + "tip.setPendingCompositionString(arguments[0]);"
                    " if (arguments[0]) { tip.appendClauseToPendingComposition(arguments[0].length,"
                    " tip.ATTR_RAW_CLAUSE); } tip.flushPendingComposition();", text)

    def commit(self, text):
        self.insert_text(text)

    def cancel_composition(self):
        self.chrome(self.TIP + "tip.cancelComposition();")

    def paste(self, text, times=1):
        self.chrome("Cc['@mozilla.org/widget/clipboardhelper;1'].getService(Ci.nsIClipboardHelper)"
                    ".copyString(String.fromCharCode(...arguments[0]).repeat(arguments[1]));", utf16_units(text),
                    times)
        self.chord("Control", "v")

    def screenshot(self):
        return base64.b64decode(self.call("screenshot"))

    def pref(self, name, value):
        setter = "setIntPref" if isinstance(value, int) else "setCharPref"
        self.chrome("Services.prefs.%s(arguments[0], arguments[1]);" % setter, name, value)

    def forced_colours(self, on):
        self.chrome("gBrowser.selectedBrowser.browsingContext.forcedColorsOverride = arguments[0];",
                    "active" if on else "none")

    def print_media(self, on):
        self.chrome("gBrowser.selectedBrowser.browsingContext.mediumOverride = arguments[0];", "print" if on else "")

    def zoom(self, factor, width=800):
        self.call("viewport", width=width, height=600)
        self.pref("layout.css.devPixelsPerPx", str(factor) if factor != 1 else "-1.0")


def open_browser(min_font=None):
    return Firefox(min_font) if engine() == "firefox" else Chromium(min_font)


def window_description(describe_js):
    """The window description, as the program itself holds it, in pixels."""
    output = subprocess.run(["node", describe_js], check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def png_pixel(png, x, y):
    """One pixel (r, g, b) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data, width, channels = 8, b"", 0, 0
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, _, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    raw = zlib.decompress(data)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for row in range(y + 1):
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        kind = raw[row * (stride + 1)]
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
        rows.append(line)
    return tuple(rows[y][x * channels:x * channels + 3])


class Page:
    def __init__(self, browser, html, description):
        self.browser = browser
        self.url = "file://" + os.path.abspath(html)
        self.description = description
        self.places = {c["name"]: c["place"] for c in description["controls"]}

    def load(self):
        self.browser.get(self.url)
        self.wait_for(READY, "the window never appeared")
        self.settle()

    def wait_for(self, condition, failure, seconds=20):
        deadline = time.monotonic() + seconds
        while not self.script(condition):
            if time.monotonic() > deadline:
                raise AssertionError(failure)
            time.sleep(0.02)

    def settle(self):
        # Two frames, then a task: the program's answer to the last event is on screen.
        self.browser.wait_script(
            "return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() =>"
            " setTimeout(done, 0))));")

    def script(self, body, *args):
        return self.browser.script(body, *args)

    def place(self, name):
        return self.places[name]

    def text(self, name):
        return self.script("return control(arguments[0]).value;", self.places[name]).replace("\n", "\r\n")

    def texts(self):
        return {name: self.text(name) for name in self.places if name.startswith("txt")}

    def focused(self):
        return self.script(
            "const e = document.activeElement; return e && e.dataset.control !== undefined ? +e.dataset.control :"
            " (e && e.tagName === 'BUTTON' ? 'OK' : null);")

    def focused_name(self):
        place = self.focused()
        return next((n for n, p in self.places.items() if p == place), place)

    def message(self):
        return self.script("const t = document.getElementById('message-text'); return t ? t.textContent : null;")

    def selection(self, name):
        return self.script("const e = control(arguments[0]); return [e.selectionStart, e.selectionEnd];",
                           self.places[name])

    def keys(self, *keys):
        self.browser.keys(*keys)
        self.settle()

    def chord(self, modifier, key):
        self.browser.chord(modifier, key)
        self.settle()

    def keys_while_composing(self, *keys):
        self.browser.keys_while_composing(*keys)
        self.settle()

    def rect(self, name):
        """The control's place in the viewport: x, y, width, height."""
        return self.script("const r = control(arguments[0]).getBoundingClientRect();"
                           " return [r.left, r.top, r.width, r.height];", self.places[name])

    def click(self, name):
        x, y, width, height = self.rect(name)
        self.browser.click(x + width / 2, y + height / 2)
        self.settle()

    def enter_box(self, name, select_all=True):
        self.click(name)
        if select_all:
            self.chord("Control", "a")

    def insert_text(self, text):
        self.browser.insert_text(text)
        self.settle()

    def compose(self, text):
        self.browser.compose(text)
        self.settle()

    def commit(self, text):
        self.browser.commit(text)
        self.settle()

    def cancel_composition(self):
        self.browser.cancel_composition()
        self.settle()

    def compose_deleting_before(self, count, caret):
        self.browser.compose_deleting_before(count, caret)
        self.settle()

    def paste(self, text, times=1):
        self.browser.paste(text, times)
        self.settle()

    def client_rect(self, name):
        return self.script(
            "const r = control(arguments[0]).getBoundingClientRect(), c = document.getElementById('client')"
            ".getBoundingClientRect(); return [r.left - c.left, r.top - c.top, r.width, r.height];",
            self.places[name])

    def pixel(self, name, dx=None, dy=None):
        """The colour on screen inside a control, by default at its middle."""
        x, y, width, height = self.rect(name)
        x = int(x + (width / 2 if dx is None else dx))
        y = int(y + (height / 2 if dy is None else dy))
        return png_pixel(self.browser.screenshot(), x, y)
