#pragma once
// The passage every handler of the scrutineering windows runs before its
// action: unsaved marks are saved (asking first unless auto-save says not
// to), and after a good save the event's cross-check file is written when
// the check mode asks for it. A failed save stops the handler, so nothing
// is shown or printed from results the user believes stored.

#include "crosscheck/CompareFile.h"

#include <QString>

#include <functional>

class QWidget;

namespace tr::scrut {

inline const char *const kSaveQuestion = "Do you want to save your changes? ";
inline const char *const kSaveQuestionTitle = "Save Changes Confirmation";

enum class Asking {
    HonoursAutoSave, // auto-save on: save without asking
    AlwaysAsks,      // choosing an event, the cross-check file window, closing
    AlwaysSaves,     // the scrutineer button: saves changed or not, never asks
};

struct PrologueVariant {
    Asking asking = Asking::HonoursAutoSave;
    // After a good save, with check mode 1, the event's cross-check file is
    // written. With AlwaysSaves it is written after a failed save too.
    bool crossCheckWrite = false;
};

inline constexpr PrologueVariant kPrologueWithWrite{Asking::HonoursAutoSave, true};
inline constexpr PrologueVariant kPrologueNoWrite{Asking::HonoursAutoSave, false};
inline constexpr PrologueVariant kPrologueAlwaysAsks{Asking::AlwaysAsks, false};
inline constexpr PrologueVariant kPrologueScrutineer{Asking::AlwaysSaves, true};

// What the window supplies.
struct PrologueContext {
    bool changed = false;  // the window's changed flag
    bool autoSave = false; // Setting_Auto_Save
    int checkMode = 0;     // Setting_Check_Mode: 1 writes cross-check files
    tr::crosscheck::CheckKind compareMode = tr::crosscheck::CheckKind::Graded;
    QString eventText;     // the chosen event list entry: the file's name
    int competitionId = 0; // the window's competition and event
    QString eventCode;
    // The window's saveAndScrutineer: false when it failed (it has told the user).
    std::function<bool()> save;
    // Writes the cross-check file; empty: tr::crosscheck::writeAndTellCompareFile for
    // competitionId and eventCode, into this computer's cross-check folder.
    // After a good save a failure is told as the file's alone (the placings
    // are saved); after a failed one it throws to the handler.
    std::function<void(tr::crosscheck::CheckKind kind, const QString &name)> writeCompare;
    QWidget *parent = nullptr;
};

// The same with the settings taken from the module-wide state.
PrologueContext makePrologueContext(bool changed, tr::crosscheck::CheckKind compareMode, const QString &eventText,
                                    std::function<bool()> save, QWidget *parent);

enum class PrologueOutcome {
    Unchanged,  // nothing to save
    Declined,   // the user answered No
    Kept,       // Escape: the handler stops, the marks and the changed flag stay
    Saved,
    SaveFailed, // the handler must stop; the changed flag stays set
};

inline bool prologueProceeds(PrologueOutcome o) { return o != PrologueOutcome::SaveFailed && o != PrologueOutcome::Kept; }

// Runs the prologue; the handler runs its action when prologueProceeds.
// A failure of the cross-check write throws to the handler.
PrologueOutcome savePrologue(const PrologueVariant &variant, const PrologueContext &context);

} // namespace tr::scrut
