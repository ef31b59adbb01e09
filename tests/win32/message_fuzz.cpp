// Another program's random messages to a running Brenlo: to the window, each
// control and the open message, sent or posted, with random parameters, for a
// bounded time. It fails when Brenlo's window goes away, stops answering, or a
// box leaves its rules: more units than its MaxLength, a lone surrogate half,
// a NUL. Now and then it opens a message with an out-of-range write and
// closes it, so that the message gets its share.
// Usage: brenlo_message_fuzz SECONDS SEED
// Then it closes the window. Exit code 0: nothing found; 1: a finding, with the last messages sent; 2:
// no window to fuzz.
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"Color and hex conversion demo";

// Messages the system copies between processes: their parameters must point
// into this process, or the copy would read where nothing is.
bool CarriesPointer(UINT message) {
    static constexpr UINT kPointers[] = {
        WM_CREATE,
        WM_NCCREATE,
        WM_SETTEXT,
        WM_GETTEXT,
        WM_WININICHANGE,
        WM_DEVMODECHANGE,
        WM_GETMINMAXINFO,
        WM_DRAWITEM,
        WM_MEASUREITEM,
        WM_DELETEITEM,
        WM_COMPAREITEM,
        WM_WINDOWPOSCHANGING,
        WM_WINDOWPOSCHANGED,
        WM_COPYDATA,
        WM_HELP,
        WM_STYLECHANGING,
        WM_STYLECHANGED,
        WM_NCCALCSIZE,
        WM_GETDLGCODE,
        WM_DEVICECHANGE,
        EM_GETSEL,
        EM_GETRECT,
        EM_SETRECT,
        EM_SETRECTNP,
        EM_REPLACESEL,
        EM_GETLINE,
        EM_SETTABSTOPS,
        SBM_GETRANGE,
        SBM_SETSCROLLINFO,
        SBM_GETSCROLLINFO,
        SBM_GETSCROLLBARINFO,
        WM_NEXTMENU,
        WM_SIZING,
        WM_MOVING,
        WM_MDICREATE,
        WM_MDIGETACTIVE,
        WM_ASKCBFORMATNAME,
        WM_NOTIFY,
    };
    // The list and combo boxes' messages take texts and structures.
    if (message >= LB_ADDSTRING && message <= LB_MSGMAX + 0x10) {
        return true;
    }
    if (message >= CB_GETEDITSEL && message <= CB_MSGMAX + 0x10) {
        return true;
    }
    for (const UINT pointer : kPointers) {
        if (pointer == message) {
            return true;
        }
    }
    return false;
}

