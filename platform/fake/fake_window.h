#pragma once

#include "controls.h"
#include "types.h"

#include <string>
#include <vector>

struct FormDescription;
struct ControlDescription;

// An in-memory window for tests: the boxes, swatch and messages of a window
// description, with the user's focus moves and edits as calls. It keeps the
// SetText rule and records what the window's code did.
class FakeWindow final : public Controls {
public:
    enum class Tracing : std::uint8_t { Off, On };

    explicit FakeWindow(const FormDescription& description, Tracing tracing = Tracing::Off);

    void Bind(FormHandlers& handlers) { handlers_ = &handlers; }

    // The user moves the focus into a box.
    void Focus(Box box);
    // The user's edit leaves `text` in the box. Refused, with no event, when
    // the text is longer than the box's MaxLength.
    bool Type(Box box, const Text& text);

    Text GetText(Box box) override;
    void SetText(Box box, const Text& text) override;
    void SetBackColour(Colour colour) override;
    void ShowMessage(const Text& prompt) override;

    [[nodiscard]] const Text& TextOf(Box box) const;
    [[nodiscard]] Colour BackColour() const { return backColour_; }
    [[nodiscard]] const std::vector<Text>& Messages() const { return messages_; }
    [[nodiscard]] const std::vector<Colour>& Repaints() const { return repaints_; }
    // Handlers run inside another handler's SetText, at the most: 0 for an
    // edit that wrote nothing back.
    [[nodiscard]] int DeepestNesting() const { return deepestNesting_; }
    // With tracing on, one line for each event raised and each control call.
    [[nodiscard]] const std::vector<std::string>& Trace() const { return trace_; }
    void ForgetRecords();

private:
    struct BoxState {
        Text text;
        int maxLength = 0;
        bool exists = false;
    };

    BoxState& StateOf(Box box);
    void Raise(Box box, BoxEvent event);
    void Record(std::string line);

    const FormDescription& description_;
    FormHandlers* handlers_ = nullptr;
    std::size_t members_ = 0;       // per array: the highest Index plus one
    std::vector<BoxState> boxes_;  // by BoxArray, then Index
    Colour backColour_ = 0;
    std::vector<Text> messages_;
    std::vector<Colour> repaints_;
    std::vector<std::string> trace_;
    bool tracing_;
    int changeDepth_ = 0;
    int deepestNesting_ = 0;
};

// "txtd(1)": a box as the program names it.
std::string NameOf(Box box);
