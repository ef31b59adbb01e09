#!/usr/bin/env python3
"""An input method's deletion beside the caret, on a real IBus daemon with a
test engine (ibus_test_engine.py): "1" and an emoji with the caret at the end,
the engine's DeleteSurroundingText(-1, 1) takes the whole emoji, never one half
of it. Exits 1 on failure, 77 when IBus is missing.

Run (by atspi_session.sh): ibus_deletion_test.py BRENLO
"""
import os
import shutil
import subprocess
import sys
import tempfile

from atspi_bus import EDITABLE, Brenlo, wait_until

BOX = "Red decimal"
EMOJI = "\U0001F600"


def start_ibus(home):
    """The daemon on an address of its own, and the engine; (processes, address)."""
    address = f"unix:path={home}/ibus-socket"
    env = dict(os.environ, IBUS_ADDRESS=address, HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home)
    daemon = subprocess.Popen(["ibus-daemon", "--single", "--panel=disable", "--emoji-extension=disable",
                               "--config=disable", "--cache=none", f"--address={address}"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_until(lambda: os.path.exists(f"{home}/ibus-socket"), 20):
        raise RuntimeError("the IBus daemon did not start")
    engine = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "ibus_test_engine.py")],
                              env=env, stdout=subprocess.PIPE, text=True)
    if engine.stdout.readline().strip() != "engine ready":
        raise RuntimeError("the test engine did not start")
    # Qt's IBus plugin finds the daemon through a file that names it.
    with open(f"{home}/ibus-address", "w") as file:
        file.write(f"IBUS_ADDRESS={address}\nIBUS_DAEMON_PID={daemon.pid}\n")
    return [engine, daemon], address


def main(executable):
    if shutil.which("ibus-daemon") is None:
        print("SKIP: ibus-daemon is missing (ibus)")
        return 77
    home = tempfile.mkdtemp()
    processes, address = start_ibus(home)
    brenlo = None
    try:
        brenlo = Brenlo(executable, QT_IM_MODULE="ibus", IBUS_ADDRESS=address, IBUS_ADDRESS_FILE=f"{home}/ibus-address")
        path = brenlo.boxes[BOX]
        brenlo.call(path, EDITABLE, "SetTextContents", "s", ("1" + EMOJI,))
        x, y, width, height = brenlo.call(path, "org.a11y.atspi.Component", "GetExtents", "u", (0,))[0]
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1", "sleep",
                        "0.3", "key", "End", "sleep", "0.3", "key", "z"], check=True, timeout=20)
        wait_until(lambda: brenlo.count(BOX) != 3, 10)
        count, text = brenlo.count(BOX), brenlo.text(BOX)
        if count == 1 and text == "1":
            print("ok   an input method's deletion of one unit takes the whole pair")
            return 0
        print(f"FAIL an input method's deletion left {count} units: {text!r}")
        return 1
    finally:
        if brenlo:
            brenlo.stop()
        for process in processes:
            process.terminate()
            process.wait(10)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]) if len(sys.argv) == 2 else __doc__)
