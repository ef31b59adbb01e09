#!/usr/bin/python3
"""Takes the page's pictures in a headless Chromium: docs/brenlo-web.png
(Brenlo.html after "80" was typed into the Red hex box),
docs/brenlo-web-message.png (the message that "g" in the Green hex box opens),
docs/brenlo-web-forced-colours.png (the same "80" in high contrast, the Green
decimal box focused) and docs/brenlo-web-min-font-24.png (at a minimum font
size of 24 pixels).

usage: /usr/bin/python3 scripts/screenshot-web.py build-web"""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from page_session import Chromium, Page, window_description  # noqa: E402


def shoot(browser, name):
    with open(os.path.join(ROOT, "docs", name), "wb") as picture:
        picture.write(browser.screenshot())


def open_page(build, browser, width, height):
    browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
    page = Page(browser, os.path.join(build, "app", "Brenlo.html"),
                window_description(os.path.join(build, "tests", "web", "describe_window.js")))
    page.load()
    page.enter_box("txtH(0)")
    page.keys("80")
    return page


def main():
    build = sys.argv[1]
    browser = Chromium()
    try:
        page = open_page(build, browser, 580, 380)
        shoot(browser, "brenlo-web.png")
        browser.forced_colours(True)
        page.click("txtd(1)")
        shoot(browser, "brenlo-web-forced-colours.png")
        browser.forced_colours(False)
        page.enter_box("txtH(1)")
        page.keys("g")
        shoot(browser, "brenlo-web-message.png")
    finally:
        browser.quit()
    browser = Chromium(min_font=24)
    try:
        open_page(build, browser, 760, 480)
        shoot(browser, "brenlo-web-min-font-24.png")
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
