#include "entries/forms/CheckInWindow.h"

#include "ui/forms/WindowServices.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <exception>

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
    search_num = textBox("search_num", this, QRect(90, 50, 200, 24));
    label(QStringLiteral("Firstname"), this, QRect(12, 82, 76, 22));
    search_firstname = textBox("search_firstname", this, QRect(90, 80, 200, 24));
    label(QStringLiteral("Lastname"), this, QRect(12, 112, 76, 22));
    search_lastname = textBox("search_lastname", this, QRect(90, 110, 200, 24));
    cmd_search = button("cmd_search", QStringLiteral("Search"), this, QRect(12, 146, 88, 28));
    cmd_cancel = button("cmd_cancel", QStringLiteral("Cancel"), this, QRect(106, 146, 88, 28));
    cmd_reg_all = button("cmd_reg_all", QStringLiteral("Register All"), this, QRect(200, 146, 90, 28));
    cmd_reg_all->setToolTip(QStringLiteral("Register all dancers with judges points"));
    lbl_search = label(QStringLiteral("Search Results"), this, QRect(12, 186, 278, 20));
    lbl_search->setObjectName(QStringLiteral("lbl_search"));
    lst_results = new QListWidget(this);
    lst_results->setObjectName(QStringLiteral("lst_results"));
    lst_results->setGeometry(12, 208, 278, 300);

    // Detail frame.
    frm_reg = new QGroupBox(this);
    frm_reg->setObjectName(QStringLiteral("frm_reg"));
    frm_reg->setGeometry(304, 44, 324, 464);
    const struct {
        const char *name;
        const char *caption;
        QLineEdit **box;
    } details[] = {{"update_num", "Number", &update_num},
                   {"update_firstname", "Firstname", &update_firstname},
                   {"update_lastname", "Lastname", &update_lastname},
                   {"update_address1", "Address1", &update_address1},
                   {"update_address2", "Address2", &update_address2},
                   {"update_town", "Town", &update_town},
                   {"update_age", "Age", &update_age},
                   {"update_teacher", "Teacher", &update_teacher},
                   {"update_notes", "Notes", &update_notes}};
    int y = 20;
    for (const auto &d : details) {
        label(QString::fromLatin1(d.caption), frm_reg, QRect(12, y + 2, 76, 22));
        *d.box = textBox(d.name, frm_reg, QRect(90, y, 220, 24));
        y += 30;
    }
    update_num->setEnabled(false); // it only shows the number

    label(QStringLiteral("Reg. Status"), frm_reg, QRect(12, 304, 76, 22));
    lbl_no_card = label(QString(), frm_reg, QRect(90, 304, 150, 22));
    lbl_no_card->setObjectName(QStringLiteral("lbl_no_card"));
    const struct {
        const char *name;
        QColor colour;
        QLabel **image;
    } images[] = {{"img_reg_yes", QColor(0, 170, 0), &img_reg_yes},
                  {"img_amber", QColor(255, 176, 0), &img_amber},
                  {"img_reg_no", QColor(210, 0, 0), &img_reg_no}};
    for (const auto &i : images) {
        *i.image = new QLabel(frm_reg);
        (*i.image)->setObjectName(QLatin1String(i.name));
        (*i.image)->setPixmap(statusLight(i.colour));
        (*i.image)->setGeometry(250, 300, 30, 30);
        (*i.image)->hide(); // no light until a dancer is shown
    }

    cmd_register = button("cmd_register", QStringLiteral("Register"), frm_reg, QRect(12, 350, 145, 30));
    cmd_no_card = button("cmd_no_card", QStringLiteral("No Card Shown"), frm_reg, QRect(165, 350, 145, 30));
    cmd_unreg = button("cmd_unreg", QStringLiteral("Unregister"), frm_reg, QRect(12, 388, 145, 30));
    cmd_save = button("cmd_save", QStringLiteral("Save Changes"), frm_reg, QRect(165, 388, 145, 30));

    frm_reg->hide();
    lst_results->hide();
    lbl_search->hide();
    Set_Default_Button(cmd_search);

    connect(cmd_search, &QPushButton::clicked, this, [this] { cmd_search_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    connect(cmd_reg_all, &QPushButton::clicked, this, [this] { cmd_reg_all_Click(); });
    connect(cmd_register, &QPushButton::clicked, this, [this] { cmd_register_Click(); });
    connect(cmd_no_card, &QPushButton::clicked, this, [this] { cmd_no_card_Click(); });
    connect(cmd_unreg, &QPushButton::clicked, this, [this] { cmd_unreg_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    // A selection by mouse or arrow keys chooses the hit; the focus alone does not.
    connect(lst_results, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        const auto selected = lst_results->selectedItems();
        if (!selected.isEmpty())
            lst_results_Click(lst_results->row(selected.first()));
    });
    // Any edit by the user counts, whether typed, deleted or pasted; filling
    // the boxes from the database does not.
    for (QLineEdit *box : {update_firstname, update_lastname, update_address1, update_address2, update_town, update_age,
                           update_teacher, update_notes})
        connect(box, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // An edit counts even when it puts back what was there; any change of
    // text, however made, redraws the default.
    for (QLineEdit *box : {search_num, search_firstname, search_lastname}) {
        connect(box, &QLineEdit::textEdited, this, [this] {
            foundBySearch_ = false;
            hitsFromBoxes_ = false;
        });
        connect(box, &QLineEdit::textChanged, this, [this] { Update_Default_Button(); });
    }
}

void CheckInWindow::onLoad() {
    centre();
    openDatabase();
    // A number typed as soon as the desk opens goes into the number box.
    search_num->setFocus();
}

void CheckInWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        ChildWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    QWidget *focus = focusWidget();
    if (auto *b = qobject_cast<QPushButton *>(focus); b && isAncestorOf(b)) {
        b->click();
        return;
    }
    // Wherever else the focus is, Enter presses the button drawn as the
    // default: Register while the search boxes still hold what found the
    // dancer shown ("Жан, Enter, Enter"), Search once a box has been edited,
    // so a dancer the user has not just looked at is never registered.
    Update_Default_Button();
    if (default_ && default_->isVisibleTo(this) && default_->isEnabled())
        default_->click();
}

QStringList CheckInWindow::searchTexts() const {
    return {search_num->text(), search_firstname->text(), search_lastname->text()};
}

bool CheckInWindow::Enter_Registers() const {
    return foundBySearch_ && searchTexts() == searchedTexts_ && frm_reg->isVisibleTo(this) &&
           Shown_In_Current_Competition();
}

void CheckInWindow::Update_Default_Button() { Set_Default_Button(Enter_Registers() ? cmd_register : cmd_search); }

void CheckInWindow::Set_Default_Button(QPushButton *b) {
    for (QPushButton *other : {cmd_search, cmd_register})
        other->setDefault(other == b);
    default_ = b;
}

void CheckInWindow::Show_Confirmation(const QString &text) {
    tr::ui::showConfirmation(text, tr::ui::kCheckInConfirmationMs, this);
}

void CheckInWindow::Show_Search_Results() {
    lst_results->show();
    lbl_search->show();
}

void CheckInWindow::Hide_Search_Results() {
    lst_results->hide();
    lbl_search->hide();
}

void CheckInWindow::Clear_Registration_Form() {
    frm_reg->hide();
    search_num->clear();
    search_firstname->clear();
    search_lastname->clear();
    filling_ = true;
    lst_results->clear();
    filling_ = false;
    hits_.clear();
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    Hide_Search_Results();
    search_num->setFocus();
    Set_Default_Button(cmd_search);
}

void CheckInWindow::cmd_search_Click() {
    const std::optional<SearchNumber> number = parseSearchNumber(search_num->text());
    if (!number) {
        tr::gui::message(QStringLiteral("You must enter a valid competitor number!"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        search_num->setFocus();
        return;
    }
    try {
        Search_Competitors(*number);
    } catch (const std::exception &e) {
        tr::gui::reportFailure(this, where("Search competitors"), e, checkInErrorMessage());
    }
}

void CheckInWindow::Search_Competitors(const SearchNumber &number) {
    changed_ = false;
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    searchedTexts_ = searchTexts();
    filling_ = true;
    lst_results->clear();
    filling_ = false;
    hits_.clear();

    const int competitionId = this->competitionId();
    const std::vector<CheckInHit> hits =
        searchCompetitors(db(), competitionId, CheckInSearch{number, search_firstname->text(), search_lastname->text()});
    if (hits.size() == 1) {
        foundBySearch_ = Show_Competitor(competitionId, hits.front().number);
    } else if (hits.size() > 1) {
        Show_Search_Results();
        hitsCompetition_ = competitionId;
        hitsFromBoxes_ = true;
        filling_ = true;
        for (const CheckInHit &h : hits) {
            hits_.push_back(h.number);
            lst_results->addItem(h.entry);
        }
        filling_ = false;
    } else {
        tr::gui::message(QStringLiteral("No competitors found!"), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok,
                         this);
        // The dancer shown before stays in view, but is not the one asked
        // for: Enter searches until that dancer is found again.
        search_num->setFocus();
        search_num->clear();
    }
    Update_Default_Button();
}

void CheckInWindow::lst_results_Click(int index) {
    if (index < 0 || index >= int(hits_.size()))
        return;
    foundBySearch_ = false;
    try {
        // Chosen from what the boxes still ask for: found by them.
        foundBySearch_ =
            Show_Competitor(hitsCompetition_, hits_[size_t(index)]) && hitsFromBoxes_ && searchTexts() == searchedTexts_;
    } catch (const std::exception &e) {
        tr::gui::reportFailure(this, where("Show competitor"), e, checkInErrorMessage());
    }
    Update_Default_Button();
}

bool CheckInWindow::Show_Competitor(int competitionId, qint64 number) {
    const std::optional<CheckInDetails> d = loadCompetitor(db(), competitionId, number);
    if (!d) {
        // Gone since the search (deleted or renumbered elsewhere).
        tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return false;
    }
    update_num->setText(QString::number(d->number));
    update_firstname->setText(d->forename);
    update_lastname->setText(d->surname);
    update_address1->setText(d->address1);
    update_address2->setText(d->address2);
    update_town->setText(d->town);
    update_age->setText(d->age);
    update_teacher->setText(d->teacher);
    update_notes->setText(d->notes);
    Set_Status(d->registration);
    shownCompetition_ = competitionId;
    shownNumber_ = d->number;
    frm_reg->show();
    return true;
}

void CheckInWindow::Set_Status(Registration r) {
    lbl_no_card->setText(registrationText(r));
    img_reg_yes->setVisible(r == Registration::Complete);
    img_amber->setVisible(r == Registration::NoCard);
    img_reg_no->setVisible(r == Registration::Incomplete);
}

bool CheckInWindow::Shown_In_Current_Competition() const {
    // Only a dancer of this window's own competition is written: the same
    // number in another competition is another dancer.
    return shownCompetition_ != 0 && shownCompetition_ == competitionId();
}

void CheckInWindow::Set_Registration(Registration r, const QString &done) {
    if (changed_) {
        const tr::gui::Answer a = tr::gui::message(QStringLiteral("Do you want to save your changes? "),
                                                   QStringLiteral("Save Changes Confirmation"), tr::gui::Icon::None,
                                                   tr::gui::Buttons::YesNo, this);
        // A failed save has told the user and the registration still goes
        // ahead; a refused box stops it, so what was typed can be put right.
        if (a == tr::gui::Answer::Yes && Save_Details() == SaveOutcome::Refused)
            return;
    }
    try {
        if (!Shown_In_Current_Competition() || !setRegistration(db(), shownCompetition_, shownNumber_, r)) {
            tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
            return;
        }
    } catch (const std::exception &e) {
        tr::gui::reportFailure(this, where("Register competitor"), e, checkInErrorMessage());
        return;
    }
    Show_Confirmation(done);
    Clear_Registration_Form();
}

void CheckInWindow::cmd_register_Click() {
    Set_Registration(Registration::Complete, QStringLiteral("Registration Complete!"));
}

void CheckInWindow::cmd_no_card_Click() {
    Set_Registration(Registration::NoCard, QStringLiteral("Registration Complete!"));
}

void CheckInWindow::cmd_unreg_Click() {
    Set_Registration(Registration::Incomplete, QStringLiteral("Unregister Complete!"));
}

bool CheckInWindow::cmd_save_Click() { return Save_Details() == SaveOutcome::Saved; }

CheckInWindow::SaveOutcome CheckInWindow::Save_Details() {
    // A typing slip is the user's to put right, not a fault to report.
    if (!ageValue(update_age->text())) {
        tr::gui::message(ageRefusal(), QStringLiteral("Invalid Data"), tr::gui::Icon::Exclamation,
                         tr::gui::Buttons::Ok, this);
        update_age->setFocus();
        update_age->selectAll();
        return SaveOutcome::Refused;
    }
    try {
        CheckInDetails d;
        d.number = shownNumber_;
        d.forename = update_firstname->text();
        d.surname = update_lastname->text();
        d.address1 = update_address1->text();
        d.address2 = update_address2->text();
        d.town = update_town->text();
        d.age = update_age->text();
        d.teacher = update_teacher->text();
        d.notes = update_notes->text();
        if (!Shown_In_Current_Competition() ||
            saveCompetitorDetails(db(), shownCompetition_, d) != DetailsSave::Saved) {
            tr::gui::message(checkInErrorMessage(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
            return SaveOutcome::Failed;
        }
    } catch (const std::exception &e) {
        tr::gui::reportFailure(this, where("Save competitor details"), e, checkInErrorMessage());
        return SaveOutcome::Failed;
    }
    Show_Confirmation(QStringLiteral("Save Complete!"));
    Clear_Registration_Form();
    return SaveOutcome::Saved;
}

void CheckInWindow::cmd_reg_all_Click() {
    const tr::gui::Answer a = tr::gui::message(
        QStringLiteral("This will register all dancers who have judges points. Do you want to proceed? "),
        QStringLiteral("Registration Confirmation"), tr::gui::Icon::None, tr::gui::Buttons::YesNo, this);
    if (a != tr::gui::Answer::Yes)
        return;
    try {
        registerAllWithMarks(db(), competitionId());
    } catch (const std::exception &e) {
        tr::gui::reportFailure(this, where("Register all with marks"), e, checkInErrorMessage());
    }
}

void CheckInWindow::cmd_cancel_Click() {
    search_num->clear();
    search_firstname->clear();
    search_lastname->clear();
    Hide_Search_Results();
    foundBySearch_ = false;
    hitsFromBoxes_ = false;
    Update_Default_Button();
}

} // namespace tr::entries
