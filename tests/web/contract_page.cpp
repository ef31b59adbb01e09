// Brenlo's window with the contract suite's recorder for code: the page that
// contract_test.py drives through the table's cases. It hands the script the
// table as JSON, writes a box as the window's code does, and reports the
// events and the texts that the code sees.
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "route_cases.h"
#include "startup.h"
#include "window_driver.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

Controls* code = nullptr;
ChangeRecorder* recorder = nullptr;

std::unique_ptr<FormCode> CreateRecorder(Controls& controls) {
    code = &controls;
    auto made = std::make_unique<ChangeRecorder>();
    recorder = made.get();
    return made;
}

// UTF-16 units as JSON numbers: no escaping to get wrong.
std::string Units(std::u16string_view text) {
    std::string json = "[";
    for (const char16_t unit : text) {
        json += (json.size() > 1 ? "," : "") + std::to_string(static_cast<unsigned>(unit));
    }
    return json + "]";
}

std::string Names(const std::vector<std::string>& names) {
    std::string json = "[";
    for (const std::string& name : names) {
        json += (json.size() > 1 ? ",\"" : "\"") + name + "\"";
    }
    return json + "]";
}

std::string BoxJson(Box box) {
    return "\"" + BoxName(box) + "\"";
}

std::string SelectionJson(Selection selection) {
    return "[" + std::to_string(selection.anchor) + "," + std::to_string(selection.position) + "]";
}

// Why the page cannot carry the case out in the browsers `page` names, or null.
std::string SkipJson(const RouteCase& route, Window page) {
    const bool skipped = (route.skippedOn & static_cast<std::uint8_t>(page)) != 0;
    return skipped ? "\"" + std::string(route.whySkipped) + "\"" : "null";
}

std::string TableJson() {
    std::string json = "{\"routes\":[";
    for (const RouteCase& route : kRouteCases) {
        json += std::string(&route == kRouteCases ? "" : ",") + "{\"name\":\"" + route.name +
                "\",\"box\":" + BoxJson(route.box) + ",\"before\":" + Units(route.before) +
                ",\"selection\":" + SelectionJson(route.selection) +
                ",\"act\":" + std::to_string(static_cast<int>(route.act)) + ",\"input\":" + Units(route.input) +
                ",\"after\":" + Units(route.after) + ",\"changes\":" + std::to_string(route.changes) +
                ",\"skip\":" + SkipJson(route, Window::Page) +
                ",\"skipInFirefox\":" + SkipJson(route, Window::PageInFirefox) + "}";
    }
    json += "],\"writes\":[";
    for (const WriteCase& write : kWriteCases) {
        json += std::string(&write == kWriteCases ? "" : ",") + "{\"name\":\"" + write.name +
                "\",\"box\":" + BoxJson(write.box) + ",\"before\":" + Units(write.before) +
                ",\"selection\":" + SelectionJson(write.selection) + ",\"written\":" + Units(write.written) +
                ",\"changes\":" + std::to_string(write.changes) +
                ",\"selectionAfter\":" + SelectionJson(write.selectionAfter) + "}";
    }
    return json + "]}";
}

Box BoxOf(int array, int index) {
    return {array == 0 ? BoxArray::txtd : BoxArray::txtH, static_cast<Integer>(index)};
}

std::string report;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* brenlo_contract_table() {
    report = TableJson();
    return report.c_str();
}

EMSCRIPTEN_KEEPALIVE void brenlo_contract_set_text(int array, int index, const char16_t* text, std::size_t length) {
    code->SetText(BoxOf(array, index), Text(text, length));
}

// The events so far and the text the code reads from a box.
EMSCRIPTEN_KEEPALIVE const char* brenlo_contract_report(int array, int index) {
    report = "{\"changes\":" + Names(recorder->changes) + ",\"gotFocus\":" + Names(recorder->gotFocus) +
             ",\"codeText\":" + Units(code->GetText(BoxOf(array, index))) + "}";
    return report.c_str();
}

// Waits, as the window's code does, until the user has closed the message.
EMSCRIPTEN_KEEPALIVE void brenlo_contract_show_message() {
    code->ShowMessage(u"Enter a number between 0 and 255.");
}

EMSCRIPTEN_KEEPALIVE void brenlo_contract_forget_changes() {
    recorder->changes.clear();
}
}

int main() {
    Start({.startObject = BrenloWindow(),
           .createFormCode = CreateRecorder,
           .applicationTitle = u"Brenlo",
           .executableName = u"contract_page",
           .locale = 1033,
           .icon = {}});
}
