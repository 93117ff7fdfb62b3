#include "scrutineer/threejudge/forms/ThreeJudgeWindowParts.h"

#include "platform/Database.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "scrutineer/Prizes.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/ChildWindow.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tr::scrut::threejudge {

using namespace tr::scrut::premiership;

namespace {

const char *const kScrutineerError = "There was an error when scrutineering! Please try again (exit if required)";
const char *const kValidationError = gui::kValidationErrorTitle;

} // namespace

void Show_Three_Judge_Results(tr::Database &db, const WindowDance &at, QTableWidget *overall, QTableWidget *dance) {
    Fill_Result_Grid(overall, Overall_Result_Rows(db, at.competitionId, at.eventCode),
                     {QStringLiteral("Place"), QStringLiteral("Num"), QStringLiteral("Pts"), QStringLiteral("Name")},
                     {600, 500, 500, 2500});
    Fill_Result_Grid(dance, Dance_Result_Rows(db, at.competitionId, at.eventCode, at.danceId),
                     {QStringLiteral("Place"), QStringLiteral("Num"), QStringLiteral("Name")}, {600, 500, 2500});
}

bool Save_And_Scrutineer_Dance(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks, Progress &progress,
                               const std::function<void()> &showResults, QWidget *parent) {
    marks->hideSearch();
    marks->editor()->commitEdit();
    try {
        Save_And_Place_Dance(db, at.competitionId, at.eventCode, at.danceId, marks->edits(), progress);
        showResults();
    } catch (const tr::CellRefused &refused) {
        marks->editor()->showRefusal(refused, tr::ui::failurePlace(parent, QStringLiteral("Save marks"), at.eventCode),
                                     kFirstMarkColumn);
        return false;
    } catch (const std::exception &e) {
        gui::reportFailure(parent, tr::ui::failurePlace(parent, QStringLiteral("Scrutineer dance"), at.eventCode), e,
                           QString::fromLatin1(kScrutineerError), QString::fromLatin1(kValidationError),
                           gui::Icon::Exclamation);
        return false;
    }
    return true;
}

std::vector<MarksRow> Load_Marks_Grid(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks,
                                      ThreeJudgeLists *judges, bool registeredOnly,
                                      const std::function<void(bool)> &enable) {
    auto rows = Load_Marks_Rows(db, at.competitionId, at.eventCode, at.danceId, registeredOnly);
    if (!marks->load(rows)) {
        enable(false);
    } else {
        enable(true);
        judges->showNames();
    }
    return rows;
}

void Show_Dance_Names(tr::Database &db, const WindowDance &at, std::array<QString, 4> &names,
                      const std::vector<QPushButton *> &buttons, QWidget *parent) {
    try {
        Load_Dance_Names(db, at.competitionId, at.eventCode, names);
    } catch (const std::exception &e) {
        gui::reportFailure(parent, tr::ui::failurePlace(parent, QStringLiteral("Show dance names"), at.eventCode), e,
                           QString::fromLatin1(kDanceNameError));
    }
    for (size_t n = 0; n < buttons.size(); ++n)
        buttons[n]->setText(names[n]);
}

void Load_Dance_No_Dancers(tr::Database &db, const WindowDance &at, QComboBox *list, bool &ready) {
    ready = false;
    const bool counts = tr::scrut::Dance_Counts_For_Trophies(db, at.competitionId, at.eventCode, at.danceId);
    list->setCurrentIndex(counts ? 0 : 1);
    ready = true;
}

void Store_Dance_No_Dancers(tr::Database &db, const WindowDance &at, const QComboBox *list) {
    tr::scrut::Set_Dance_Counts_For_Trophies(db, at.competitionId, at.eventCode, at.danceId,
                                             list->currentData().toInt() == 1);
}

} // namespace tr::scrut::threejudge
