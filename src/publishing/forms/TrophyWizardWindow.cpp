/*
 * A four-page wizard for the competition's overall trophies. The first page picks, names, creates
 * or deletes a trophy. Three list pages move age groups, dances and custom values between an
 * available list and an included list. Those pages are built from one PageRules table, indexed by
 * Page minus one, which supplies their names, captions and their read, store and reset calls.
 * trophyId_ carries the chosen trophy across the pages, with -1 meaning a new trophy not yet
 * stored. Next and Previous save the current list page before another page is shown and loaded.
 */
#include "publishing/forms/TrophyWizardWindow.h"

#include "platform/gui/MessageBox.h"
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

using Page = TrophyWizardWindow::Page;

// Title of both confirmation boxes: deleting a trophy and resetting a page.
const char *kDeletion = "Deletion Confirmation";

// Every failure of the wizard tells the one error text.
tr::ui::ChildWindow::FailureMessage errorMessage() { return {errorText(), QString()}; }

// Each page's heading and instruction, in Page order.
const struct {
    const char *heading;
    const char *info;
} kTitles[] = {
    {"Trophies", "Select the trophy you wish to manage"},
    {"Age Groups", "Select the age groups you wish to include in this trophy"},
    {"Dances", "Select the dances you wish to include in this trophy"},
    {"Custom Values", "Select the custom values you wish to include in this trophy"},
};

// What sets the list pages apart.
struct PageRules {
    struct List {
        const char *label, *caption, *name;
    };
    struct Button {
        const char *name, *caption, *tip;
    };
    const char *frame;
    List available;
    const char *availableTip;
    List included;
    Button add, remove;
    const char *reset, *previous;
    Button next;
    // When true, Next starts disabled and is kept in PageControls::next, so that loadPage,
    // addClicked, removeClicked and resetClicked can switch it on and off.
    bool nextWaitsForEntry;
    const char *resetQuestion;
    // The operations a failure is logged under.
    const char *loadOperation, *resetOperation;
    // The three database calls a page makes: read on load, store with the included keys on Next or
    // Previous, and resetRows on Reset.
    PageLists (*read)(Database &db, int competitionId, int trophyId);
    void (*store)(Database &db, int trophyId, const QStringList &keys);
    void (*resetRows)(Database &db, int trophyId);
};

// Adapts the dances page to the text-key store signature by turning each key into an int id. A key
// that is not a number becomes 0 through QString::toInt.
void storeDances(Database &db, int trophyId, const QStringList &keys) {
    std::vector<int> ids;
    for (const QString &k : keys)
        ids.push_back(k.toInt());
    saveTrophyDances(db, trophyId, ids);
}

// The age groups, dances and custom values pages, in Page order.
const PageRules kListPages[] = {
    {"frmgroups", {"Label1", "Available Age Groups", "lstgroups"},
     "Select the groups to be included in the overall trophy", {"Label2", "Included Age Groups", "lstincgroups"},
     {"CmdAdd1", "Add Group >", "Add an age group"}, {"CmdDel1", "< Remove Group", "Remove an age group"},
     "CmdReset", "cmdprev0", {"CmdNext1", "Next", "Save changes and create age groups"}, true,
     "Do you wish remove all selected age groups from this trophy?", "Load trophy events", "Reset trophy events",
     trophyGroups, saveTrophyGroups, resetTrophyGroups},
    {"frmdances", {"Label3", "Available Dances", "lstdances"}, "Select the dances to be included in the overall trophy",
     {"Label4", "Included Dances", "lstincdances"}, {"cmdadd2", "Add Dance >", "Add a dance"},
     {"cmddel2", "< Remove Dance", "remove a dance"}, "cmdreset2", "cmdprev", {"cmdnext2", "Next", "Save changes"},
     true, "Do you wish remove all selected dances from this trophy?", "Load trophy dances", "Reset trophy dances",
     trophyDances, storeDances, resetTrophyDances},
    {"frmcustom", {"Label6", "Available Custom Values", "lstcustom"},
     "Select the custom values to be included in the overall trophy",
     {"Label5", "Included Custom Values", "lstinccustom"}, {"cmdadd3", "Add Value >", "Add a custom value"},
     {"cmddel3", "< Remove Value ", "Remove a custom value"}, "cmdreset3", "cmdprev3",
     {"cmdnext3", "Finish", "Save changes"}, false, "Do you wish remove all selected custom values from this trophy?",
     "Load trophy custom values", "Reset trophy custom values", trophyValues, saveTrophyValues, resetTrophyValues},
};

