// Preloaded into the seat test: dlclose keeps every library loaded. Mesa's
// software driver, which Qt's Wayland plugin loads, holds a buffer that only
// its unloading at exit lets go of; LeakSanitizer then reports it from a
// library that is gone, which no suppression can name. Kept loaded, the
// buffer stays reachable.
extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
