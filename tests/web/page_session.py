"""A page in a real headless Chromium, driven as a user drives it: WebDriver key
and pointer actions, the DevTools protocol's text insertion and input-method
composition, and the system clipboard. Boxes are read back as the program counts them
(each line break CR LF)."""
import base64
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=800,600", "--force-device-scale-factor=1",
]

# The window is on the page before its program runs; the boxes take input once the program is ready.
READY = "return document.querySelectorAll('#client textarea:not([readonly])').length == 6;"


def start_chromium():
    """A fresh profile each time, so that no state carries over between runs."""
    profile = tempfile.mkdtemp(prefix="brenlo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.profile_dir = profile
    return driver


def stop_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.profile_dir, ignore_errors=True)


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
    def __init__(self, driver, html, description):
        self.driver = driver
        self.url = "file://" + os.path.abspath(html)
        self.description = description
        self.places = {c["name"]: c["place"] for c in description["controls"]}

    def load(self):
        self.driver.get(self.url)
        deadline = time.monotonic() + 20
        while not self.driver.execute_script(READY):
            if time.monotonic() > deadline:
                raise AssertionError("the window never appeared")
            time.sleep(0.02)
        self.settle()

    def settle(self):
        # Two frames: the program's answer to the last event is on screen.
        self.driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def element(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, '[data-control="%d"]' % self.places[name])

    def text(self, name):
        return self.element(name).get_property("value").replace("\n", "\r\n")

    def texts(self):
        return {name: self.text(name) for name in self.places if name.startswith("txt")}

    def focused(self):
        return self.driver.execute_script(
            "const e = document.activeElement; return e && e.dataset.control !== undefined ? +e.dataset.control :"
            " (e && e.tagName === 'BUTTON' ? 'OK' : null);")

    def focused_name(self):
        place = self.focused()
        return next((n for n, p in self.places.items() if p == place), place)

    def message(self):
        return self.driver.execute_script(
            "const t = document.getElementById('message-text'); return t ? t.textContent : null;")

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        self.settle()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
        self.settle()

    def click(self, name):
        ActionChains(self.driver).move_to_element(self.element(name)).click().perform()
        self.settle()

    def enter_box(self, name, select_all=True):
        self.click(name)
        if select_all:
            self.chord(Keys.CONTROL, "a")

    def cdp(self, command, **parameters):
        result = self.driver.execute_cdp_cmd(command, parameters)
        self.settle()
        return result

    def insert_text(self, text):
        self.cdp("Input.insertText", text=text)

    def compose(self, text):
        self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text), selectionEnd=len(text))

    def paste(self, text):
        """Puts `text` on the system clipboard and presses Ctrl+V."""
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "file://", "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.execute_async_script(
            "const done = arguments[1]; navigator.clipboard.writeText(arguments[0]).then(() => done(true),"
            " (e) => done(String(e)));", text)
        self.chord(Keys.CONTROL, "v")

    def client_rect(self, element):
        return self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(), c = document.getElementById('client')"
            ".getBoundingClientRect(); return [r.left - c.left, r.top - c.top, r.width, r.height];", element)

    def pixel(self, name, dx=None, dy=None):
        """The colour on screen inside a control, by default at its middle."""
        rect = self.element(name).rect
        x = int(rect["x"] + (rect["width"] / 2 if dx is None else dx))
        y = int(rect["y"] + (rect["height"] / 2 if dy is None else dy))
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        return png_pixel(base64.b64decode(shot["data"]), x, y)