// A list page's rules.
const PageRules &rulesOf(Page page) { return kListPages[size_t(page) - 1]; }

// Each entry's key rides on its item as Qt::UserRole data, so the visible text and the stored key
// stay paired through moves.
void fill(QListWidget *list, const EntryList &entries) {
    list->clear();
    for (const ListEntry &e : entries) {
        auto *item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.key);
    }
}

// The inverse of fill: reads a list back into entries in row order, taking the key from
// Qt::UserRole and the text as shown.
EntryList entriesOf(const QListWidget *list) {
    EntryList out;
    for (int k = 0; k < list->count(); ++k)
        out.push_back({list->item(k)->data(Qt::UserRole).toString(), list->item(k)->text()});
    return out;
}

// Only the keys, in row order, are what savePage stores.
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
    // move reads isSelected, so the first item is marked selected as well as made current.
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
}

} // namespace

// All pages are built up front; the database is opened later, in onLoad.
TrophyWizardWindow::TrophyWizardWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmwizardtrophies"));
    setWindowTitle(QStringLiteral("Trophies Wizard"));
    buildControls();
}

// Builds one list page from its rules: a hidden group box at the same place as every other page,
// two lists and five buttons. Each button calls its handler with this page.
void TrophyWizardWindow::buildListPage(Page page) {
    using tr::ui::textButton;
    const PageRules &r = rulesOf(page);
    PageControls &c = pageControls(page);
    c.box = new QGroupBox(this);
    c.box->setObjectName(QLatin1String(r.frame));
    c.box->setGeometry(12, 84, 596, 384);
    tr::ui::label(c.box, r.available.label, QLatin1String(r.available.caption), QRect(16, 20, 210, 20));
    tr::ui::label(c.box, r.included.label, QLatin1String(r.included.caption), QRect(366, 20, 214, 20));
    c.available = tr::ui::placed<QListWidget>(c.box, r.available.name, QLatin1String(r.availableTip),
                                              QRect(16, 42, 210, 282));
    c.included = tr::ui::placed<QListWidget>(c.box, r.included.name, QString(), QRect(366, 42, 214, 282));
    // Extended selection lets several entries move at once, since move takes every selected row.
    for (QListWidget *l : {c.available, c.included})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    c.box->setVisible(false);

    const auto button = [&](const PageRules::Button &b, const QRect &at) {
        return textButton(c.box, b.name, QLatin1String(b.caption), QLatin1String(b.tip), at);
    };
    auto *add = button(r.add, QRect(236, 80, 120, 30));
    auto *remove = button(r.remove, QRect(236, 120, 120, 30));
    auto *reset = textButton(c.box, r.reset, QStringLiteral("< Reset >"), QStringLiteral("Reset all selections"),
                             QRect(236, 170, 120, 30));
    auto *previous = textButton(c.box, r.previous, QStringLiteral("Previous"), QStringLiteral("Previous page"),
                                QRect(370, 336, 100, 30));
    auto *next = button(r.next, QRect(480, 336, 100, 30));
    if (r.nextWaitsForEntry) {
        next->setEnabled(false);
        c.next = next;
    }
    // Each click's operation name is "Trophy wizard " plus the caption with any & removed, e.g.
    // "Trophy wizard Add Group >".
    const auto wire = [this, page](QPushButton *b, void (TrophyWizardWindow::*handler)(Page)) {
        onClick(b, QStringLiteral("Trophy wizard ") + b->text().remove(QLatin1Char('&')),
                [this, handler, page] { (this->*handler)(page); });
    };
    wire(add, &TrophyWizardWindow::addClicked);
    wire(remove, &TrophyWizardWindow::removeClicked);
    wire(reset, &TrophyWizardWindow::resetClicked);
    wire(previous, &TrophyWizardWindow::previousClicked);
    wire(next, &TrophyWizardWindow::nextClicked);
}

