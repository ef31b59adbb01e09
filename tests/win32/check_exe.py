#!/usr/bin/env python3
"""Checks Brenlo.exe, 32- or 64-bit: its PE header and hardening flags, the DLLs
it imports, the stack protector's seeding, and its resources (types, ids, languages, sizes, the version record
field by field and the icon images byte for byte against the .ico).

Usage: check_exe.py Brenlo.exe brenlo.ico
"""
import struct
import sys

MACHINE_I386, MACHINE_AMD64 = 0x14C, 0x8664
PE32_MAGIC, PE32_PLUS_MAGIC = 0x10B, 0x20B
# DllCharacteristics: ASLR, with high entropy where the address space allows, and DEP.
HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT = 0x20, 0x40, 0x100
SUBSYSTEM_GUI = 2
IMAGE_VERSION = (1, 0)

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
NEUTRAL, ENGLISH_US = 0, 1033

# (type, id, language): size in bytes. Nothing else may be there.
RESOURCES = {
    (RT_ICON, 30001, NEUTRAL): 304,
    (RT_ICON, 30002, NEUTRAL): 744,
    (RT_ICON, 30003, NEUTRAL): 296,
    (RT_GROUP_ICON, 1, NEUTRAL): 48,
    (RT_VERSION, 1, ENGLISH_US): 536,
}

# width, height, colours, reserved, planes, bits per pixel, bytes, image id
ICON_GROUP = [
    (32, 32, 2, 0, 1, 1, 304, 30001),
    (32, 32, 16, 0, 1, 4, 744, 30002),
    (16, 16, 16, 0, 1, 4, 296, 30003),
]

FIXED_FILE_INFO = {
    "signature": 0xFEEF04BD,
    "struct version": 0x00010000,
    "file version": (0x00010000, 0x00000000),  # 1.0.0.0
    "product version": (0x00010000, 0x00000000),
    "flags mask": 0,
    "flags": 0,
    "os": 0x4,
    "type": 0x1,
    "subtype": 0,
    "date": (0, 0),
}

STRING_TABLE = "040904B0"
STRINGS = [
    ("CompanyName", "Brenlo Project"),
    ("ProductName", "Brenlo"),
    ("FileVersion", "1.00"),
    ("ProductVersion", "1.00"),
    ("InternalName", "Brenlo"),
    ("OriginalFilename", "Brenlo.exe"),
]
TRANSLATION = (0x0409, 0x04B0)

# The runtime, with its stack-protector support, is linked in statically; imm32
# reads an input method's result whole.
IMPORTED_DLLS = ["advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"]
# The stack protector leaves no symbol in a stripped program, but its canary is
# seeded from these calls at start. They sit in one object of the static libssp
# together with the canary and the check's failure handler, which the linker
# takes in only when compiled code refers to them, and nothing else the
# program links calls ADVAPI32.
CANARY_SEEDING = ("advapi32.dll", ["CryptAcquireContextA", "CryptGenRandom", "CryptReleaseContext"])

failures = []


def check(what, actual, expected):
    if actual == expected:
        print(f"ok   {what}: {actual!r}")
    else:
        print(f"FAIL {what}: {actual!r}, expected {expected!r}")
        failures.append(what)


class Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        check("PE signature", data[pe:pe + 4], b"PE\0\0")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.image_version = struct.unpack_from("<HH", data, optional + 44)
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        directories = optional + (112 if self.magic == PE32_PLUS_MAGIC else 96)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((address, max(size, raw_size), raw_at))

    def offset(self, rva):
        for address, size, raw_at in self.sections:
            if address <= rva < address + size:
                return raw_at + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    def c_string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{DLL name: [imported function names, "#n" for an ordinal]}"""
        rva, _ = self.directories[1]
        wide = self.magic == PE32_PLUS_MAGIC
        entry_format, ordinal_flag = ("<Q", 1 << 63) if wide else ("<I", 1 << 31)
        entry_size = struct.calcsize(entry_format)
        found = {}
        at = self.offset(rva)
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if descriptor == (0, 0, 0, 0, 0):
                return found
            names = found.setdefault(self.c_string(descriptor[3]), [])
            thunk = self.offset(descriptor[0] or descriptor[4])
            while entry := struct.unpack_from(entry_format, self.data, thunk)[0]:
                names.append(f"#{entry & 0xFFFF}" if entry & ordinal_flag else self.c_string(entry + 2))
                thunk += entry_size
            at += 20

    def resources(self):
        """{(type, id, language): bytes}, with names as well as ids allowed at each level."""
        root_rva, _ = self.directories[2]
        root = self.offset(root_rva)
        found = {}

        def entries(at):
            named, ids = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield (f"named@{name:#x}" if name & 0x80000000 else name), target

        for kind, kind_at in entries(root):
            for ident, ident_at in entries(root + (kind_at & 0x7FFFFFFF)):
                for language, leaf in entries(root + (ident_at & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from("<II", self.data, root + leaf)
                    found[(kind, ident, language)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def version_block(data, at=0):
    """One node of a version record: (key, value bytes, children, length)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length  # text counts characters
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = version_block(data, child)
        children.append(node)
        child = (child + node[3] + 3) & ~3
    return key, value, children, length


