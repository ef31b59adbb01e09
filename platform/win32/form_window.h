#pragma once

#include "controls.h"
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
        std::unique_ptr<TextBox> textBox;
    };

    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Notify(HWND child, WORD code);
    void CreateControl(const ControlDescription& description);
    // Places and sizes every control and the client area for a screen of
    // `dotsPerInch`, with the fonts made for it.
    void LayOut(SIZE dotsPerInch);
    HFONT FontFor(const FontDescription& font, int dotsPerInchY);
    Control& BoxControl(Box box);
    void Raise(const Control& control, BoxEvent event);
    void RestoreFocus();
    void CloseMessage();

    const FormDescription& description_;
    Text messageTitle_;
    HWND hwnd_ = nullptr;
    std::vector<Control> controls_;  // in tab order, which is also their z-order
    std::map<const FontDescription*, HFONT> fonts_;
    HWND focus_ = nullptr;         // the control the user was in last
    HWND settingText_ = nullptr;   // the box whose own change notice SetText swallows
    int handlersRunning_ = 0;
    bool messageOpen_ = false;
    bool closeWhenIdle_ = false;   // a close that came while a handler ran
    FormHandlers* handlers_ = nullptr;
};
