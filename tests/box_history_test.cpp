// The one undo rule of a box, through the document that keeps it.
#include "box_document.h"

#include <gtest/gtest.h>

namespace {

constexpr bool kUndo = false;
constexpr bool kRedo = true;

Text TextOf(const std::optional<BoxHistory::Step>& step) {
    return step ? step->text : u"(none)";
}

// Takes the step, as the run time does once Admit let it in.
Text Step(BoxDocument& document, bool redo) {
    document.TakeStep(redo);
    return document.GetText();
}

// An edit of the selection `before`, as a route puts it.
void Edit(BoxDocument& document, EntryRoute route, Selection before, std::u16string_view inserted) {
    document.Select(before);
    document.Apply(route, document.Selected(Text(inserted)));
}

// Backspace at the caret `at`.
void Backspace(BoxDocument& document, std::size_t at) {
    document.Select({at, at});
    document.Apply(EntryRoute::Deleted, {at - 1, at, {}});
}

}  // namespace

TEST(BoxHistory, TheProgramsAnswerJoinsTheUsersEditOnEveryFeel) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxDocument document(u"FF", feel);
        Edit(document, EntryRoute::Typed, {0, 2}, u"a");
        document.Write(WriteKind::Answer, u"A", {1, 1});  // the upper-case write-back
        const std::optional<BoxHistory::Step> back = document.NextStep(kUndo);
        EXPECT_EQ(TextOf(back), u"FF");
        EXPECT_EQ(back->selection, (Selection{0, 2})) << "the selection the edit replaced";
        EXPECT_EQ(Step(document, kUndo), u"FF");
        EXPECT_EQ(document.GetSelection(), (Selection{0, 2}));
        EXPECT_EQ(Step(document, kRedo), u"A");
    }
}

TEST(BoxHistory, OnEveryFeelARunOfTypingIsOneStep) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxDocument document(u"255", feel);
        Edit(document, EntryRoute::Typed, {0, 3}, u"1");
        Edit(document, EntryRoute::Typed, {1, 1}, u"2");  // on where the last key left the caret
        EXPECT_EQ(document.GetText(), u"12");
        EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"255");
        EXPECT_EQ(Step(document, kUndo), u"255");
        Edit(document, EntryRoute::Typed, {1, 1}, u"1");  // the caret moved: a step of its own
        Edit(document, EntryRoute::Typed, {0, 0}, u"7");
        EXPECT_EQ(document.GetText(), u"72155");
        EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"2155");
    }
}

TEST(BoxHistory, APutBackLeavesTheHistoryAndTheProgramsOwnWriteStartsAfresh) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxDocument document(u"25", feel);
        Edit(document, EntryRoute::Typed, {2, 2}, u"5");
        document.Write(WriteKind::PutBack, u"255", {3, 3});  // another program's write, refused and put back
        EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"25");
        document.Write(WriteKind::Own, u"16", {2, 2});  // another box's edit wrote this one
        EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"(none)");
        EXPECT_EQ(TextOf(document.NextStep(kRedo)), u"(none)");
        EXPECT_EQ(document.GetText(), u"16");
    }
}

TEST(BoxHistory, StepsGoBackAndForthAndANewEditDropsWhatWasUndone) {
    BoxDocument document(u"255", BoxHistory::kSteps);
    Edit(document, EntryRoute::Deleted, {2, 3}, u"");
    Edit(document, EntryRoute::Pasted, {1, 2}, u"");
    EXPECT_EQ(Step(document, kUndo), u"25");
    EXPECT_EQ(Step(document, kUndo), u"255");
    EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"(none)");
    EXPECT_EQ(Step(document, kRedo), u"25");
    Edit(document, EntryRoute::Typed, {2, 2}, u"1");
    EXPECT_EQ(TextOf(document.NextStep(kRedo)), u"(none)");
    EXPECT_EQ(Step(document, kUndo), u"25");
    EXPECT_EQ(Step(document, kRedo), u"251");
}

TEST(BoxHistory, ARunOfDeletingKeysIsOneStepAndASelectionStartsAnother) {
    BoxDocument document(u"255", BoxHistory::kSteps);
    Backspace(document, 3);
    Backspace(document, 2);  // again, where the last one left the caret
    EXPECT_EQ(Step(document, kUndo), u"255");
    EXPECT_EQ(Step(document, kRedo), u"2");
    Edit(document, EntryRoute::Deleted, {0, 1}, u"");  // a cut of the selection
    Edit(document, EntryRoute::Typed, {0, 0}, u"7");
    Backspace(document, 1);  // typing and deleting are runs apart
    EXPECT_EQ(Step(document, kUndo), u"7");
    EXPECT_EQ(Step(document, kUndo), u"");
    EXPECT_EQ(Step(document, kUndo), u"2");
}

TEST(BoxHistory, AToggleIsOneLevelAndTypingOnJoinsIt) {
    BoxDocument document(u"", BoxHistory::kToggle);
    EXPECT_EQ(TextOf(document.NextStep(kUndo)), u"(none)");
    Edit(document, EntryRoute::Typed, {0, 0}, u"1");
    Edit(document, EntryRoute::Typed, {1, 1}, u"2");  // typing on where it stopped
    EXPECT_EQ(Step(document, kUndo), u"");
    EXPECT_EQ(Step(document, kUndo), u"12") << "undo again toggles back";
    EXPECT_EQ(Step(document, kRedo), u"") << "redo is an undo again";
    Edit(document, EntryRoute::Typed, {0, 0}, u"7");
    Edit(document, EntryRoute::Pasted, {1, 1}, u"8");  // not typing: a level of its own
    EXPECT_EQ(Step(document, kUndo), u"7");
    EXPECT_EQ(Step(document, kUndo), u"78");
}