// Builds the heading, the trophies page and the three list pages once. Only the trophies page's
// controls are wired here; the list pages wire their own.
void TrophyWizardWindow::buildControls() {
    using tr::ui::textButton;
    headingLabel_ = tr::ui::label(this, "LblMain", QStringLiteral("Overall Trophies"), QRect(16, 8, 420, 28));
    QFont big = headingLabel_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    headingLabel_->setFont(big);
    infoLabel_ = tr::ui::label(this, "LblInfo",
                               QStringLiteral("Select the overall trophy or click Create New to create one."),
                               QRect(16, 40, 420, 36));
    infoLabel_->setWordWrap(true);
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(448, 4, 160, 74);
    tr::ui::label(frame1, "Picture1", QString(), QRect(6, 6, 148, 62));

    // Trophies page.
    auto *trophies = new QGroupBox(this);
    trophies->setObjectName(QStringLiteral("frmnew"));
    trophies->setGeometry(12, 84, 596, 384);
    // The trophies page has no lists, so only its box is recorded, for showPage. It is left
    // visible, so the wizard opens on it.
    pageControls(Page::Trophies).box = trophies;
    tr::ui::label(trophies, "Label7", QStringLiteral("Select Trophy"), QRect(16, 30, 150, 24));
    trophyList_ = tr::ui::placed<QComboBox>(trophies, "lstselect", QStringLiteral("Select trophy"),
                                            QRect(170, 30, 400, 24));
    tr::ui::label(trophies, "lblname", QStringLiteral("Name"), QRect(16, 70, 150, 24));
    nameEdit_ = tr::ui::placed<QLineEdit>(trophies, "TxtName", QStringLiteral("Enter Trophy Name"),
                                          QRect(170, 70, 400, 24));
    // The name field, Delete and Next stay disabled until a trophy is chosen or Create New is
    // clicked.
    nameEdit_->setEnabled(false);
    auto *create = textButton(trophies, "cmdcreate", QStringLiteral("Create New"), QStringLiteral("CReate new trophy"),
                              QRect(170, 114, 110, 30));
    deleteButton_ = textButton(trophies, "cmddelete0", QStringLiteral("Delete"), QStringLiteral("Delete Trophy"),
                               QRect(290, 114, 110, 30));
    deleteButton_->setEnabled(false);
    openButton_ = textButton(trophies, "cmdnext0", QStringLiteral("Next"),
                             QStringLiteral("Save changes and select age groups"), QRect(480, 336, 100, 30));
    openButton_->setEnabled(false);

    for (Page page : {Page::Groups, Page::Dances, Page::Values})
        buildListPage(page);

    setFixedSize(620, 480);

    // activated fires only on a user's choice, so fillTrophyList's own index changes do not reach
    // trophyChosen.
    on(trophyList_, &QComboBox::activated, QStringLiteral("Choose trophy"), [this] { trophyChosen(); });
    onClick(create, QStringLiteral("Create trophy"), [this] { createClicked(); });
    onClick(deleteButton_, QStringLiteral("Delete trophy"), [this] { deleteClicked(); });
    // The trophies page's Next goes through nextClicked like the other pages, and there it opens
    // the trophy instead of saving a page.
    onClick(openButton_, QStringLiteral("Open trophies"), [this] { nextClicked(Page::Trophies); });
}

void TrophyWizardWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Trophies Wizard"));
    // The window is centred before the database is opened, so it is placed even when opening
    // fails.
    centre();
    if (!openDatabase())
        return;
    fillTrophyList();
}

// trophyIds_ follows the combo's row order, so row k's id is trophyIds_[k].
void TrophyWizardWindow::fillTrophyList() {
    const QSignalBlocker block(trophyList_);
    trophyList_->clear();
    trophyIds_.clear();
    attempt(QStringLiteral("Load trophies"), errorMessage(), [this] {
        for (const Trophy &t : loadTrophies(db(), competitionId())) {
            trophyIds_.push_back(t.id);
            trophyList_->addItem(t.name);
        }
    });
    // With no current index the user must pick again before the page's buttons come on.
    trophyList_->setCurrentIndex(-1);
}

