#!/usr/bin/env python3
"""Writes Brenlo's icon group from the text pixel maps in app/icons/.

Run: python3 tools/write_icons.py app/icons OUT_DIR

Writes into OUT_DIR: brenlo.ico; the raw images icon_30001.bin to
icon_30003.bin and the group directory icon_group.bin for the Windows
resource script; brenlo_16.png and brenlo_32.png for the hicolor theme;
brenlo_icon_file.cpp, which holds the .ico's bytes for BrenloIconFile(); and
brenlo_icon_images.cpp, which holds the colour images' pixels for
BrenloIconImages(), ready for the window system.

A map file has comment lines starting with "#", legend lines such as
"K = black" that give each character a palette colour or "transparent",
and then one line per pixel row, top row first.
"""
import pathlib
import struct
import sys
import zlib

MONO = [("black", (0, 0, 0)), ("white", (255, 255, 255))]
STANDARD_16 = [
    ("black", (0x00, 0x00, 0x00)), ("maroon", (0x80, 0x00, 0x00)),
    ("green", (0x00, 0x80, 0x00)), ("olive", (0x80, 0x80, 0x00)),
    ("navy", (0x00, 0x00, 0x80)), ("purple", (0x80, 0x00, 0x80)),
    ("teal", (0x00, 0x80, 0x80)), ("grey", (0x80, 0x80, 0x80)),
    ("silver", (0xC0, 0xC0, 0xC0)), ("red", (0xFF, 0x00, 0x00)),
    ("lime", (0x00, 0xFF, 0x00)), ("yellow", (0xFF, 0xFF, 0x00)),
    ("blue", (0x00, 0x00, 0xFF)), ("fuchsia", (0xFF, 0x00, 0xFF)),
    ("aqua", (0x00, 0xFF, 0xFF)), ("white", (0xFF, 0xFF, 0xFF)),
]

# The group in its order: (image id, map file, palette, size, hicolor PNG).
# The images with a PNG are also the window's own.
GROUP = [
    (30001, "brenlo_32_mono.txt", MONO, 32, None),
    (30002, "brenlo_32.txt", STANDARD_16, 32, "brenlo_32.png"),
    (30003, "brenlo_16.txt", STANDARD_16, 16, "brenlo_16.png"),
]

TRANSPARENT = None


class MapError(Exception):
    pass


def read_map(path, palette, size):
    """Returns the rows of palette indices, TRANSPARENT where the mask hides."""
    names = [name for name, _ in palette]
    legend = {}
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}"
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split(" = ")
        if len(parts) == 2 and len(parts[0]) == 1:
            char, name = parts[0], parts[1].strip()
            if rows:
                raise MapError(f"{where}: legend line after the pixel rows")
            if name == "transparent":
                legend[char] = TRANSPARENT
            elif name in names:
                legend[char] = names.index(name)
            else:
                raise MapError(f"{where}: {name!r} is not in this image's palette {names}")
            continue
        if len(line) != size:
            raise MapError(f"{where}: row is {len(line)} pixels wide, not {size}")
        unknown = sorted(set(line) - legend.keys())
        if unknown:
            raise MapError(f"{where}: characters {unknown} are not in the legend")
        rows.append([legend[c] for c in line])
    if len(rows) != size:
        raise MapError(f"{path}: {len(rows)} pixel rows, not {size}")
    return rows


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def pack_bits(values, bpp):
    """Packs values of bpp bits each, leftmost pixel in the high bits."""
    per_byte = 8 // bpp
    out = bytearray()
    for i in range(0, len(values), per_byte):
        byte = 0
        for j, v in enumerate(values[i:i + per_byte]):
            byte |= v << (8 - bpp * (j + 1))
        out.append(byte)
    return bytes(out)


def icon_image(rows, palette):
    """The image in icon format: header, palette, colour bitmap, AND mask."""
    size = len(rows)
    bpp = {2: 1, 16: 4}[len(palette)]
    colour = bytearray()
    mask = bytearray()
    # Bitmaps are stored bottom row first. A hidden pixel has colour 0 so that
    # XOR-ing it onto the screen leaves the screen as it was.
    for row in reversed(rows):
        colour += padded(pack_bits([0 if p is TRANSPARENT else p for p in row], bpp))
        mask += padded(pack_bits([1 if p is TRANSPARENT else 0 for p in row], 1))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    quads = b"".join(bytes((b, g, r, 0)) for _, (r, g, b) in palette)
    return header + quads + bytes(colour) + bytes(mask)


