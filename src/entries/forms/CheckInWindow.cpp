#include "entries/forms/CheckInWindow.h"

#include "platform/gui/MessageBox.h"

#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>


namespace tr::entries {

namespace {

QPixmap statusLight(const QColor &colour) {
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(160), 2));
    g.setBrush(colour);
    g.drawEllipse(QRectF(2, 2, 24, 24));
    return p;
}

QLabel *label(const QString &text, QWidget *parent, const QRect &at) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

QLineEdit *textBox(const char *name, QWidget *parent, const QRect &at) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    return e;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent, const QRect &at) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

// Every failure at the desk is told in the one message.
tr::ui::ChildWindow::FailureMessage checkInFailure() {
    return {checkInErrorMessage(), QString(), tr::gui::Icon::None};
}

} // namespace

CheckInWindow::CheckInWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmRegistration"));
    setWindowTitle(QStringLiteral("Registration"));
    // The desk keeps its designed layout; Escape reaches it only when the
    // window itself holds the focus, so it must be able to take it.
    setEscapeFromControls(false);
    setFocusPolicy(Qt::ClickFocus);
    resize(640, 520);

    auto *heading = label(QStringLiteral("Competitor Registrations"), this, QRect(12, 8, 616, 30));
    heading->setObjectName(QStringLiteral("lbl_heading"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);

    // Search area.
    label(QStringLiteral("Number"), this, QRect(12, 52, 76, 22));
    searchNumberEdit_ = textBox("search_num", this, QRect(90, 50, 200, 24));
    label(QStringLiteral("Firstname"), this, QRect(12, 82, 76, 22));
    searchFirstnameEdit_ = textBox("search_firstname", this, QRect(90, 80, 200, 24));
    label(QStringLiteral("Lastname"), this, QRect(12, 112, 76, 22));
    searchLastnameEdit_ = textBox("search_lastname", this, QRect(90, 110, 200, 24));
    searchButton_ = button("cmd_search", QStringLiteral("Search"), this, QRect(12, 146, 88, 28));
    cancelButton_ = button("cmd_cancel", QStringLiteral("Cancel"), this, QRect(106, 146, 88, 28));
    registerAllButton_ = button("cmd_reg_all", QStringLiteral("Register All"), this, QRect(200, 146, 90, 28));
    registerAllButton_->setToolTip(QStringLiteral("Register all dancers with judges points"));
    hitsLabel_ = label(QStringLiteral("Search Results"), this, QRect(12, 186, 278, 20));
    hitsLabel_->setObjectName(QStringLiteral("lbl_search"));
    hitList_ = new QListWidget(this);
    hitList_->setObjectName(QStringLiteral("lst_results"));
    hitList_->setGeometry(12, 208, 278, 300);

    // Detail frame.
    detailFrame_ = new QGroupBox(this);
    detailFrame_->setObjectName(QStringLiteral("frm_reg"));
    detailFrame_->setGeometry(304, 44, 324, 464);
    const struct {
        const char *name;
        const char *caption;
        QLineEdit **box;
    } details[] = {{"update_num", "Number", &numberEdit_},
                   {"update_firstname", "Firstname", &firstnameEdit_},
                   {"update_lastname", "Lastname", &lastnameEdit_},
                   {"update_address1", "Address1", &address1Edit_},
                   {"update_address2", "Address2", &address2Edit_},
                   {"update_town", "Town", &townEdit_},
                   {"update_age", "Age", &ageEdit_},
                   {"update_teacher", "Teacher", &teacherEdit_},
                   {"update_notes", "Notes", &notesEdit_}};
    int y = 20;
    for (const auto &d : details) {
        label(QString::fromLatin1(d.caption), detailFrame_, QRect(12, y + 2, 76, 22));
        *d.box = textBox(d.name, detailFrame_, QRect(90, y, 220, 24));
        y += 30;
    }
    numberEdit_->setEnabled(false); // it only shows the number

    label(QStringLiteral("Reg. Status"), detailFrame_, QRect(12, 304, 76, 22));
    statusLabel_ = label(QString(), detailFrame_, QRect(90, 304, 150, 22));
    statusLabel_->setObjectName(QStringLiteral("lbl_no_card"));
    const struct {
        const char *name;
        QColor colour;
        QLabel **image;
    } images[] = {{"img_reg_yes", QColor(0, 170, 0), &registeredLight_},
                  {"img_amber", QColor(255, 176, 0), &noCardLight_},
                  {"img_reg_no", QColor(210, 0, 0), &unregisteredLight_}};
    for (const auto &i : images) {
        *i.image = new QLabel(detailFrame_);
        (*i.image)->setObjectName(QLatin1String(i.name));
        (*i.image)->setPixmap(statusLight(i.colour));
        (*i.image)->setGeometry(250, 300, 30, 30);
        (*i.image)->hide(); // no light until a dancer is shown
    }

    registerButton_ = button("cmd_register", QStringLiteral("Register"), detailFrame_, QRect(12, 350, 145, 30));
    noCardButton_ = button("cmd_no_card", QStringLiteral("No &Card Shown"), detailFrame_, QRect(165, 350, 145, 30));
    unregisterButton_ = button("cmd_unreg", QStringLiteral("&Unregister"), detailFrame_, QRect(12, 388, 145, 30));
    saveButton_ = button("cmd_save", QStringLiteral("Save Changes"), detailFrame_, QRect(165, 388, 145, 30));
    // From the number box, the keys staying there for the next number.
    keyOfCaption(noCardButton_);
    keyOfCaption(unregisterButton_);

    confirmationLine_ = label(QString(), this, QRect(316, 56, 300, 60));
    confirmationLine_->setObjectName(QStringLiteral("lbl_confirmation"));
    confirmationLine_->setWordWrap(true);
    confirmationLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = confirmationLine_->font();
    bold.setPointSize(bold.pointSize() + 2);
    bold.setBold(true);
    confirmationLine_->setFont(bold);
    confirmationLine_->hide();

    detailFrame_->hide();
    hitList_->hide();
    hitsLabel_->hide();
    setDefaultButton(searchButton_);

    onClick(searchButton_, QStringLiteral("Search check-in"), [this] { searchClicked(); });
    onClick(cancelButton_, QStringLiteral("Cancel check-in search"), [this] { cancelClicked(); });
    onClick(registerAllButton_, QStringLiteral("Register all competitors"), [this] { registerAllClicked(); });
    onClick(registerButton_, QStringLiteral("Register competitor"), [this] { registerClicked(); });
    onClick(noCardButton_, QStringLiteral("Register without card"), [this] { noCardClicked(); });
    onClick(unregisterButton_, QStringLiteral("Unregister competitor"), [this] { unregisterClicked(); });
    onClick(saveButton_, QStringLiteral("Save competitor"), [this] { saveClicked(); });
    // A selection by mouse or arrow keys chooses the hit; the focus alone does not.
    on(hitList_, &QListWidget::itemSelectionChanged, QStringLiteral("Choose search hit"), [this] {
        if (filling_)
            return;
        const auto selected = hitList_->selectedItems();
        if (!selected.isEmpty())
            hitChosen(hitList_->row(selected.first()));
    });
    // Any edit by the user counts, whether typed, deleted or pasted; filling
    // the boxes from the database does not.
    for (QLineEdit *box : {firstnameEdit_, lastnameEdit_, address1Edit_, address2Edit_, townEdit_, ageEdit_,
                           teacherEdit_, notesEdit_})
        on(box, &QLineEdit::textEdited, QStringLiteral("Edit competitor"), [this] { changed_ = true; });
    // An edit counts even when it puts back what was there; any change of
    // text, however made, redraws the default.
    for (QLineEdit *box : {searchNumberEdit_, searchFirstnameEdit_, searchLastnameEdit_}) {
        on(box, &QLineEdit::textEdited, QStringLiteral("Edit search"), [this] {
            foundBySearch_ = false;
            hitsFromBoxes_ = false;
        });
        on(box, &QLineEdit::textChanged, QStringLiteral("Edit search"), [this] { updateDefaultButton(); });
    }
}