void TrophyWizardWindow::trophyChosen() {
    const int k = trophyList_->currentIndex();
    // A row with an empty name is not taken as a choice.
    if (k < 0 || size_t(k) >= trophyIds_.size() || trophyList_->currentText().isEmpty())
        return;
    deleteButton_->setEnabled(true);
    openButton_->setEnabled(true);
    nameEdit_->setEnabled(true);
    nameEdit_->setText(trophyList_->currentText());
    // From here on, the list pages read and save this trophy's rows.
    trophyId_ = trophyIds_[size_t(k)];
}

// Starts a new trophy. The -1 tells openTrophy to create it from the typed name on Next, and the
// Delete button is left as it was.
void TrophyWizardWindow::createClicked() {
    nameEdit_->clear();
    nameEdit_->setEnabled(true);
    openButton_->setEnabled(true);
    nameEdit_->setFocus();
    trophyId_ = -1;
}

void TrophyWizardWindow::deleteClicked() {
    if (!gui::askYesNo(QStringLiteral("Do you wish to delete this trophy?"), QLatin1String(kDeletion), this))
        return;
    // A new trophy not stored yet has nothing to delete.
    if (trophyId_ != -1 &&
        !attempt(QStringLiteral("Delete trophy"), errorMessage(), [this] { deleteTrophy(db(), trophyId_); }))
        return;
    // Whether or not anything was stored, the page returns to its unchosen state and the trophies
    // are reread.
    nameEdit_->clear();
    deleteButton_->setEnabled(false);
    openButton_->setEnabled(false);
    nameEdit_->setEnabled(false);
    fillTrophyList();
}

