"""Brenlo.html against a bare page in one headless Chromium, taking turns:
page load to the first painted window, to a window that takes input and to
the program ready (what the page held meanwhile handed over), and
keystrokes to swatch repaint in the red hex box. Prints the medians, the
ratios against their goals, and the file's size.

usage: compare.py BRENLO_HTML"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
from page_session import READY, start_chromium, stop_chromium  # noqa: E402

BARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bare_page.html")
LOADS = 15
KEYS = 200
ROUNDS = 5

# Runs before any script of the page: the time of the first frame painted
# after the window's twelve elements are all there, the time at which its
# six boxes take input (Brenlo's are read-only until the page holds their
# edits for the program), and the time at which the window is no longer busy
# (Brenlo's program is ready and has taken what was held; the bare page has no
# program).
WATCH_FIRST_PAINT = """
new MutationObserver(function (changes, observer) {
  var client = document.getElementById('client');
  if (!client || client.querySelectorAll('textarea').length !== 6 || !client.querySelector('.swatch')
      || client.querySelectorAll('.label').length !== 5) {
    return;
  }
  if (!window.painting) {
    window.painting = true;
    requestAnimationFrame(function () { setTimeout(function () { window.firstPaint = performance.now(); }, 0); });
  }
  if (!window.ready && client.querySelectorAll('textarea[readonly]').length === 0) {
    window.ready = performance.now();
  }
  if (window.ready && !client.hasAttribute('aria-busy')) {
    observer.disconnect();
    window.started = performance.now();
  }
}).observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ['readonly', 'aria-busy']});
"""

# The red hex box: the bare page's #hex; Brenlo's fourth box, its markup in tab order.
RED_HEX = "var box = document.getElementById('hex') || document.querySelectorAll('#client textarea')[3];"

WAIT_FOR_FRAME = "var done = arguments[0]; requestAnimationFrame(function () { setTimeout(done, 0); });"


def first_paint(driver, url):
    """The first painted window, the moment its boxes take input and the moment it is no longer busy, in ms
    from the start of the load."""
    driver.get(url)
    while True:
        times = driver.execute_script("return window.firstPaint && window.ready && window.started ?"
                                      " [window.firstPaint, window.ready, window.started] : null;")
        if times is not None:
            return times
        time.sleep(0.005)


def key_rate(driver, url):
    """Backspace and a lower-case f in turn in the red hex box, each waited on until the swatch has repainted."""
    driver.get(url)
    while not driver.execute_script(READY):
        time.sleep(0.01)
    box = driver.execute_script(
        RED_HEX + " box.focus(); box.setSelectionRange(2, 2);"
        " var r = box.getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2];")
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mousePressed", "x": box[0], "y": box[1],
                                                        "button": "left", "clickCount": 1})
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": box[0], "y": box[1],
                                                        "button": "left", "clickCount": 1})
    driver.execute_script(RED_HEX + " box.setSelectionRange(2, 2);")
    keys = [{"key": "Backspace", "code": "Backspace", "windowsVirtualKeyCode": 8},
            {"key": "f", "code": "KeyF", "text": "f", "windowsVirtualKeyCode": 70}]
    start = time.perf_counter()
    for i in range(KEYS):
        key = keys[i % 2]
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyDown" if "text" in key else "rawKeyDown"))
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyUp"))
        driver.execute_async_script(WAIT_FOR_FRAME)
    rate = KEYS / (time.perf_counter() - start)
    swatch = driver.execute_script("return getComputedStyle(document.querySelector('.swatch')).backgroundColor;")
    if swatch != "rgb(255, 255, 255)":  # "FF" again after every second key
        raise SystemExit("the swatch did not follow the keys: " + swatch)
    return rate


def main():
    brenlo = "file://" + os.path.abspath(sys.argv[1])
    bare = "file://" + BARE
    driver = start_chromium()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_FIRST_PAINT})
        loads = {brenlo: [], bare: []}
        for _ in range(LOADS):
            for url in (brenlo, bare):
                loads[url].append(first_paint(driver, url))
        rates = {brenlo: [], bare: []}
        for _ in range(ROUNDS):
            for url in (brenlo, bare):
                rates[url].append(key_rate(driver, url))
    finally:
        stop_chromium(driver)
    load_b, load_0 = (statistics.median(times[0] for times in loads[url]) for url in (brenlo, bare))
    ready_b, ready_0 = (statistics.median(times[1] for times in loads[url]) for url in (brenlo, bare))
    started_b = statistics.median(times[2] for times in loads[brenlo])
    rate_b, rate_0 = statistics.median(rates[brenlo]), statistics.median(rates[bare])
    size = os.path.getsize(sys.argv[1])
    print("load to first painted window (median of %d): Brenlo.html %.1f ms, bare page %.1f ms: %.2f times"
          " (goal: at most 1.2)" % (LOADS, load_b, load_0, load_b / load_0))
    print("load to a window that takes input (median of %d): Brenlo.html %.1f ms, bare page %.1f ms: %.2f times"
          " (goal: at most 1.3)" % (LOADS, ready_b, ready_0, ready_b / ready_0))
    print("load to Brenlo's program ready, the held edits handed over (median of %d): %.1f ms, %.2f times the bare"
          " page's window that takes input (goal: at most 2.0)" % (LOADS, started_b, started_b / ready_0))
    print("keystrokes to swatch repaint (median of %d runs of %d keys): Brenlo.html %.0f/s, bare text area %.0f/s:"
          " %.2f of the bare rate (goal: at least 0.8)" % (ROUNDS, KEYS, rate_b, rate_0, rate_b / rate_0))
    print("Brenlo.html: %d bytes, %.1f KiB (goal: at most 160 KiB)" % (size, size / 1024))


if __name__ == "__main__":
    main()