void CheckInWindow::onLoad() {
    // The desk registers this competition's dancers, whatever is made current later.
    setWindowTitle(competitionName() + QStringLiteral(" - Registration"));
    centre();
    openDatabase();
    // A number typed as soon as the desk opens goes into the number box.
    searchNumberEdit_->setFocus();
}

void CheckInWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        ChildWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    // On a press, not its repeats: a held Enter shows the dancer its press
    // found and registers no one; the next press of its own registers.
    if (!keyActs(*event))
        return;
    QWidget *focus = focusWidget();
    if (auto *b = qobject_cast<QPushButton *>(focus); b && isAncestorOf(b)) {
        b->click();
        return;
    }
    // Wherever else the focus is, Enter presses the button drawn as the
    // default: Register while the search boxes still hold what found the
    // dancer shown ("Жан, Enter, Enter"), Search once a box has been edited,
    // so a dancer the user has not just looked at is never registered.
    updateDefaultButton();
    if (default_ && default_->isVisibleTo(this) && default_->isEnabled())
        default_->click();
}

QStringList CheckInWindow::searchTexts() const {
    return {searchNumberEdit_->text(), searchFirstnameEdit_->text(), searchLastnameEdit_->text()};
}

bool CheckInWindow::enterRegisters() const {
    return foundBySearch_ && searchTexts() == searchedTexts_ && detailFrame_->isVisibleTo(this) &&
           shownInOwnCompetition();
}

