// The save prologue the scrutineering windows run before their actions.
#include "scrutineer/forms/SavePrologue.h"

#include "platform/gui/MessageBox.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace tr::scrut;
using tr::gui::Answer;

namespace {

// Each case sets the prologue's inputs. answer is both the scripted reply and a sign that the
// question must appear. saveWorks is what save returns. expectFile means writeCompare runs exactly
// once.
struct Case {
    const char *what;
    PrologueVariant variant;
    bool changed;
    bool autoSave;
    int checkMode;
    std::optional<Answer> answer; // the question is expected when set
    bool saveWorks;
    bool expectSave;
    bool expectFile;
    PrologueOutcome outcome;
};

} // namespace

TEST(SavePrologue, EveryVariant) {
    using O = PrologueOutcome;
    // The Scrutineer variant saves even when nothing changed, and writes the cross-check file even
    // after a failed save. A check mode of 0 never writes the file. Answering Cancel (Escape)
    // gives Kept.
    const Case cases[] = {
        {"unchanged: straight to the action", kPrologueWithWrite, false, false, 1, {}, true, false, false, O::Unchanged},
        {"asks, Yes saves and writes", kPrologueWithWrite, true, false, 1, Answer::Yes, true, true, true, O::Saved},
        {"asks, No saves nothing", kPrologueWithWrite, true, false, 1, Answer::No, true, false, false, O::Declined},
        {"check mode off writes nothing", kPrologueWithWrite, true, false, 0, Answer::Yes, true, true, false, O::Saved},
        {"auto-save saves without asking", kPrologueWithWrite, true, true, 1, {}, true, true, true, O::Saved},
        {"a failed save stops, no file", kPrologueWithWrite, true, true, 1, {}, false, true, false, O::SaveFailed},
        {"no-write variant saves only", kPrologueNoWrite, true, true, 1, {}, true, true, false, O::Saved},
        {"always asks despite auto-save", kPrologueAlwaysAsks, true, true, 1, Answer::Yes, true, true, false, O::Saved},
        {"always asks, No", kPrologueAlwaysAsks, true, true, 1, Answer::No, true, false, false, O::Declined},
        // Escape keeps the marks on screen: nothing saved, the handler stops.
        {"asks, Escape keeps the changes", kPrologueWithWrite, true, false, 1, Answer::Cancel, true, false, false,
         O::Kept},
        {"always asks, Escape", kPrologueAlwaysAsks, true, true, 1, Answer::Cancel, true, false, false, O::Kept},
        {"scrutineer saves unchanged", kPrologueScrutineer, false, false, 1, {}, true, true, true, O::Saved},
        {"scrutineer writes after a failed save", kPrologueScrutineer, true, false, 1, {}, false, true, true,
         O::SaveFailed},
        {"scrutineer, check mode off", kPrologueScrutineer, true, false, 0, {}, true, true, false, O::Saved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new set of scripted messages for each case, so each case counts only its own question.
        tr::gui::ScriptedMessages messages;
        if (c.answer)
            messages.answer(*c.answer);
        bool saved = false;
        QStringList files;
        PrologueContext ctx;
        ctx.changed = c.changed;
        ctx.autoSave = c.autoSave;
        ctx.checkMode = c.checkMode;
        ctx.compareMode = tr::crosscheck::CheckKind::ThreeJudge;
        ctx.eventText = QStringLiteral("Under 12");
        // save records that it ran and returns the case's result, so a failed save can be tried
        // without a database.
        ctx.save = [&] {
            saved = true;
            return c.saveWorks;
        };
        // Each call is recorded as mode and name. The expected entry checks that the context's
        // compare mode and event text reach the writer unchanged.
        ctx.writeCompare = [&](tr::crosscheck::CheckKind mode, const QString &name) {
            files << QStringLiteral("%1:%2").arg(int(mode)).arg(name);
        };
        EXPECT_EQ(savePrologue(c.variant, ctx), c.outcome);
        EXPECT_EQ(saved, c.expectSave);
        EXPECT_EQ(files, c.expectFile ? QStringList{QStringLiteral("2:Under 12")} : QStringList{});
        if (c.answer) {
            ASSERT_EQ(messages.shown().size(), 1u);
            // The question text, trailing space included, must match exactly, as must its title,
            // icon, Yes/No buttons and Escape behaviour.
            EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
            EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Save Changes Confirmation"));
            EXPECT_EQ(messages.shown()[0].icon, tr::gui::Icon::None);
            EXPECT_EQ(messages.shown()[0].buttons, tr::gui::Buttons::YesNo);
            EXPECT_TRUE(messages.shown()[0].escapeKeeps);
        } else {
            EXPECT_TRUE(messages.shown().empty());
        }
        // The handler goes on after every outcome except SaveFailed and Kept.
        EXPECT_EQ(prologueProceeds(c.outcome), c.outcome != O::SaveFailed && c.outcome != O::Kept);
    }
}

// After a good save a failing cross-check write is told as the file's alone
// (the placings are saved) and the handler goes on; after a failed save
// (Scrutineer writes the file anyway) the failure reaches the handler.
TEST(SavePrologue, AFailingCrossCheckWriteIsToldAfterAGoodSaveAndReachesTheHandlerAfterAFailedOne) {
    tr::gui::ScriptedMessages messages;
    PrologueContext ctx;
    ctx.changed = true;
    ctx.autoSave = true;
    ctx.checkMode = 1;
    ctx.save = [] { return true; };
    // The writer throws after a good save. The outcome is still Saved, and the failure is told
    // once, naming both the folder and the error text.
    ctx.writeCompare = [](tr::crosscheck::CheckKind, const QString &) { throw std::runtime_error("disk full"); };
    EXPECT_EQ(savePrologue(kPrologueWithWrite, ctx), PrologueOutcome::Saved);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.last()->text.startsWith(
        QStringLiteral("The placings are saved, but the cross-check file could not be written into the folder ")));
    EXPECT_TRUE(messages.last()->text.endsWith(QStringLiteral("disk full")));

    // With save failing, the Scrutineer variant still writes, and the writer's exception reaches
    // the caller.
    ctx.save = [] { return false; };
    EXPECT_THROW(savePrologue(kPrologueScrutineer, ctx), std::runtime_error);
}
