#include "publishing/forms/TrophyWizardWindow.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "publishing/forms/PublishingWindows.h"
#include "ui/forms/Controls.h"
#include "ui/forms/WindowServices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tr::publishing {

namespace {

const char *kTrophiesInfo = "Select the trophy you wish to manage";
const char *kGroupsInfo = "Select the age groups you wish to include in this trophy";
const char *kDancesInfo = "Select the dances you wish to include in this trophy";
const char *kValuesInfo = "Select the custom values you wish to include in this trophy";
const char *kDeletion = "Deletion Confirmation";

void fill(QListWidget *list, const EntryList &entries) {
    list->clear();
    for (const ListEntry &e : entries) {
        auto *item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.key);
    }
}

EntryList entriesOf(const QListWidget *list) {
    EntryList out;
    for (int k = 0; k < list->count(); ++k)
        out.push_back({list->item(k)->data(Qt::UserRole).toString(), list->item(k)->text()});
    return out;
}

QStringList keysOf(const QListWidget *list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k)
        out << list->item(k)->data(Qt::UserRole).toString();
    return out;
}

// After a page loads its first entry is chosen, so Add or Remove without a
// click moves it. An available list's first entry is chosen only while it is
// the first of the page's whole list: an entry that moved up because the
// trophy includes the first is not the user's, and Add would move it unasked.
void selectFirst(QListWidget *list) {
    if (list->count() == 0)
        return;
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
}

} // namespace

TrophyWizardWindow::TrophyWizardWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmwizardtrophies"));
    setWindowTitle(QStringLiteral("Trophies Wizard"));
    buildControls();
}

QGroupBox *TrophyWizardWindow::buildListPage(const char *frame, const char *availLabel, const char *availCaption,
                                            const char *avail, const char *availTip, const char *incLabel,
                                            const char *incCaption, const char *inc, QListWidget **availList,
                                            QListWidget **incList) {
    auto *box = new QGroupBox(this);
    box->setObjectName(QLatin1String(frame));
    box->setGeometry(12, 84, 596, 384);
    tr::ui::label(box, availLabel, QLatin1String(availCaption), QRect(16, 20, 210, 20));
    tr::ui::label(box, incLabel, QLatin1String(incCaption), QRect(366, 20, 214, 20));
    *availList = tr::ui::placed<QListWidget>(box, avail, QLatin1String(availTip), QRect(16, 42, 210, 282));
    *incList = tr::ui::placed<QListWidget>(box, inc, QString(), QRect(366, 42, 214, 282));
    for (QListWidget *l : {*availList, *incList})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    box->setVisible(false);
    return box;
}