// Runs on the trophies page's Next. An empty name is refused with a message, and a trophyId_ of -1
// creates the trophy. Then all three list pages are cleared so none shows an earlier trophy's
// entries. False keeps the wizard on this page.
bool TrophyWizardWindow::openTrophy() {
    const QString name = nameEdit_->text();
    if (name.isEmpty()) {
        gui::message(QLatin1String(kTrophyNameRequired), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        nameEdit_->setFocus();
        return false;
    }
    if (trophyId_ == -1) {
        // A name edited for an existing trophy is not stored: only new ones are.
        if (!attempt(QStringLiteral("Create trophy"), errorMessage(),
                     [&] { trophyId_ = createTrophy(db(), competitionId(), name); }))
            return false;
        // The new trophy is reread into the combo and chosen there, which enables Delete and sets
        // trophyId_ again from its row.
        fillTrophyList();
        // Example: a new id of 12 found at row 3 makes row 3 current. If the id is not found, no
        // row is chosen but trophyId_ keeps the new id.
        for (size_t k = 0; k < trophyIds_.size(); ++k)
            if (trophyIds_[k] == trophyId_) {
                trophyList_->setCurrentIndex(int(k));
                trophyChosen();
                break;
            }
    }
    for (Page page : {Page::Groups, Page::Dances, Page::Values}) {
        pageControls(page).available->clear();
        pageControls(page).included->clear();
    }
    return true;
}

// Exactly one page box is visible at a time. kTitles is indexed by Page from 0, so Trophies takes
// its first entry.
void TrophyWizardWindow::showPage(Page page) {
    for (Page p : {Page::Trophies, Page::Groups, Page::Dances, Page::Values})
        pageControls(p).box->setVisible(p == page);
    headingLabel_->setText(QLatin1String(kTitles[size_t(page)].heading));
    infoLabel_->setText(QLatin1String(kTitles[size_t(page)].info));
}

// Rereads both lists of a list page for trophyId_. Next is switched off first, so a failed read
// leaves it off.
void TrophyWizardWindow::loadPage(Page page) {
    const PageRules &r = rulesOf(page);
    const PageControls &c = pageControls(page);
    c.available->clear();
    c.included->clear();
    if (c.next)
        c.next->setEnabled(false);
    attempt(QLatin1String(r.loadOperation), errorMessage(), [&] {
        const PageLists lists = r.read(db(), competitionId(), trophyId_);
        fill(c.available, lists.available);
        fill(c.included, lists.included);
        // The read decides whether the available list's first row may be preselected; see
        // selectFirst.
        if (lists.firstAvailable)
            selectFirst(c.available);
        selectFirst(c.included);
        // Next only once the trophy has an entry: an earlier trophy's page
        // must not leave it on.
        if (c.next)
            c.next->setEnabled(!lists.included.empty());
    });
}

// Moves the selected rows of source to target through moveEntries, and redraws both lists only
// when something moved. Returns false only for an empty source; it returns true even when nothing
// was selected.
bool TrophyWizardWindow::move(QListWidget *source, QListWidget *target) {
    if (source->count() == 0)
        return false; // nothing at all happens, Next included
    std::vector<int> selected;
    for (int k = 0; k < source->count(); ++k)
        if (source->item(k)->isSelected())
            selected.push_back(k);
    EntryList from = entriesOf(source), to = entriesOf(target);
    // moveEntries changes from and to in place and returns the number moved. A result of 0 leaves
    // both widgets untouched, selections included.
    if (moveEntries(from, selected, to) > 0) {
        fill(source, from);
        fill(target, to);
    }
    return true;
}

void TrophyWizardWindow::addClicked(Page page) {
    const PageControls &c = pageControls(page);
    // Next is enabled whenever the available list was not empty.
    if (move(c.available, c.included) && c.next)
        c.next->setEnabled(true);
}

void TrophyWizardWindow::removeClicked(Page page) {
    const PageControls &c = pageControls(page);
    // After a Remove, Next stays on only while the included list still holds an entry. For
    // example, removing the only entry turns it off.
    if (move(c.included, c.available) && c.next)
        c.next->setEnabled(c.included->count() > 0);
}

// Stores the included keys, in row order, for trophyId_ with the page's store. It returns false
// when the store fails, which keeps the page shown.
bool TrophyWizardWindow::savePage(Page page) {
    return attempt(QStringLiteral("Save trophy page"), errorMessage(),
                   [&] { rulesOf(page).store(db(), trophyId_, keysOf(pageControls(page).included)); });
}

// The trophies page opens the trophy and any other page saves itself; on failure the wizard stays
// put. Finish on Values returns to the trophies page after the saved message. Otherwise the next
// page in Page order is shown and then loaded, e.g. Groups (1) goes to Dances (2).
void TrophyWizardWindow::nextClicked(Page page) {
    if (!(page == Page::Trophies ? openTrophy() : savePage(page)))
        return;
    if (page == Page::Values) {
        showChangesSaved();
        showPage(Page::Trophies);
        return;
    }
    const Page next = Page(int(page) + 1);
    showPage(next);
    loadPage(next);
}

// Saves before leaving, like Next. The trophies page has no lists to load, so going back to it
// only shows it.
void TrophyWizardWindow::previousClicked(Page page) {
    if (!savePage(page))
        return;
    const Page previous = Page(int(page) - 1);
    showPage(previous);
    if (previous != Page::Trophies)
        loadPage(previous);
}

void TrophyWizardWindow::showChangesSaved() {
    tr::ui::tellChangesSaved();
}

// Asks first. On yes, clears both lists, runs the page's reset for trophyId_ and rereads the page.
// If the reset fails, the lists stay empty until the page is loaded again.
void TrophyWizardWindow::resetClicked(Page page) {
    const PageRules &r = rulesOf(page);
    if (!gui::askYesNo(QLatin1String(r.resetQuestion), QLatin1String(kDeletion), this))
        return;
    const PageControls &c = pageControls(page);
    c.available->clear();
    c.included->clear();
    if (!attempt(QLatin1String(r.resetOperation), errorMessage(), [&] { r.resetRows(db(), trophyId_); }))
        return;
    loadPage(page);
    // Next ends disabled after a reset, whatever the reload set it to.
    if (c.next)
        c.next->setEnabled(false);
}

} // namespace tr::publishing
