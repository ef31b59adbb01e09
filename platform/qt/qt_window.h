#pragma once

#include "controls.h"
#include "types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QString;
class QWidget;
class Swatch;
class TextBox;
struct FormDescription;

// A window built from its description alone, with the window's code bound to
// its boxes' events. Start shows one and runs the event loop; tests drive one
// without it.
class QtWindow final : public Controls {
public:
    using FormCodeFactory = std::function<std::unique_ptr<FormHandlers>(Controls&)>;

    // `messageTitle` heads every message box; `iconFile` holds the bytes of an
    // .ico file, or nothing for no icon.
    QtWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
             std::u16string_view messageTitle, std::span<const std::uint8_t> iconFile = {});
    ~QtWindow();
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    [[nodiscard]] QWidget& form() const { return *form_; }
    [[nodiscard]] FormHandlers& formCode() const { return *formCode_; }
    // True once a run-time error has stopped the window's code and closed the
    // window.
    [[nodiscard]] bool hasStopped() const { return stopped_; }

    Text GetText(Box box) override;
    void SetText(Box box, const Text& text) override;
    void SetBackColour(Colour colour) override;
    void ShowMessage(const Text& prompt) override;

private:
    struct BoxEntry {
        Box box;
        TextBox* widget;
    };

    TextBox& boxAt(Box box) const;
    // An event as Qt delivers it: a run-time error out of the handler ends here.
    void deliver(Box box, BoxEvent event);
    void raise(Box box, BoxEvent event);
    void showMessageBox(const QString& text);

    const FormDescription& description_;
    Text messageTitle_;
    std::unique_ptr<QWidget> form_;
    std::vector<BoxEntry> boxes_;
    Swatch* swatch_ = nullptr;
    std::unique_ptr<FormHandlers> formCode_;
    bool stopped_ = false;
};