// They end the program or a message as the user would, or open the window
// menu's modal loops: a close is allowed, so it would end the run, not find a fault.
bool Skipped(UINT message) {
    return message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           message == WM_SYSCHAR || (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Chosen more often than the rest: the edit control's own, and those that only the system sends.
constexpr UINT kFavoured[] = {
    WM_NCCREATE,
    WM_NCDESTROY,
    WM_CREATE,
    WM_DESTROY,
    WM_QUIT,
    WM_SETTEXT,
    WM_CHAR,
    WM_UNICHAR,
    WM_KEYDOWN,
    WM_PASTE,
    WM_CUT,
    WM_CLEAR,
    WM_UNDO,
    WM_LBUTTONDOWN,
    WM_LBUTTONUP,
    WM_LBUTTONDBLCLK,
    WM_TIMER,
    WM_SETFOCUS,
    WM_KILLFOCUS,
    WM_ENABLE,
    WM_SETREDRAW,
    WM_SETFONT,
    WM_GETOBJECT,
    WM_IME_CHAR,
    WM_IME_COMPOSITION,
    WM_COMMAND,
    WM_DPICHANGED,
    WM_ACTIVATE,
    EM_SETHANDLE,
    EM_GETHANDLE,
    EM_SETWORDBREAKPROC,
    EM_REPLACESEL,
    EM_SETSEL,
    EM_SETLIMITTEXT,
    EM_SETREADONLY,
    EM_UNDO,
    EM_SETPASSWORDCHAR,
    EM_FMTLINES,
    EM_SETMARGINS,
    EM_LINESCROLL,
    EM_SETTABSTOPS,
};

struct Sent {
    HWND target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
};

class Fuzzer {
public:
    Fuzzer(HWND form, std::uint64_t seed) : form_(form), random_(seed) {
        for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            children_.push_back(child);
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            if (std::wstring(name) == L"Edit") {
                DWORD_PTR limit = 0;
                SendMessageTimeoutW(child, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 5000, &limit);
                boxes_.push_back({child, static_cast<std::size_t>(limit)});
            }
        }
        pool_ = {0, 1, 2, 3, 0x10, 0xFF, 0xFFFF, 0x10000, static_cast<LPARAM>(-1), 0x7FFFFFFF};
    }

    // Empty while nothing is wrong.
    std::string Run(double seconds) {
        const auto start = std::chrono::steady_clock::now();
        auto nextToggle = start;
        while (Elapsed(start) < seconds) {
            if (std::chrono::steady_clock::now() >= nextToggle) {
                ToggleMessage();
                nextToggle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            }
            for (int i = 0; i < 50; ++i) {
                SendOne();
            }
            if (std::string finding = Check(); !finding.empty()) {
                return finding;
            }
        }
        std::printf("messages: %ld in %.1f s, %.0f a second (%ld sent, %ld posted), %ld checks of the boxes\n",
                    sent_ + posted_, Elapsed(start), (sent_ + posted_) / Elapsed(start), sent_, posted_, checks_);
        return "";
    }

    void PrintLast() const {
        std::printf("the last messages, oldest first:\n");
        for (const Sent& each : last_) {
            std::printf("  %s %p message %#x wParam %#llx lParam %#llx\n", each.posted ? "posted to" : "sent to",
                        static_cast<void*>(each.target), each.message, static_cast<unsigned long long>(each.wParam),
                        static_cast<unsigned long long>(each.lParam));
        }
    }

private:
    struct Box {
        HWND hwnd;
        std::size_t maxLength;
    };

    static double Elapsed(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::uint64_t Below(std::uint64_t bound) {
        return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random_);
    }

    struct MessageSearch {
        HWND owner;
        HWND found;
    };

    static BOOL CALLBACK FindMessage(HWND window, LPARAM lParam) {
        auto* search = reinterpret_cast<MessageSearch*>(lParam);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (GetWindow(window, GW_OWNER) == search->owner && std::wstring(name) == L"#32770") {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }

    HWND OpenMessage() const {
        MessageSearch search{form_, nullptr};
        EnumWindows(FindMessage, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Opens a message with a write out of range, or closes the open one as its OK does.
    void ToggleMessage() {
        if (HWND message = OpenMessage()) {
            PostMessageW(message, WM_CLOSE, 0, 0);
        } else if (!boxes_.empty()) {
            SendMessageTimeoutW(boxes_[Below(boxes_.size())].hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"300"),
                                SMTO_ABORTIFHUNG, 1000, nullptr);
        }
    }

    UINT AnyMessage() {
        UINT message = 0;
        do {
            const auto kind = Below(100);
            message = kind < 35   ? kFavoured[Below(std::size(kFavoured))]
                      : kind < 85 ? static_cast<UINT>(Below(WM_USER))
                                  : static_cast<UINT>(WM_USER + Below(0x10000 - WM_USER));
        } while (Skipped(message));
        return message;
    }

    LPARAM AnyValue() {
        switch (Below(4)) {
        case 0:
            return static_cast<LPARAM>(Below(300));
        case 1:
            return static_cast<LPARAM>(random_());
        default:
            return pool_[Below(pool_.size())];
        }
    }

    // Random units, a few of them lone surrogate halves, line breaks or NULs past the end.
    const wchar_t* AnyText() {
        static constexpr wchar_t kUnits[] = {L'0',  L'1',  L'7',   L'9',   L'a',   L'F',   L'g',  L' ',
                                             L'\r', L'\n', 0xD83D, 0xDE00, 0x00AD, 0x200D, L'\t', 0xFFFF};
        const auto length = Below(8);
        for (std::size_t i = 0; i < length; ++i) {
            text_[i] = kUnits[Below(std::size(kUnits))];
        }
        text_[length] = 0;
        return text_.data();
    }

    LPARAM PointerFor(UINT message) {
        if (message == WM_SETTEXT || message == EM_REPLACESEL || message == WM_SETTINGCHANGE) {
            return reinterpret_cast<LPARAM>(AnyText());
        }
        block_.fill(0);
        return reinterpret_cast<LPARAM>(block_.data());
    }

    void SendOne() {
        const bool toMessage = Below(8) == 0;
        HWND message = toMessage ? OpenMessage() : nullptr;
        const auto pick = Below(children_.size() + 1);
        Sent sent{message != nullptr         ? message
                  : pick == children_.size() ? form_
                                             : children_[pick],
                  AnyMessage(), static_cast<WPARAM>(AnyValue()), AnyValue(), Below(2) == 0};
        if (CarriesPointer(sent.message)) {
            sent.posted = false;  // the system refuses to post them
            sent.wParam = sent.message == EM_GETSEL ? reinterpret_cast<WPARAM>(block_.data() + 64) : sent.wParam % 1024;
            sent.lParam = PointerFor(sent.message);
        }
        Remember(sent);
        if (sent.posted) {
            PostMessageW(sent.target, sent.message, sent.wParam, sent.lParam);
            ++posted_;
            return;
        }
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(sent.target, sent.message, sent.wParam, sent.lParam, SMTO_ABORTIFHUNG, 1000, &result) !=
                0 &&
            result != 0) {
            pool_[Below(pool_.size())] = static_cast<LPARAM>(result);  // a handle given back may be sent again
        }
        ++sent_;
    }

    void Remember(const Sent& sent) {
        last_.push_back(sent);
        if (last_.size() > 40) {
            last_.pop_front();
        }
    }

    std::string Check() {
        ++checks_;
        if (!IsWindow(form_)) {
            return "the window is gone";
        }
        if (SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr) == 0) {
            return "the window stopped answering";
        }
        for (const Box& box : boxes_) {
            std::array<wchar_t, 1024> text{};
            DWORD_PTR length = 0;
            DWORD_PTR copied = 0;
            if (!IsWindow(box.hwnd)) {
                return "a box is gone";
            }
            if (SendMessageTimeoutW(box.hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length) == 0 ||
                SendMessageTimeoutW(box.hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                                    SMTO_ABORTIFHUNG, 10000, &copied) == 0) {
                return "a box stopped answering";
            }
            if (std::string broken = Broken(box, text.data(), length, copied); !broken.empty()) {
                return broken;
            }
        }
        return "";
    }

    static std::string Broken(const Box& box, const wchar_t* text, std::size_t length, std::size_t copied) {
        char described[160];
        const std::size_t units = std::wcslen(text);
        if (length > box.maxLength || units > box.maxLength) {
            std::snprintf(described, sizeof described, "a box holds %zu units, over its MaxLength %zu", length,
                          box.maxLength);
            return described;
        }
        if (units != length || units != copied) {
            std::snprintf(
                described, sizeof described,
                "a box's length and text disagree (a NUL, or a dead box): %zu units, %zu read, %zu before a NUL",
                length, copied, units);
            return described;
        }
        for (std::size_t i = 0; i < units; ++i) {
            const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
            const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            const bool lowNext = i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (low || (high && !lowNext)) {
                return "a box holds a lone surrogate half";
            }
            i += high ? 1 : 0;
        }
        return "";
    }

    HWND form_;
    std::mt19937_64 random_;
    std::vector<HWND> children_;
    std::vector<Box> boxes_;
    std::vector<LPARAM> pool_;
    std::array<wchar_t, 16> text_{};
    std::array<std::uint8_t, 65536> block_{};
    std::deque<Sent> last_;
    long sent_ = 0;
    long posted_ = 0;
    long checks_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::printf("usage: brenlo_message_fuzz SECONDS SEED\n");
        return 2;
    }
    const double seconds = std::wcstod(argv[1], nullptr);
    const std::uint64_t seed = std::wcstoull(argv[2], nullptr, 10);
    HWND form = nullptr;
    for (int i = 0; i < 120 && form == nullptr; ++i) {
        form = FindWindowW(nullptr, kCaption);
        Sleep(form == nullptr ? 500 : 0);
    }
    if (form == nullptr) {
        std::printf("no Brenlo window\n");
        return 2;
    }
    std::printf("seed %llu, %.0f s\n", static_cast<unsigned long long>(seed), seconds);
    std::fflush(stdout);
    static Fuzzer fuzzer(form, seed);  // static: its buffers are too large for the stack
    const std::string finding = fuzzer.Run(seconds);
    if (finding.empty()) {
        // Sent, not posted: thousands of posted messages may still wait in the
        // queue, and a destroyed window's are dropped.
        SendMessageTimeoutW(form, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 30000, nullptr);
        return 0;
    }
    std::printf("FOUND: %s\n", finding.c_str());
    fuzzer.PrintLast();
    return 1;
}
