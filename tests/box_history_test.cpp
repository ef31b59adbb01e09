#include "box_history.h"

#include <gtest/gtest.h>

namespace {

Text TextOf(const std::optional<BoxHistory::Step>& step) {
    return step ? step->text : u"(none)";
}

// Takes the step, as a window does once Admit let it in.
Text Step(BoxHistory& history, bool redo) {
    const Text text = TextOf(history.Next(redo));
    history.Take(redo, {});
    return text;
}

constexpr bool kUndo = false;
constexpr bool kRedo = true;

}  // namespace

TEST(BoxHistory, TheProgramsAnswerJoinsTheUsersEditOnEveryFeel) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxHistory history(u"FF", feel);
        history.Edited(EntryRoute::Typed, {0, 2}, u"a", {1, 1});
        history.Written(WriteKind::Answer, u"A", {1, 1});  // the upper-case write-back
        const std::optional<BoxHistory::Step> back = history.Next(kUndo);
        EXPECT_EQ(TextOf(back), u"FF");
        EXPECT_EQ(back->selection, (Selection{0, 2})) << "the selection the edit replaced";
        history.Take(kUndo, {1, 1});
        EXPECT_EQ(Step(history, kRedo), u"A");
    }
}

TEST(BoxHistory, OnEveryFeelARunOfTypingIsOneStepThatGivesTheSelectionBack) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxHistory history(u"255", feel);
        history.Edited(EntryRoute::Typed, {0, 3}, u"1", {1, 1});
        history.Edited(EntryRoute::Typed, {1, 1}, u"12", {2, 2});
        const std::optional<BoxHistory::Step> back = history.Next(kUndo);
        EXPECT_EQ(TextOf(back), u"255");
        EXPECT_EQ(back->selection, (Selection{0, 3}));
        history.Take(kUndo, {2, 2});
        history.Edited(EntryRoute::Typed, {1, 1}, u"215", {2, 2});  // the caret moved: a step of its own
        history.Edited(EntryRoute::Typed, {0, 0}, u"7215", {1, 1});
        EXPECT_EQ(TextOf(history.Next(kUndo)), u"215");
    }
}

TEST(BoxHistory, APutBackLeavesTheHistoryAndTheProgramsOwnWriteStartsAfresh) {
    for (const BoxHistory::Feel feel : {BoxHistory::kSteps, BoxHistory::kToggle}) {
        BoxHistory history(u"25", feel);
        history.Edited(EntryRoute::Typed, {2, 2}, u"255", {3, 3});
        history.Written(WriteKind::PutBack, u"255", {3, 3});  // another program's write, refused and put back
        EXPECT_EQ(TextOf(history.Next(kUndo)), u"25");
        history.Written(WriteKind::Own, u"16", {2, 2});  // another box's edit wrote this one
        EXPECT_EQ(TextOf(history.Next(kUndo)), u"(none)");
        EXPECT_EQ(TextOf(history.Next(kRedo)), u"(none)");
    }
}

TEST(BoxHistory, StepsGoBackAndForthAndANewEditDropsWhatWasUndone) {
    BoxHistory history(u"255", BoxHistory::kSteps);
    history.Edited(EntryRoute::Deleted, {2, 3}, u"25", {2, 2});
    history.Edited(EntryRoute::Pasted, {2, 2}, u"2", {1, 1});
    EXPECT_EQ(Step(history, kUndo), u"25");
    EXPECT_EQ(Step(history, kUndo), u"255");
    EXPECT_EQ(TextOf(history.Next(kUndo)), u"(none)");
    EXPECT_EQ(Step(history, kRedo), u"25");
    history.Edited(EntryRoute::Typed, {2, 2}, u"251", {3, 3});
    EXPECT_EQ(TextOf(history.Next(kRedo)), u"(none)");
    EXPECT_EQ(Step(history, kUndo), u"25");
}

TEST(BoxHistory, ARunOfDeletingKeysIsOneStepAndASelectionStartsAnother) {
    BoxHistory history(u"255", BoxHistory::kSteps);
    history.Edited(EntryRoute::Deleted, {3, 3}, u"25", {2, 2});
    history.Edited(EntryRoute::Deleted, {2, 2}, u"2", {1, 1});  // Backspace again where it stopped
    EXPECT_EQ(Step(history, kUndo), u"255");
    EXPECT_EQ(Step(history, kRedo), u"2");
    history.Edited(EntryRoute::Deleted, {0, 1}, u"", {0, 0});  // a cut of the selection
    history.Edited(EntryRoute::Typed, {0, 0}, u"7", {1, 1});
    history.Edited(EntryRoute::Deleted, {1, 1}, u"", {0, 0});  // typing and deleting are runs apart
    EXPECT_EQ(Step(history, kUndo), u"7");
    EXPECT_EQ(Step(history, kUndo), u"");
    EXPECT_EQ(Step(history, kUndo), u"2");
}

TEST(BoxHistory, AToggleIsOneLevelAndTypingOnJoinsIt) {
    BoxHistory history(u"", BoxHistory::kToggle);
    EXPECT_EQ(TextOf(history.Next(kUndo)), u"(none)");
    history.Edited(EntryRoute::Typed, {0, 0}, u"1", {1, 1});
    history.Edited(EntryRoute::Typed, {1, 1}, u"12", {2, 2});  // typing on where it stopped
    EXPECT_EQ(Step(history, kUndo), u"");
    EXPECT_EQ(Step(history, kUndo), u"12") << "undo again toggles back";
    EXPECT_EQ(Step(history, kRedo), u"") << "redo is an undo again";
    history.Edited(EntryRoute::Typed, {0, 0}, u"7", {1, 1});
    history.Edited(EntryRoute::Pasted, {1, 1}, u"78", {2, 2});  // not typing: a level of its own
    EXPECT_EQ(Step(history, kUndo), u"7");
}