void CheckInWindow::updateDefaultButton() { setDefaultButton(enterRegisters() ? registerButton_ : searchButton_); }

void CheckInWindow::setDefaultButton(QPushButton *b) {
    for (QPushButton *other : {searchButton_, registerButton_})
        other->setDefault(other == b);
    default_ = b;
}

void CheckInWindow::showConfirmation(const QString &done) {
    // Said in the window, not in a box: the number typed next at the desk
    // goes into the number box, however soon it comes. A save and the
    // registration it came before are both told, each naming the dancer.
    const QString text = doneWithDancer(done, shownNumber_, shownForename_, shownSurname_);
    if (!confirmationLine_->isHidden())
        confirmationLine_->setText(confirmationLine_->text() + QLatin1Char('\n') + text);
    else
        confirmationLine_->setText(text);
    confirmationLine_->show();
}

void CheckInWindow::clearConfirmation() {
    confirmationLine_->hide();
    confirmationLine_->clear();
}

void CheckInWindow::showSearchResults() {
    hitList_->show();
    hitsLabel_->show();
}

void CheckInWindow::hideSearchResults() {
    hitList_->hide();
    hitsLabel_->hide();
}

void CheckInWindow::clearRegistrationForm() {
    detailFrame_->hide();
    searchNumberEdit_->clear();
    searchFirstnameEdit_->clear();
    searchLastnameEdit_->clear();
    filling_ = true;
    hitList_->clear();
    filling_ = false;
    hits_.clear();
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    hideSearchResults();
    searchNumberEdit_->setFocus();
    setDefaultButton(searchButton_);
}

