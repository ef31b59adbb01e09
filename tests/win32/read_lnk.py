#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) holds, one line each: "target",
"working", "icon" (path and index) and "description", for the installer's
test, which compares them with where the program was installed."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def read(data):
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    at = header_size
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    fields = {"icon_index": icon_index}
    if flags & HAS_LINK_INFO:
        info_size, = struct.unpack_from("<I", data, at)
        info_flags, = struct.unpack_from("<I", data, at + 8)
        base_offset, = struct.unpack_from("<I", data, at + 16)
        suffix_offset, = struct.unpack_from("<I", data, at + 24)
        if info_flags & 1:  # a local path
            base = data[at + base_offset:].split(b"\0", 1)[0]
            suffix = data[at + suffix_offset:].split(b"\0", 1)[0]
            fields["target"] = (base + suffix).decode("latin-1")
        at += info_size
    unicode = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "working"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            width = 2 if unicode else 1
            raw = data[at + 2:at + 2 + count * width]
            # Wine counts the closing NUL too.
            fields[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += 2 + count * width
    return fields


def main():
    with open(sys.argv[1], "rb") as f:
        fields = read(f.read())
    print("target", fields.get("target", ""))
    print("working", fields.get("working", ""))
    print("icon", fields.get("icon", ""), fields["icon_index"])
    print("description", fields.get("description", ""))


if __name__ == "__main__":
    main()
