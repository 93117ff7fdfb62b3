#pragma once
// The main window on a competition with a graded, a premiership and a
// championship event and two judges, as the tests of the program's keys
// drive it: through its menus, prints going no further than the print
// dialog.
#include "shell/MainWindow.h"

#include "EventsOfEachKind.h"
#include "TestDb.h"
#include "UserInput.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"

#include <QApplication>
#include <QPrinter>

#include <memory>

namespace trtest {

class MainWindowWithEvents : public AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = addCompetition(db(), QStringLiteral("Łucja's Games"), QStringLiteral("2026"));
        addEventsOfEachKind(db(), comp_,
                            {{QStringLiteral("G"), QStringLiteral("Graded A & B"), QStringLiteral("Wiśniewska")},
                             {QStringLiteral("P"), QStringLiteral("Under 14"), QStringLiteral("Moray")},
                             {QStringLiteral("C"), QStringLiteral("Under 16"), QStringLiteral("Skye")}});
        for (const char *surname : {"Ó Súilleabháin", "A & B"})
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', ?)"),
                      {comp_, QString::fromUtf8(surname)});
        tr::app::Current_Competition_Id = qint16(comp_);
        tr::app::Current_Competition_Name = QStringLiteral("Łucja's Games");
        tr::app::Current_Competition_Date = QStringLiteral("2026");
        tr::app::Data_Folder = folder();
        // A print asked for goes no further than the print dialog.
        printDialog_ = std::make_unique<tr::report::ScriptedPrintDialog>([](QPrinter &) { return false; });
        main_ = std::make_unique<MainWindow>();
        main_->resize(1400, 1000);
        ASSERT_TRUE(activate(main_.get()));
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<tr::report::ReportPreview *>(w))
                w->close();
        if (main_) {
            db_.reset(); // the exit compacts: the fixture's connection goes first
            tr::gui::ScriptedMessages msgs;
            msgs.setDefault(tr::gui::Answer::No);
            main_->close();
            main_.reset();
            db_.emplace(AppDb::open());
        }
        printDialog_.reset();
        AppDb::TearDown();
    }

    int comp_ = 0;
    std::unique_ptr<tr::report::ScriptedPrintDialog> printDialog_;
    std::unique_ptr<MainWindow> main_;
};

} // namespace trtest
