#include "startup.h"

#include "web_routes.h"
#include "web_window.h"

#include <emscripten/emscripten.h>

void Start(const StartupRecord& record) {
    // The window lives as long as the page; the browser's event loop runs it.
    static WebWindow window(record.startObject, record.createFormCode, record.applicationTitle);
    ServeRoutes(window);
    emscripten_exit_with_live_runtime();
}
