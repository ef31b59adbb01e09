#pragma once

#include "form_runtime.h"
#include "message_gate.h"
#include "native_controls.h"
#include "types.h"

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct ControlDescription;
struct FontDescription;
struct FormDescription;
class TextBox;

// A top-level window built from its description: edit controls for the text
// boxes, static controls for the labels and a swatch for the picture box. The
// shared form run time keeps the rules of the boxes and delivers their events;
// the window carries out its requests on the native controls.
class Win32Window final : public NativeControls {
public:
    // Where the density of the window's screen comes from: 0 where it is not known.
    using DensitySource = UINT (*)(HWND window);

    // `densityOf`: the system's when not given.
    Win32Window(const FormDescription& description, std::u16string_view messageTitle,
                DensitySource densityOf = nullptr);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // What the window's code calls.
    [[nodiscard]] FormRuntime& Runtime() { return runtime_; }
    void Bind(FormCode& code) { runtime_.Bind(code); }
    // Shows the window; the focus goes to the first control that can take it.
    void Show(int showCommand);
    // Moves the focus to the next or previous tab stop, as Tab and Shift+Tab do.
    void MoveFocus(bool backwards);
    [[nodiscard]] HWND Handle() const { return hwnd_; }
    // 0, or the exit code of a run-time error that ended the window's code.
    [[nodiscard]] int ExitCode() const { return exitCode_; }

    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      WriteKind kind) override;
    Text BoxText(std::size_t control) override;
    Selection BoxSelection(std::size_t control) override;
    void SelectInBox(std::size_t control, Selection selection) override;
    Text ClipboardText() override;
    void SetClipboardText(std::u16string_view text) override;
    void PaintSwatch(std::size_t control, Colour colour) override;
    void ShowMessageBox(const Text& title, const Text& text) override;
    void FocusControl(std::size_t control) override;
    void CloseMessageBox() override;
    void EndProgram(int exitCode) override;
    void CloseWindow() override;

private:
    struct Control {
        const ControlDescription* description;
        std::size_t place;  // in the description's list
        HWND hwnd;
        std::unique_ptr<TextBox> textBox;
    };

    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Notify(HWND child, WORD code);
    void CreateControl(const ControlDescription& description, std::size_t place);
    // Places and sizes every control and the client area for a screen of
    // `dotsPerInch`, with the fonts made for it.
    void LayOut(SIZE dotsPerInch);
    void FitClientArea();
    void DensityChanged(WPARAM wParam, LPARAM lParam);
    HFONT FontFor(const FontDescription& font, int dotsPerInchY);
    Control& At(std::size_t place) { return controls_[indexOfPlace_[place]]; }
    void RestoreFocus();

    MessageGate gate_;  // before any window is made
    const FormDescription& description_;
    FormRuntime runtime_;
    HWND hwnd_ = nullptr;
    std::vector<Control> controls_;          // in tab order, which is also their z-order
    std::vector<std::size_t> indexOfPlace_;  // controls_ by place in the description
    std::map<const FontDescription*, HFONT> fonts_;
    DensitySource densityOf_;
    SIZE dotsPerInch_{96, 96};
    bool fitOnRestore_ = false;  // laid out for a density while minimised or maximised
    int exitCode_ = 0;
};