void CheckInWindow::searchClicked() {
    const std::optional<SearchNumber> number = parseSearchNumber(searchNumberEdit_->text());
    if (!number) {
        tr::gui::message(QStringLiteral("You must enter a valid competitor number!"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        searchNumberEdit_->setFocus();
        return;
    }
    attempt(QStringLiteral("Search competitors"), checkInFailure(), [&] { runSearch(*number); });
}

void CheckInWindow::runSearch(const SearchNumber &number) {
    clearConfirmation();
    changed_ = false;
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    searchedTexts_ = searchTexts();
    filling_ = true;
    hitList_->clear();
    filling_ = false;
    hits_.clear();

    const int competitionId = this->competitionId();
    const CheckInSearch search{number, searchFirstnameEdit_->text(), searchLastnameEdit_->text()};
    const std::vector<CheckInHit> hits = searchCompetitors(db(), competitionId, search);
    if (hits.size() == 1) {
        foundBySearch_ = showCompetitor(competitionId, hits.front().number);
    } else if (hits.size() > 1) {
        showSearchResults();
        hitsCompetition_ = competitionId;
        hitsFromBoxes_ = true;
        filling_ = true;
        for (const CheckInHit &h : hits) {
            hits_.push_back(h.number);
            hitList_->addItem(h.entry);
        }
        filling_ = false;
    } else {
        tr::gui::message(noCompetitorFoundText(search), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        // The dancer shown before stays in view, but is not the one asked
        // for: Enter searches until that dancer is found again.
        searchNumberEdit_->setFocus();
        searchNumberEdit_->clear();
    }
    updateDefaultButton();
}

void CheckInWindow::hitChosen(int index) {
    if (index < 0 || index >= int(hits_.size()))
        return;
    foundBySearch_ = false;
    attempt(QStringLiteral("Show competitor"), checkInFailure(), [&] {
        // Chosen from what the boxes still ask for: found by them.
        foundBySearch_ =
            showCompetitor(hitsCompetition_, hits_[size_t(index)]) && hitsFromBoxes_ && searchTexts() == searchedTexts_;
    });
    updateDefaultButton();
}

bool CheckInWindow::showCompetitor(int competitionId, qint64 number) {
    const std::optional<CheckInDetails> d = loadCompetitor(db(), competitionId, number);
    if (!d) {
        // Gone since the search (deleted or renumbered elsewhere).
        tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return false;
    }
    numberEdit_->setText(QString::number(d->number));
    firstnameEdit_->setText(d->forename);
    lastnameEdit_->setText(d->surname);
    address1Edit_->setText(d->address1);
    address2Edit_->setText(d->address2);
    townEdit_->setText(d->town);
    ageEdit_->setText(d->age);
    teacherEdit_->setText(d->teacher);
    notesEdit_->setText(d->notes);
    showStatus(d->registration);
    shownCompetition_ = competitionId;
    shownNumber_ = d->number;
    shownForename_ = d->forename;
    shownSurname_ = d->surname;
    clearConfirmation();
    detailFrame_->show();
    return true;
}

void CheckInWindow::showStatus(Registration r) {
    statusLabel_->setText(registrationText(r));
    registeredLight_->setVisible(r == Registration::Complete);
    noCardLight_->setVisible(r == Registration::NoCard);
    unregisteredLight_->setVisible(r == Registration::Incomplete);
}

bool CheckInWindow::shownInOwnCompetition() const {
    // Only a dancer of this window's own competition is written: the same
    // number in another competition is another dancer.
    return shownCompetition_ != 0 && shownCompetition_ == competitionId();
}

void CheckInWindow::changeRegistration(Registration r, const QString &done) {
    clearConfirmation();
    if (changed_) {
        const tr::gui::Answer a = tr::gui::askSaveChanges(this);
        // A failed save has told the user and the registration still goes
        // ahead; a refused box stops it, so what was typed can be put right,
        // and so does Escape, which keeps the edits.
        if (a == tr::gui::Answer::Cancel || (a == tr::gui::Answer::Yes && saveDetails() == SaveOutcome::Refused))
            return;
    }
    bool written = false;
    if (!attempt(QStringLiteral("Register competitor"), checkInFailure(), [&] {
            written = shownInOwnCompetition() && setRegistration(db(), shownCompetition_, shownNumber_, r);
        }))
        return;
    if (!written) {
        tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return;
    }
    showConfirmation(done);
    clearRegistrationForm();
}

void CheckInWindow::registerClicked() {
    changeRegistration(Registration::Complete, QStringLiteral("Registration Complete!"));
}

void CheckInWindow::noCardClicked() {
    changeRegistration(Registration::NoCard, QStringLiteral("Registration Complete!"));
}

void CheckInWindow::unregisterClicked() {
    changeRegistration(Registration::Incomplete, QStringLiteral("Unregister Complete!"));
}

bool CheckInWindow::saveClicked() {
    clearConfirmation();
    return saveDetails() == SaveOutcome::Saved;
}

CheckInWindow::SaveOutcome CheckInWindow::saveDetails() {
    // A typing slip is the user's to put right, not a fault to report.
    if (!ageValue(ageEdit_->text())) {
        tr::gui::message(ageRefusal(), QStringLiteral("Invalid Data"), tr::gui::Icon::Exclamation,
                         tr::gui::Buttons::Ok, this);
        ageEdit_->setFocus();
        ageEdit_->selectAll();
        return SaveOutcome::Refused;
    }
    CheckInDetails d;
    d.number = shownNumber_;
    d.forename = firstnameEdit_->text();
    d.surname = lastnameEdit_->text();
    d.address1 = address1Edit_->text();
    d.address2 = address2Edit_->text();
    d.town = townEdit_->text();
    d.age = ageEdit_->text();
    d.teacher = teacherEdit_->text();
    d.notes = notesEdit_->text();
    bool saved = false;
    if (!attempt(QStringLiteral("Save competitor details"), checkInFailure(), [&] {
            saved = shownInOwnCompetition() && saveCompetitorDetails(db(), shownCompetition_, d) == DetailsSave::Saved;
        }))
        return SaveOutcome::Failed;
    if (!saved) {
        tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return SaveOutcome::Failed;
    }
    shownForename_ = d.forename;
    shownSurname_ = d.surname;
    showConfirmation(QStringLiteral("Save Complete!"));
    clearRegistrationForm();
    return SaveOutcome::Saved;
}

void CheckInWindow::registerAllClicked() {
    const tr::gui::Answer a = tr::gui::message(
        QStringLiteral("This will register all dancers who have judges points. Do you want to proceed? "),
        QStringLiteral("Registration Confirmation"), tr::gui::Icon::None, tr::gui::Buttons::YesNo, this);
    if (a != tr::gui::Answer::Yes)
        return;
    attempt(QStringLiteral("Register all with marks"), checkInFailure(),
            [&] { registerAllWithMarks(db(), competitionId()); });
}

void CheckInWindow::cancelClicked() {
    clearConfirmation();
    searchNumberEdit_->clear();
    searchFirstnameEdit_->clear();
    searchLastnameEdit_->clear();
    hideSearchResults();
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    updateDefaultButton();
}

} // namespace tr::entries
