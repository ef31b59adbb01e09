#!/usr/bin/python3
"""Takes docs/brenlo-web.png (Brenlo.html after "80" was typed into the Red hex
box) and docs/brenlo-web-message.png (the message that "g" in the Green hex box
opens) in a headless Chromium.

usage: /usr/bin/python3 scripts/screenshot-web.py build-web"""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from page_session import Page, start_chromium, stop_chromium, window_description  # noqa: E402


def main():
    build = sys.argv[1]
    driver = start_chromium()
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 580, "height": 380, "deviceScaleFactor": 1, "mobile": False})
        page = Page(driver, os.path.join(build, "app", "Brenlo.html"),
                    window_description(os.path.join(build, "tests", "web", "describe_window.js")))
        page.load()
        page.enter_box("txtH(0)")
        page.keys("80")
        driver.save_screenshot(os.path.join(ROOT, "docs", "brenlo-web.png"))
        page.enter_box("txtH(1)")
        page.keys("g")
        driver.save_screenshot(os.path.join(ROOT, "docs", "brenlo-web-message.png"))
    finally:
        stop_chromium(driver)


if __name__ == "__main__":
    main()
