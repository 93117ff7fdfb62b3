/*
 * Decides whether a scrutineering handler may go on by saving the window's marks first and then,
 * if asked, writing the event's cross-check file. makePrologueContext fills the context from the
 * module-wide settings, savePrologue combines it with a variant that says whether to ask and
 * whether to write, and writeFile runs only after the save has been tried.
 */
#include "scrutineer/forms/SavePrologue.h"

#include "crosscheck/forms/CompareFileWriter.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/ChildWindow.h"

namespace tr::scrut {

namespace {

// `saved`: the placings were stored, so a file that fails is told as that
// alone; after a failed save the failure goes on to the handler.
void writeFile(const PrologueContext &c, bool saved) {
    // Any check mode but 1 writes no file, whatever the variant asks.
    if (c.checkMode != 1)
        return;
    const QString folder = tr::crosscheck::writersFolder();
    const auto place = [&c] {
        return tr::ui::failurePlace(c.parent, QStringLiteral("Write cross-check file"), c.eventCode);
    };
    try {
        if (c.writeCompare)
            c.writeCompare(c.compareMode, c.eventText);
        else
            tr::crosscheck::writeAndTellCompareFile(c.compareMode, c.eventText, c.competitionId, c.eventCode, folder);
    } catch (const tr::crosscheck::CompareFileClash &e) {
        // Another event keeps the file; the user is told which, and the save stands.
        tr::gui::reportFailure(c.parent, place(), e, QString::fromStdString(e.what()), {}, tr::gui::Icon::Exclamation);
    } catch (const std::exception &e) {
        // After a failed save the write's failure is rethrown, so the handler reports it; after a
        // good save it is only shown as a warning.
        if (!saved)
            throw;
        tr::gui::reportFailure(c.parent, place(), e,
                               tr::crosscheck::compareFileNotWrittenText(folder, QString::fromStdString(e.what())), {},
                               tr::gui::Icon::Exclamation);
    }
}

} // namespace

PrologueContext makePrologueContext(bool changed, tr::crosscheck::CheckKind compareMode, const QString &eventText,
                                    std::function<bool()> save, QWidget *parent) {
    PrologueContext c;
    c.changed = changed;
    c.autoSave = tr::app::Setting_Auto_Save;
    c.checkMode = tr::app::Setting_Check_Mode;
    c.compareMode = compareMode;
    c.eventText = eventText;
    c.save = std::move(save);
    c.parent = parent;
    return c;
}

PrologueOutcome savePrologue(const PrologueVariant &variant, const PrologueContext &c) {
    // A context with no save function counts as a good save.
    const auto save = [&c] { return c.save ? c.save() : true; };
    // The changed flag and the question are skipped here; the file is written even when the save
    // failed, with writeFile told so.
    if (variant.asking == Asking::AlwaysSaves) {
        const bool saved = save();
        if (variant.crossCheckWrite)
            writeFile(c, saved);
        return saved ? PrologueOutcome::Saved : PrologueOutcome::SaveFailed;
    }
    if (!c.changed)
        return PrologueOutcome::Unchanged;
    // Only HonoursAutoSave with auto-save on skips the question; AlwaysAsks asks even then.
    const bool silent = variant.asking == Asking::HonoursAutoSave && c.autoSave;
    if (!silent) {
        const tr::gui::Answer a = tr::gui::askSaveChanges(c.parent);
        if (a == tr::gui::Answer::Cancel)
            return PrologueOutcome::Kept;
        // Any answer but Yes or Cancel declines: the handler goes on with nothing saved.
        if (a != tr::gui::Answer::Yes)
            return PrologueOutcome::Declined;
    }
    if (!save())
        return PrologueOutcome::SaveFailed;
    if (variant.crossCheckWrite)
        writeFile(c, true);
    return PrologueOutcome::Saved;
}

} // namespace tr::scrut
