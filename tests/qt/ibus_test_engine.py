#!/usr/bin/env python3
"""A small IBus engine for the tests: it passes every key on but "z", for which
it asks the program to delete the character before the caret, as an input
method's DeleteSurroundingText(-1, 1). Registers itself with the daemon at
IBUS_ADDRESS and makes itself the global engine.

Run: ibus_test_engine.py (until killed)"""
import gi
gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402

NAME = "brenlo-test"


class DeletingEngine(IBus.Engine):
    __gtype_name__ = "BrenloDeletingEngine"

    def do_process_key_event(self, keyval, keycode, state):
        if keyval == IBus.KEY_z and not state & IBus.ModifierType.RELEASE_MASK:
            self.delete_surrounding_text(-1, 1)
            return True
        return keyval == IBus.KEY_z


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        raise SystemExit("no IBus daemon at IBUS_ADDRESS")
    factory = IBus.Factory.new(bus.get_connection())
    factory.add_engine(NAME, GObject.type_from_name("BrenloDeletingEngine"))
    component = IBus.Component.new("org.brenlo.TestEngine", "Brenlo's test engine", "1", "", "", "", "", "")
    component.add_engine(IBus.EngineDesc.new(NAME, NAME, "deletes before the caret", "en", "", "", "", "us"))
    bus.register_component(component)
    bus.set_global_engine_async(NAME, -1, None, None, None)
    print("engine ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
