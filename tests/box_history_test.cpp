#include "box_history.h"

#include <gtest/gtest.h>

namespace {

Text TextOf(const std::optional<BoxHistory::Step>& step) {
    return step ? step->text : u"(none)";
}

}  // namespace

TEST(BoxHistory, TheProgramsAnswerJoinsTheUsersEdit) {
    BoxHistory history(u"FF");
    history.Record(u"a", {1, 1});
    history.Amend(u"A", {1, 1});  // the upper-case write-back
    EXPECT_EQ(TextOf(history.Undo()), u"FF");
    EXPECT_EQ(TextOf(history.Undo()), u"(none)");
    EXPECT_EQ(TextOf(history.Redo()), u"A");
    EXPECT_EQ(TextOf(history.Redo()), u"(none)");
}

TEST(BoxHistory, ANewEditDropsWhatWasUndoneAndTheProgramsOwnWriteStartsAfresh) {
    BoxHistory history(u"255");
    history.Record(u"25", {2, 2});
    history.Record(u"2", {1, 1});
    EXPECT_EQ(TextOf(history.Undo()), u"25");
    history.Record(u"251", {3, 3});
    EXPECT_EQ(TextOf(history.Redo()), u"(none)");
    EXPECT_EQ(TextOf(history.Undo()), u"25");

    history.Restart(u"16", {2, 2});  // another box's edit wrote this one
    EXPECT_EQ(TextOf(history.Undo()), u"(none)");
    EXPECT_EQ(TextOf(history.Redo()), u"(none)");
}