void TrophyWizardWindow::buildControls() {
    using tr::ui::textButton;
    LblMain = tr::ui::label(this, "LblMain", QStringLiteral("Overall Trophies"), QRect(16, 8, 420, 28));
    QFont big = LblMain->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    LblMain->setFont(big);
    LblInfo = tr::ui::label(this, "LblInfo",
                            QStringLiteral("Select the overall trophy or click Create New to create one."),
                            QRect(16, 40, 420, 36));
    LblInfo->setWordWrap(true);
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(448, 4, 160, 74);
    tr::ui::label(frame1, "Picture1", QString(), QRect(6, 6, 148, 62));

    // Trophies page.
    frmnew = new QGroupBox(this);
    frmnew->setObjectName(QStringLiteral("frmnew"));
    frmnew->setGeometry(12, 84, 596, 384);
    tr::ui::label(frmnew, "Label7", QStringLiteral("Select Trophy"), QRect(16, 30, 150, 24));
    lstselect = tr::ui::placed<QComboBox>(frmnew, "lstselect", QStringLiteral("Select trophy"),
                                          QRect(170, 30, 400, 24));
    tr::ui::label(frmnew, "lblname", QStringLiteral("Name"), QRect(16, 70, 150, 24));
    TxtName = tr::ui::placed<QLineEdit>(frmnew, "TxtName", QStringLiteral("Enter Trophy Name"),
                                        QRect(170, 70, 400, 24));
    TxtName->setEnabled(false);
    cmdcreate = textButton(frmnew, "cmdcreate", QStringLiteral("Create New"), QStringLiteral("CReate new trophy"),
                           QRect(170, 114, 110, 30));
    cmddelete0 = textButton(frmnew, "cmddelete0", QStringLiteral("Delete"), QStringLiteral("Delete Trophy"),
                            QRect(290, 114, 110, 30));
    cmddelete0->setEnabled(false);
    cmdnext0 = textButton(frmnew, "cmdnext0", QStringLiteral("Next"),
                          QStringLiteral("Save changes and select age groups"), QRect(480, 336, 100, 30));
    cmdnext0->setEnabled(false);

    const QRect addAt(236, 80, 120, 30), delAt(236, 120, 120, 30), resetAt(236, 170, 120, 30);
    const QRect prevAt(370, 336, 100, 30), nextAt(480, 336, 100, 30);
    const QString prev = QStringLiteral("Previous"), prevTip = QStringLiteral("Previous page");
    const QString reset = QStringLiteral("< Reset >"), resetTip = QStringLiteral("Reset all selections");

    eventsPage = buildListPage("frmgroups", "Label1", "Available Age Groups", "lstgroups",
                              "Select the groups to be included in the overall trophy", "Label2",
                              "Included Age Groups", "lstincgroups", &lstgroups, &lstincgroups);
    auto *CmdAdd1 = textButton(eventsPage, "CmdAdd1", QStringLiteral("Add Group >"), QStringLiteral("Add an age group"),
                               addAt);
    auto *CmdDel1 = textButton(eventsPage, "CmdDel1", QStringLiteral("< Remove Group"),
                               QStringLiteral("Remove an age group"), delAt);
    auto *CmdReset = textButton(eventsPage, "CmdReset", reset, resetTip, resetAt);
    auto *cmdprev0 = textButton(eventsPage, "cmdprev0", prev, prevTip, prevAt);
    CmdNext1 = textButton(eventsPage, "CmdNext1", QStringLiteral("Next"),
                          QStringLiteral("Save changes and create age groups"), nextAt);
    CmdNext1->setEnabled(false);

    dancesPage = buildListPage("frmdances", "Label3", "Available Dances", "lstdances",
                              "Select the dances to be included in the overall trophy", "Label4", "Included Dances",
                              "lstincdances", &lstdances, &lstincdances);
    auto *cmdadd2 = textButton(dancesPage, "cmdadd2", QStringLiteral("Add Dance >"), QStringLiteral("Add a dance"), addAt);
    auto *cmddel2 = textButton(dancesPage, "cmddel2", QStringLiteral("< Remove Dance"), QStringLiteral("remove a dance"),
                               delAt);
    auto *cmdreset2 = textButton(dancesPage, "cmdreset2", reset, resetTip, resetAt);
    auto *cmdprev = textButton(dancesPage, "cmdprev", prev, prevTip, prevAt);
    cmdnext2 = textButton(dancesPage, "cmdnext2", QStringLiteral("Next"), QStringLiteral("Save changes"), nextAt);
    cmdnext2->setEnabled(false);

    frmcustom = buildListPage("frmcustom", "Label6", "Available Custom Values", "lstcustom",
                              "Select the custom values to be included in the overall trophy", "Label5",
                              "Included Custom Values", "lstinccustom", &lstcustom, &lstinccustom);
    auto *cmdadd3 = textButton(frmcustom, "cmdadd3", QStringLiteral("Add Value >"),
                               QStringLiteral("Add a custom value"), addAt);
    auto *cmddel3 = textButton(frmcustom, "cmddel3", QStringLiteral("< Remove Value "),
                               QStringLiteral("Remove a custom value"), delAt);
    auto *cmdreset3 = textButton(frmcustom, "cmdreset3", reset, resetTip, resetAt);
    auto *cmdprev3 = textButton(frmcustom, "cmdprev3", prev, prevTip, prevAt);
    auto *cmdnext3 = textButton(frmcustom, "cmdnext3", QStringLiteral("Finish"), QStringLiteral("Save changes"),
                                nextAt);

    setFixedSize(620, 480);

    connect(lstselect, &QComboBox::activated, this, [this] { lstselect_Click(); });
    const auto on = [this](QPushButton *b, void (TrophyWizardWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(cmdcreate, &TrophyWizardWindow::cmdcreate_Click);
    on(cmddelete0, &TrophyWizardWindow::cmddelete0_Click);
    on(cmdnext0, &TrophyWizardWindow::cmdnext0_Click);
    on(CmdAdd1, &TrophyWizardWindow::CmdAdd1_Click);
    on(CmdDel1, &TrophyWizardWindow::CmdDel1_Click);
    on(CmdReset, &TrophyWizardWindow::CmdReset_Click);
    on(cmdprev0, &TrophyWizardWindow::cmdprev0_Click);
    on(CmdNext1, &TrophyWizardWindow::CmdNext1_Click);
    on(cmdadd2, &TrophyWizardWindow::cmdadd2_Click);
    on(cmddel2, &TrophyWizardWindow::cmddel2_Click);
    on(cmdreset2, &TrophyWizardWindow::cmdreset2_Click);
    on(cmdprev, &TrophyWizardWindow::cmdprev_Click);
    on(cmdnext2, &TrophyWizardWindow::cmdnext2_Click);
    on(cmdadd3, &TrophyWizardWindow::cmdadd3_Click);
    on(cmddel3, &TrophyWizardWindow::cmddel3_Click);
    on(cmdreset3, &TrophyWizardWindow::cmdreset3_Click);
    on(cmdprev3, &TrophyWizardWindow::cmdprev3_Click);
    on(cmdnext3, &TrophyWizardWindow::cmdnext3_Click);
}

void TrophyWizardWindow::onLoad() {
    centre();
    if (!openDatabase())
        return;
    Load_Trophies();
}

bool TrophyWizardWindow::guarded(const char *operation, const std::function<void()> &step) {
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        gui::reportFailure(this, where(operation), e, errorText());
        return false;
    }
}

void TrophyWizardWindow::Load_Trophies() {
    const QSignalBlocker block(lstselect);
    lstselect->clear();
    Trophy_Ids.clear();
    guarded("Load trophies", [this] {
        for (const Trophy &t : loadTrophies(db(), competitionId())) {
            Trophy_Ids.push_back(t.id);
            lstselect->addItem(t.name);
        }
    });
    lstselect->setCurrentIndex(-1);
}

void TrophyWizardWindow::lstselect_Click() {
    const int k = lstselect->currentIndex();
    if (k < 0 || size_t(k) >= Trophy_Ids.size() || lstselect->currentText().isEmpty())
        return;
    cmddelete0->setEnabled(true);
    cmdnext0->setEnabled(true);
    TxtName->setEnabled(true);
    TxtName->setText(lstselect->currentText());
    Trophy_Id = Trophy_Ids[size_t(k)];
}

void TrophyWizardWindow::cmdcreate_Click() {
    TxtName->clear();
    TxtName->setEnabled(true);
    cmdnext0->setEnabled(true);
    TxtName->setFocus();
    Trophy_Id = -1;
}

void TrophyWizardWindow::cmddelete0_Click() {
    if (!gui::askYesNo(QStringLiteral("Do you wish to delete this trophy?"), QLatin1String(kDeletion), this))
        return;
    // A new trophy not stored yet has nothing to delete.
    if (Trophy_Id != -1 && !guarded("Delete trophy", [this] { deleteTrophy(db(), Trophy_Id); }))
        return;
    TxtName->clear();
    cmddelete0->setEnabled(false);
    cmdnext0->setEnabled(false);
    TxtName->setEnabled(false);
    Load_Trophies();
}

void TrophyWizardWindow::cmdnext0_Click() {
    const QString name = TxtName->text();
    if (name.isEmpty()) {
        gui::message(QLatin1String(kTrophyNameRequired), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        TxtName->setFocus();
        return;
    }
    if (Trophy_Id == -1) {
        // A name edited for an existing trophy is not stored: only new ones are.
        if (!guarded("Create trophy", [&] { Trophy_Id = createTrophy(db(), competitionId(), name); }))
            return;
        Load_Trophies();
        for (size_t k = 0; k < Trophy_Ids.size(); ++k)
            if (Trophy_Ids[k] == Trophy_Id) {
                lstselect->setCurrentIndex(int(k));
                lstselect_Click();
                break;
            }
    }
    for (QListWidget *l : {lstgroups, lstincgroups, lstdances, lstincdances, lstcustom, lstinccustom})
        l->clear();
    showPage(Page::Groups);
    Load_Trophy_Groups();
}

void TrophyWizardWindow::showPage(Page page) {
    frmnew->setVisible(page == Page::Trophies);
    eventsPage->setVisible(page == Page::Groups);
    dancesPage->setVisible(page == Page::Dances);
    frmcustom->setVisible(page == Page::Values);
    switch (page) {
    case Page::Trophies:
        LblMain->setText(QStringLiteral("Trophies"));
        LblInfo->setText(QLatin1String(kTrophiesInfo));
        break;
    case Page::Groups:
        LblMain->setText(QStringLiteral("Age Groups"));
        LblInfo->setText(QLatin1String(kGroupsInfo));
        break;
    case Page::Dances:
        LblMain->setText(QStringLiteral("Dances"));
        LblInfo->setText(QLatin1String(kDancesInfo));
        break;
    case Page::Values:
        LblMain->setText(QStringLiteral("Custom Values"));
        LblInfo->setText(QLatin1String(kValuesInfo));
        break;
    }
}

void TrophyWizardWindow::Load_Trophy_Groups() {
    lstgroups->clear();
    lstincgroups->clear();
    CmdNext1->setEnabled(false);
    guarded("Load trophy events", [this] {
        const PageLists page = trophyGroups(db(), competitionId(), Trophy_Id);
        fill(lstgroups, page.available);
        fill(lstincgroups, page.included);
        if (page.firstAvailable)
            selectFirst(lstgroups);
        selectFirst(lstincgroups);
        // Next only once the trophy has an event: an earlier trophy's page
        // must not leave it on.
        CmdNext1->setEnabled(!page.included.empty());
    });
}

void TrophyWizardWindow::Load_Trophy_Dances() {
    lstdances->clear();
    lstincdances->clear();
    cmdnext2->setEnabled(false);
    guarded("Load trophy dances", [this] {
        const PageLists page = trophyDances(db(), competitionId(), Trophy_Id);
        fill(lstdances, page.available);
        fill(lstincdances, page.included);
        if (page.firstAvailable)
            selectFirst(lstdances);
        selectFirst(lstincdances);
        cmdnext2->setEnabled(!page.included.empty());
    });
}

void TrophyWizardWindow::Load_Custom_Values() {
    lstcustom->clear();
    lstinccustom->clear();
    guarded("Load trophy custom values", [this] {
        const PageLists page = trophyValues(db(), competitionId(), Trophy_Id);
        fill(lstcustom, page.available);
        fill(lstinccustom, page.included);
        if (page.firstAvailable)
            selectFirst(lstcustom);
        selectFirst(lstinccustom);
    });
}

bool TrophyWizardWindow::move(QListWidget *source, QListWidget *target) {
    if (source->count() == 0)
        return false; // nothing at all happens, Next included
    std::vector<int> selected;
    for (int k = 0; k < source->count(); ++k)
        if (source->item(k)->isSelected())
            selected.push_back(k);
    EntryList from = entriesOf(source), to = entriesOf(target);
    if (moveEntries(from, selected, to) > 0) {
        fill(source, from);
        fill(target, to);
    }
    return true;
}

void TrophyWizardWindow::CmdAdd1_Click() {
    if (move(lstgroups, lstincgroups))
        CmdNext1->setEnabled(true);
}

void TrophyWizardWindow::CmdDel1_Click() {
    if (move(lstincgroups, lstgroups))
        CmdNext1->setEnabled(lstincgroups->count() > 0);
}

void TrophyWizardWindow::cmdadd2_Click() {
    if (move(lstdances, lstincdances))
        cmdnext2->setEnabled(true);
}

void TrophyWizardWindow::cmddel2_Click() {
    if (move(lstincdances, lstdances))
        cmdnext2->setEnabled(lstincdances->count() > 0);
}

void TrophyWizardWindow::cmdadd3_Click() { move(lstcustom, lstinccustom); }
void TrophyWizardWindow::cmddel3_Click() { move(lstinccustom, lstcustom); }

bool TrophyWizardWindow::savePage(Page page) {
    return guarded("Save trophy page", [&] {
        switch (page) {
        case Page::Groups:
            saveTrophyGroups(db(), Trophy_Id, keysOf(lstincgroups));
            break;
        case Page::Dances: {
            std::vector<int> ids;
            for (const QString &k : keysOf(lstincdances))
                ids.push_back(k.toInt());
            saveTrophyDances(db(), Trophy_Id, ids);
            break;
        }
        case Page::Values:
            saveTrophyValues(db(), Trophy_Id, keysOf(lstinccustom));
            break;
        case Page::Trophies:
            break;
        }
    });
}

void TrophyWizardWindow::CmdNext1_Click() {
    if (!savePage(Page::Groups))
        return;
    showPage(Page::Dances);
    Load_Trophy_Dances();
}

void TrophyWizardWindow::cmdprev0_Click() {
    if (savePage(Page::Groups))
        showPage(Page::Trophies);
}

void TrophyWizardWindow::cmdnext2_Click() {
    if (!savePage(Page::Dances))
        return;
    showPage(Page::Values);
    Load_Custom_Values();
}

void TrophyWizardWindow::cmdprev_Click() {
    if (!savePage(Page::Dances))
        return;
    showPage(Page::Groups);
    Load_Trophy_Groups();
}

void TrophyWizardWindow::cmdnext3_Click() {
    if (!savePage(Page::Values))
        return;
    showChangesSaved();
    showPage(Page::Trophies);
}

void TrophyWizardWindow::cmdprev3_Click() {
    if (!savePage(Page::Values))
        return;
    showPage(Page::Dances);
    Load_Trophy_Dances();
}

void TrophyWizardWindow::showChangesSaved() {
    tr::ui::showConfirmation(QStringLiteral("Changes Saved!"), tr::ui::kChangesSavedMs, this);
}

void TrophyWizardWindow::CmdReset_Click() {
    if (!gui::askYesNo(QStringLiteral("Do you wish remove all selected age groups from this trophy?"),
                       QLatin1String(kDeletion), this))
        return;
    lstgroups->clear();
    lstincgroups->clear();
    if (!guarded("Reset trophy events", [this] { resetTrophyGroups(db(), Trophy_Id); }))
        return;
    Load_Trophy_Groups();
    CmdNext1->setEnabled(false);
}

void TrophyWizardWindow::cmdreset2_Click() {
    if (!gui::askYesNo(QStringLiteral("Do you wish remove all selected dances from this trophy?"),
                       QLatin1String(kDeletion), this))
        return;
    lstdances->clear();
    lstincdances->clear();
    if (!guarded("Reset trophy dances", [this] { resetTrophyDances(db(), Trophy_Id); }))
        return;
    Load_Trophy_Dances();
    cmdnext2->setEnabled(false);
}

void TrophyWizardWindow::cmdreset3_Click() {
    if (!gui::askYesNo(QStringLiteral("Do you wish remove all selected custom values from this trophy?"),
                       QLatin1String(kDeletion), this))
        return;
    lstcustom->clear();
    lstinccustom->clear();
    if (!guarded("Reset trophy custom values", [this] { resetTrophyValues(db(), Trophy_Id); }))
        return;
    Load_Custom_Values();
}

} // namespace tr::publishing
