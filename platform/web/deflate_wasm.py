"""Rewrites a linked page of Brenlo's window: the WebAssembly that Emscripten
embeds in base64 goes in deflated instead, into the element that the shell
holds for it, and the page inflates it with the browser's DecompressionStream.
The file is then about half its size, and the page has less to read before the
program starts.

usage: deflate_wasm.py PAGE_HTML"""
import base64
import re
import sys
import zlib

EMBEDDED = "data:application/octet-stream;base64,"
MARKER = "BRENLO_DEFLATED_WASM"


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as page:
        text = page.read()
    found = re.search(re.escape(EMBEDDED) + r"([A-Za-z0-9+/=]+)", text)
    if not found or text.count(MARKER) != 1:
        sys.exit("deflate_wasm.py: %s has no embedded WebAssembly or no single %s" % (path, MARKER))
    deflated = base64.b64encode(zlib.compress(base64.b64decode(found.group(1)), 9)).decode("ascii")
    # Emscripten's own copy is left empty: page.js instantiates the program from the shell's.
    text = text[:found.start(1)] + text[found.end(1):]
    with open(path, "w", encoding="utf-8") as page:
        page.write(text.replace(MARKER, deflated))


if __name__ == "__main__":
    main()