def entry_fields(size, palette, image):
    # Width, height, colour count, reserved, planes, bits per pixel, bytes.
    return (size, size, len(palette), 0, 1, {2: 1, 16: 4}[len(palette)], len(image))


def ico_file(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for _, size, palette, image in images:
        out += struct.pack("<BBBBHHII", *entry_fields(size, palette, image), offset)
        offset += len(image)
    return out + b"".join(image for *_, image in images)


def group_directory(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    for image_id, size, palette, image in images:
        out += struct.pack("<BBBBHHIH", *entry_fields(size, palette, image), image_id)
    return out


def png_file(rows, palette):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is TRANSPARENT else bytes(palette[p][1]) + b"\xff"
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def cpp_source(data):
    lines = []
    for i in range(0, len(data), 12):
        lines.append("    " + " ".join(f"0x{b:02X}," for b in data[i:i + 12]))
    return ("// Generated by tools/write_icons.py from the pixel maps in app/icons.\n"
            '#include "brenlo_icon.h"\n'
            "\n"
            "namespace {\n"
            "\n"
            "constexpr std::uint8_t kIconFile[] = {\n"
            + "\n".join(lines) + "\n"
            "};\n"
            "\n"
            "}  // namespace\n"
            "\n"
            "std::span<const std::uint8_t> BrenloIconFile() {\n"
            "    return kIconFile;\n"
            "}\n")


def argb_words(rows, palette):
    """The pixels as ARGB32 words, top row first; hidden ones are 0. Every
    pixel is opaque or hidden, so they read the same premultiplied."""
    def word(p):
        if p is TRANSPARENT:
            return 0
        r, g, b = palette[p][1]
        return 0xFF000000 | r << 16 | g << 8 | b

    return [word(p) for row in rows for p in row]


def images_source(pictures):
    """BrenloIconImages(): each window image's pixels, already in the form
    that the window system takes, so that nothing is decoded at start."""
    arrays = []
    entries = []
    for size, words in pictures:
        lines = ["    " + " ".join(f"0x{w:08X}," for w in words[i:i + 8]) for i in range(0, len(words), 8)]
        arrays.append(f"constexpr std::uint32_t kPixels{size}[] = {{\n" + "\n".join(lines) + "\n};\n")
        entries.append(f"{{{size}, {size}, kPixels{size}}}")
    return ("// Generated by tools/write_icons.py from the pixel maps in app/icons.\n"
            '#include "brenlo_icon.h"\n'
            "\n"
            "namespace {\n"
            "\n"
            + "\n".join(arrays) + "\n"
            "constexpr IconImage kImages[] = {" + ", ".join(entries) + "};\n"
            "\n"
            "}  // namespace\n"
            "\n"
            "std::span<const IconImage> BrenloIconImages() {\n"
            "    return kImages;\n"
            "}\n")


def main(source_dir, out_dir):
    out_dir.mkdir(parents=True, exist_ok=True)
    images = []
    pictures = []
    outputs = {}
    for image_id, name, palette, size, png in GROUP:
        rows = read_map(source_dir / name, palette, size)
        image = icon_image(rows, palette)
        images.append((image_id, size, palette, image))
        outputs[f"icon_{image_id}.bin"] = image
        if png:
            outputs[png] = png_file(rows, palette)
            pictures.append((size, argb_words(rows, palette)))
    ico = ico_file(images)
    outputs["brenlo.ico"] = ico
    outputs["icon_group.bin"] = group_directory(images)
    outputs["brenlo_icon_file.cpp"] = cpp_source(ico).encode()
    outputs["brenlo_icon_images.cpp"] = images_source(pictures).encode()
    for name, data in outputs.items():
        (out_dir / name).write_bytes(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
    except MapError as error:
        sys.exit(f"write_icons: {error}")
