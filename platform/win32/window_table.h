#pragma once

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

// What this program keeps for each of its windows, found by the window's
// handle. A window's user data or properties can be set by any other program
// on the desktop, so nothing read from them is trusted; this table lives in
// the program's own memory. Each thread keeps its own, as each window belongs
// to the thread that made it.
template <typename Value>
class WindowTable {
public:
    void Add(HWND window, Value value) {
        Remove(window);
        entries_.emplace_back(window, std::move(value));
    }
    void Remove(HWND window) {
        std::erase_if(entries_, [window](const auto& entry) { return entry.first == window; });
    }
    // nullptr for a window that is not in the table.
    [[nodiscard]] Value* Find(HWND window) {
        const auto found = std::ranges::find(entries_, window, &std::pair<HWND, Value>::first);
        return found != entries_.end() ? &found->second : nullptr;
    }

private:
    std::vector<std::pair<HWND, Value>> entries_;
};