def check_version(data):
    key, value, children, length = version_block(data)
    check("version record key", key, "VS_VERSION_INFO")
    check("version record length", length, len(data))
    fields = struct.unpack("<13I", value)
    fixed = {
        "signature": fields[0], "struct version": fields[1],
        "file version": (fields[2], fields[3]), "product version": (fields[4], fields[5]),
        "flags mask": fields[6], "flags": fields[7], "os": fields[8], "type": fields[9], "subtype": fields[10],
        "date": (fields[11], fields[12]),
    }
    for name, expected in FIXED_FILE_INFO.items():
        check(f"version {name}", fixed[name], expected)
    check("version blocks", [child[0] for child in children], ["StringFileInfo", "VarFileInfo"])
    string_info = dict((child[0], child) for child in children)
    tables = string_info["StringFileInfo"][2]
    check("string tables", [table[0] for table in tables], [STRING_TABLE])
    strings = [(entry[0], entry[1].decode("utf-16-le").removesuffix("\0")) for entry in tables[0][2]]
    check("strings in order", strings, STRINGS)
    variables = string_info["VarFileInfo"][2]
    check("variables", [variable[0] for variable in variables], ["Translation"])
    check("translation", struct.unpack("<HH", variables[0][1]), TRANSLATION)


def ico_images(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    check("icon file header", (reserved, kind, count), (0, 1, len(ICON_GROUP)))
    images = []
    for i in range(count):
        size, at = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[at:at + size])
    return images


def main(exe_path, ico_path):
    with open(exe_path, "rb") as exe:
        image = Image(exe.read())
    check("machine and optional header (PE32 for i386, PE32+ for AMD64)", (image.machine, image.magic),
          (MACHINE_AMD64, PE32_PLUS_MAGIC) if image.machine == MACHINE_AMD64 else (MACHINE_I386, PE32_MAGIC))
    wide = image.magic == PE32_PLUS_MAGIC
    flags = image.dll_characteristics
    print(f"     DLL characteristics: {flags:#06x}")
    check("ASLR (DYNAMIC_BASE)", bool(flags & DYNAMIC_BASE), True)
    check("DEP (NX_COMPAT)", bool(flags & NX_COMPAT), True)
    check("high-entropy ASLR (HIGH_ENTROPY_VA) exactly on PE32+", bool(flags & HIGH_ENTROPY_VA), wide)
    check("subsystem", image.subsystem, SUBSYSTEM_GUI)
    check("image version", image.image_version, IMAGE_VERSION)

    imports = {dll.lower(): names for dll, names in image.imports().items()}
    print(f"     imported DLLs: {', '.join(sorted(imports))}")
    check("imported DLLs", sorted(imports), IMPORTED_DLLS)
    seeding_dll, seeding_calls = CANARY_SEEDING
    check(f"stack protector linked: the canary seeded through {seeding_dll}",
          sorted(imports.get(seeding_dll, [])), seeding_calls)

    resources = image.resources()
    check("resources and their sizes",
          sorted((key, len(value)) for key, value in resources.items()), sorted(RESOURCES.items()))
    if set(resources) != set(RESOURCES):
        return
    check_version(resources[(RT_VERSION, 1, ENGLISH_US)])

    group = resources[(RT_GROUP_ICON, 1, NEUTRAL)]
    check("icon group header", struct.unpack_from("<HHH", group, 0), (0, 1, len(ICON_GROUP)))
    check("icon group entries",
          [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(len(ICON_GROUP))], ICON_GROUP)
    with open(ico_path, "rb") as ico:
        images = ico_images(ico.read())
    for entry, from_ico in zip(ICON_GROUP, images):
        image_id = entry[7]
        check(f"icon {image_id} equals its image in the .ico",
              resources[(RT_ICON, image_id, NEUTRAL)] == from_ico, True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
    print(f"{'FAILED: ' + ', '.join(failures) if failures else 'all checks passed'}")
    sys.exit(1 if failures else 0)
