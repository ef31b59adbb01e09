#pragma once

#include "form_runtime.h"
#include "native_controls.h"
#include "types.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class DestroyedWindowWatch;
class ModalMessage;
class QWidget;
struct ControlDescription;
struct FormDescription;
struct IconImage;

// A window built from its description alone. The shared form run time keeps
// the rules of the boxes and delivers their events to the window's code; the
// window carries out its requests on the Qt widgets. Start shows one and runs
// the event loop; tests drive one without it.
class QtWindow final : public NativeControls {
public:
    using FormCodeFactory = std::function<std::unique_ptr<FormCode>(Controls&)>;

    // `messageTitle` heads every message box; `icon` holds the window's icon,
    // or nothing for none.
    QtWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
             std::u16string_view messageTitle, std::span<const IconImage> icon = {});
    ~QtWindow();
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    [[nodiscard]] QWidget& form() const { return *form_; }
    // What the window's code calls.
    [[nodiscard]] FormRuntime& runtime() { return runtime_; }
    [[nodiscard]] FormCode& formCode() const { return *formCode_; }
    // 0, or the exit code of a run-time error that stopped the window's code
    // and closed the window.
    [[nodiscard]] int exitCode() const { return exitCode_; }

    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      WriteKind kind) override;
    Text BoxText(std::size_t control) override;
    Selection BoxSelection(std::size_t control) override;
    void SelectInBox(std::size_t control, Selection selection) override;
    Text ClipboardText() override;
    void SetClipboardText(std::u16string_view text) override;
    void PaintSwatch(std::size_t control, Colour colour) override;
    void ShowMessageBox(const Text& title, const Text& text) override;
    void CloseMessageBox() override;
    void FocusControl(std::size_t control) override;
    void EndProgram(int exitCode) override;
    void CloseWindow() override;

private:
    // Makes the widget for a control of the description, wired to the run time.
    QWidget* makeControl(const ControlDescription& control, std::size_t place);
    template <typename Widget>
    Widget& at(std::size_t control) const;

    FormRuntime runtime_;
    std::unique_ptr<QWidget> form_;
    std::vector<QWidget*> widgets_;  // by place in the description
    std::unique_ptr<FormCode> formCode_;
    int exitCode_ = 0;
    ModalMessage* openMessage_ = nullptr;
    std::unique_ptr<DestroyedWindowWatch> destroyedWatch_;
};
