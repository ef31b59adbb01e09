#pragma once

#include "controls.h"
#include "types.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

struct ControlDescription;
struct FontDescription;
struct FormDescription;

// A top-level window built from its description: edit controls for the text
// boxes, static controls for the labels and a swatch for the picture box.
// It delivers the boxes' events to the bound handlers.
class FormWindow final : public Controls {
public:
    FormWindow(const FormDescription& description, std::u16string_view messageTitle);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    void Bind(FormHandlers& handlers) { handlers_ = &handlers; }
    // Shows the window; the focus goes to the first control that can take it.
    void Show(int showCommand);
    // Moves the focus to the next or previous tab stop, as Tab and Shift+Tab do.
    void MoveFocus(bool backwards);
    [[nodiscard]] HWND Handle() const { return hwnd_; }

    Text GetText(Box box) override;
    void SetText(Box box, const Text& text) override;
    void SetBackColour(Colour colour) override;
    void ShowMessage(const Text& prompt) override;

private:
    struct Control {
        const ControlDescription* description;
        HWND hwnd;
        std::optional<Box> box;
        Text shown;  // the text as of the last Change raised, or as built
    };

    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Notify(HWND child, WORD code);
    void CreateControl(const ControlDescription& description, SIZE dotsPerInch);
    HFONT FontFor(const FontDescription& font, int dotsPerInchY);
    Control& BoxControl(Box box);
    void Raise(const Control& control, BoxEvent event);

    const FormDescription& description_;
    Text messageTitle_;
    HWND hwnd_ = nullptr;
    std::vector<Control> controls_;  // in tab order, which is also their z-order
    std::map<const FontDescription*, HFONT> fonts_;
    HWND focus_ = nullptr;         // where the focus goes when the window is activated
    HWND settingText_ = nullptr;   // the box whose own change notice SetText swallows
    FormHandlers* handlers_ = nullptr;
};
