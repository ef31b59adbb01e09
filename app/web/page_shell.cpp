// Writes the page's shell for Emscripten: the template with Brenlo's title
// and its window's markup in place, so that Brenlo.html shows the window
// before its program has started. Run at build time, in node.
//
// usage: page_shell TEMPLATE OUTPUT
#include "brenlo_startup.h"
#include "page_markup.h"
#include "startup.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool Fill(std::string& page, std::string_view placeholder, const std::string& content) {
    const std::size_t at = page.find(placeholder);
    if (at == std::string::npos) {
        std::fprintf(stderr, "page_shell: the template has no %.*s\n", static_cast<int>(placeholder.size()),
                     placeholder.data());
        return false;
    }
    page.replace(at, placeholder.size(), content);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_shell TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string page = read.str();
    const StartupRecord& record = BrenloStartup();
    if (!in || !Fill(page, "{{{ TITLE }}}", EscapedForPage(record.applicationTitle)) ||
        !Fill(page, "{{{ WINDOW }}}", WindowMarkup(record.startObject))) {
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    return out ? 0 : 1;
}
