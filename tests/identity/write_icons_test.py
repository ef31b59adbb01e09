"""The icon writer refuses a pixel map it cannot read exactly, naming the file
and line, rather than writing a wrong icon."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.environ["WRITE_ICONS"]
MAPS = pathlib.Path(os.environ["ICON_MAPS"])


class RejectsBadMaps(unittest.TestCase):
    def run_on(self, name, edit):
        with tempfile.TemporaryDirectory() as tmp:
            source = pathlib.Path(tmp, "maps")
            shutil.copytree(MAPS, source)
            path = source / name
            path.write_text(edit(path.read_text()))
            return subprocess.run([sys.executable, TOOL, source, pathlib.Path(tmp, "out")],
                                  capture_output=True, text=True)

    def test_good_maps_are_written(self):
        self.assertEqual(self.run_on("brenlo_16.txt", lambda text: text).returncode, 0)

    def test_bad_maps(self):
        cases = [
            ("brenlo_32.txt", lambda t: t.replace("\n" + "." * 32 + "\n", "\n" + "." * 31 + "\n", 1),
             "row is 31 pixels wide, not 32"),
            ("brenlo_16.txt", lambda t: t.replace("KCCCCCCCCK", "KCCCCZCCCK", 1),
             "characters ['Z'] are not in the legend"),
            ("brenlo_32_mono.txt", lambda t: t.replace("W = white", "W = grey"),
             "'grey' is not in this image's palette"),
            ("brenlo_16.txt", lambda t: t.rstrip("\n").rsplit("\n", 1)[0] + "\n",
             "15 pixel rows, not 16"),
        ]
        for name, edit, message in cases:
            with self.subTest(message=message):
                result = self.run_on(name, edit)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(name, result.stderr)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
