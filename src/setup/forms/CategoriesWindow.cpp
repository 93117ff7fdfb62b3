#include "setup/forms/CategoriesWindow.h"

#include "ui/forms/Controls.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "setup/Categories.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

namespace tr::setup {

namespace {

constexpr int kDanceIdRole = Qt::UserRole;

QString moveErrorText() {
    return QStringLiteral("An error occurred. Please report error to ") + QLatin1String(kSupportEmail);
}

using tr::ui::frame;
using tr::ui::pictureButton;


QListWidgetItem *danceItem(const CategoryDance &d) {
    auto *item = new QListWidgetItem(d.dance);
    item->setData(kDanceIdRole, d.danceId);
    return item;
}

} // namespace

CategoriesWindow::CategoriesWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmCategories"));
    buildControls();

    tr::ui::ScaleRules rules;
    rules.commandButtons = tr::ui::KeepSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    rules.textBoxes = tr::ui::KeepNothing;
    setScaleRules(rules);

    connect(LstSections, &QComboBox::currentIndexChanged, this, [this](int) { LstSections_Click(); });
    connect(allDances, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) { List1_DblClick(); });
    connect(chosenDances, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) { List2_DblClick(); });
    connect(cmd_up, &QPushButton::clicked, this, [this] { cmd_up_Click(); });
    connect(cmd_down, &QPushButton::clicked, this, [this] { cmd_down_Click(); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    // CmdSave is the default button: Enter saves while the panel is shown,
    // unless another button has the focus, which Enter then presses.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()); b && isAncestorOf(b)) {
                b->click();
                return;
            }
            if (FrmEdit->isVisible())
                saveClicked();
        });
    }
    for (QLineEdit *box : {TxtID, TxtSection})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (FrmEdit->isVisible())
                saveClicked();
        });
}

void CategoriesWindow::buildControls() {
    // Twips at 15 to the pixel: 9030 x 8565.
    resize(602, 571);

    Frame1_ = frame(this, "Frame1", QStringLiteral("Dance Categories"));
    Frame1_->setGeometry(10, 8, 380, 62);
    LstSections = tr::ui::placed<QComboBox>(Frame1_, "LstSections", QStringLiteral("Select Category"), QRect(10, 26, 360, 24));

    CmdNew = pictureButton<QPushButton>(this, "CmdNew", QStringLiteral("Add New Category"), QStyle::SP_FileIcon);
    CmdNew->setGeometry(404, 26, 40, 36);
    CmdEdit =
        pictureButton<QPushButton>(this, "CmdEdit", QStringLiteral("Edit Category"), QStyle::SP_FileDialogDetailedView);
    CmdEdit->setGeometry(452, 26, 40, 36);
    cmdDel = pictureButton<QPushButton>(this, "cmdDel", QStringLiteral("Delete Category"), QStyle::SP_TrashIcon);
    cmdDel->setGeometry(500, 26, 40, 36);

    Frame2_ = frame(this, "Frame2", QStringLiteral("Available Dances"));
    Frame2_->setGeometry(10, 80, 260, 300);
    allDances = tr::ui::placed<QListWidget>(Frame2_, "List1", QStringLiteral("Double click dance to add to selection"), QRect(10, 22, 240, 268));

    Frame3_ = frame(this, "Frame3", QStringLiteral("Selected Dances"));
    Frame3_->setGeometry(282, 80, 260, 300);
    chosenDances = tr::ui::placed<QListWidget>(Frame3_, "List2", QStringLiteral("Double click dance to remove from selection"), QRect(10, 22, 240, 268));

    cmd_up = pictureButton<QPushButton>(this, "cmd_up", QStringLiteral("move dance up order"), QStyle::SP_ArrowUp);
    cmd_up->setGeometry(552, 180, 40, 36);
    cmd_down =
        pictureButton<QPushButton>(this, "cmd_down", QStringLiteral("move dance down order"), QStyle::SP_ArrowDown);
    cmd_down->setGeometry(552, 224, 40, 36);

    FrmEdit = frame(this, "FrmEdit", QStringLiteral("Add/ Edit Categories"));
    FrmEdit->setGeometry(10, 390, 330, 140);
    Label2 = new QLabel(QStringLiteral("ID"), FrmEdit);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 28, 64, 22);
    TxtID = new QLineEdit(FrmEdit);
    TxtID->setObjectName(QStringLiteral("TxtID"));
    TxtID->setGeometry(80, 28, 100, 24);
    Label1 = new QLabel(QStringLiteral("Category"), FrmEdit);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 60, 64, 22);
    TxtSection = new QLineEdit(FrmEdit);
    TxtSection->setObjectName(QStringLiteral("TxtSection"));
    TxtSection->setGeometry(80, 60, 236, 24);
    CmdSave =
        pictureButton<QPushButton>(FrmEdit, "CmdSave", QStringLiteral("Save Dance Category"), QStyle::SP_DialogSaveButton);
    CmdSave->setGeometry(80, 94, 40, 36);
    CmdCancel =
        pictureButton<QPushButton>(FrmEdit, "CmdCancel", QStringLiteral("Cancel Changes"), QStyle::SP_DialogCancelButton);
    CmdCancel->setGeometry(128, 94, 40, 36);

    FrameHint_ = frame(this, "Frame4", QStringLiteral("Hint"));
    FrameHint_->setGeometry(350, 390, 242, 170);
    const QStringList hints = {
        QStringLiteral("Enter or edit the dance category details."),
        QStringLiteral("Please note that the category ID should be unique for this competition!"),
        QStringLiteral("Categories C (Championship) and H (Highland) are included by default."),
        QStringLiteral("The ID is the category's unique identifier, e.g. PND for Premier National Dances."),
    };
    int top = 22;
    for (int i = 0; i < hints.size(); ++i) {
        auto *l = new QLabel(hints[i], FrameHint_);
        l->setObjectName(QStringLiteral("lblHint%1").arg(i + 1));
        l->setWordWrap(true);
        l->setGeometry(10, top, 222, 34);
        top += 36;
    }

    Hide_Edit_Panel();
    TxtID->setEnabled(false);
    TxtSection->setEnabled(false);
}

void CategoriesWindow::onLoad() {
    if (!openDatabase())
        return;
    resize(602, 571);
    setWindowTitle(competitionName() + QStringLiteral(" - Dance Categories"));
    allDances->setEnabled(false);
    chosenDances->setEnabled(false);
    cmdDel->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdNew->setEnabled(false);
    storeControlLayout();
    maximise();
    CmdNew->setEnabled(true);
    Load_Categories();
}

void CategoriesWindow::setCategoryControlsEnabled(bool on) {
    allDances->setEnabled(on);
    chosenDances->setEnabled(on);
    cmdDel->setEnabled(on);
    CmdEdit->setEnabled(on);
}

void CategoriesWindow::Load_Categories() {
    const std::vector<CategoryRow> rows = listCategories(db(), competitionId());
    {
        const QSignalBlocker block(LstSections);
        LstSections->clear();
        codes_.clear();
        for (const CategoryRow &r : rows) {
            codes_.push_back(r.code);
            LstSections->addItem(r.name);
        }
        LstSections->setCurrentIndex(rows.empty() ? -1 : 0);
    }
    lastIndex_ = int(rows.size()) - 1;
    if (!rows.empty())
        LstSections_Click();
    else
        currentCode_.clear();
}

void CategoriesWindow::selectCategory(int index) {
    if (LstSections->currentIndex() == index)
        LstSections_Click();
    else
        LstSections->setCurrentIndex(index); // runs the selection
}

void CategoriesWindow::LstSections_Click() {
    const int i = LstSections->currentIndex();
    if (i < 0 || i >= int(codes_.size()) || !isDatabaseOpen())
        return;
    currentCode_ = codes_[size_t(i)];
    Load_Category_Dances();
    setCategoryControlsEnabled(!isFixedCategory(currentCode_));
}

void CategoriesWindow::Load_Category_Dances() {
    const int comp = competitionId();
    const auto available = availableDances(db(), comp, currentCode_);
    const auto selected = categoryDances(db(), comp, currentCode_);
    allDances->clear();
    chosenDances->clear();
    for (const CategoryDance &d : available)
        allDances->addItem(danceItem(d));
    for (const CategoryDance &d : selected)
        chosenDances->addItem(danceItem(d));
}

void CategoriesWindow::List1_DblClick() {
    QListWidgetItem *item = allDances->currentItem();
    if (!item || !item->isSelected() || !allDances->isEnabled())
        return;
    const qint64 id = item->data(kDanceIdRole).toLongLong();
    try {
        if (addCategoryDance(db(), competitionId(), currentCode_, id) < 0) {
            Load_Category_Dances(); // the lists no longer match the database
            return;
        }
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Add dance to category"), e, moveErrorText());
        Load_Category_Dances();
        return;
    }
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(kDanceIdRole, id);
    chosenDances->addItem(moved);
    delete allDances->takeItem(allDances->row(item));
}

void CategoriesWindow::List2_DblClick() {
    QListWidgetItem *item = chosenDances->currentItem();
    if (!item || !item->isSelected() || !chosenDances->isEnabled())
        return;
    const qint64 id = item->data(kDanceIdRole).toLongLong();
    try {
        if (!removeCategoryDance(db(), competitionId(), currentCode_, id)) {
            Load_Category_Dances();
            return;
        }
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Remove dance from category"), e, moveErrorText());
        Load_Category_Dances();
        return;
    }
    auto *back = new QListWidgetItem(item->text());
    back->setData(kDanceIdRole, id);
    allDances->insertItem(0, back);
    delete chosenDances->takeItem(chosenDances->row(item));
}

void CategoriesWindow::moveSelected(int step) {
    QListWidgetItem *item = chosenDances->currentItem();
    if (!item || !item->isSelected())
        return;
    const int i = chosenDances->row(item);
    const int j = i + step;
    if (j < 0 || j >= chosenDances->count())
        return;
    int moved = -1;
    try {
        moved = moveCategoryDance(db(), competitionId(), currentCode_,
                                  item->data(kDanceIdRole).toLongLong(), step);
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Reorder category dances"), e, moveErrorText());
        return;
    }
    if (moved != j) {
        Load_Category_Dances();
        return;
    }
    chosenDances->insertItem(j, chosenDances->takeItem(i));
    chosenDances->setCurrentRow(j);
}

void CategoriesWindow::cmd_up_Click() { moveSelected(-1); }

void CategoriesWindow::cmd_down_Click() { moveSelected(1); }

void CategoriesWindow::Show_Edit_Panel() {
    for (QWidget *w : std::initializer_list<QWidget *>{FrmEdit, TxtID, TxtSection, CmdSave, CmdCancel, Label1, Label2})
        w->setVisible(true);
}

void CategoriesWindow::Hide_Edit_Panel() {
    for (QWidget *w : std::initializer_list<QWidget *>{FrmEdit, TxtID, TxtSection, CmdSave, CmdCancel, Label1, Label2})
        w->setVisible(false);
}

void CategoriesWindow::CmdNew_Click() {
    Show_Edit_Panel();
    editMode_ = 1;
    TxtID->setEnabled(true);
    TxtSection->setEnabled(true);
    TxtID->clear();
    TxtSection->clear();
    TxtSection->setFocus();
}

void CategoriesWindow::CmdEdit_Click() {
    Show_Edit_Panel();
    editMode_ = 2;
    TxtID->setEnabled(true);
    TxtSection->setEnabled(true);
    TxtSection->setText(LstSections->currentText());
    TxtID->setText(currentCode_);
    oldCode_ = currentCode_;
    TxtSection->setFocus();
}

void CategoriesWindow::CmdCancel_Click() {
    Hide_Edit_Panel();
    LstSections->setFocus();
}

QString CategoriesWindow::Category_Id_Exists(const QString &code) const {
    // Codes are compared as the database compares them: without regard to case.
    const std::vector<QString> known(codes_.begin(), codes_.begin() + std::max(0, lastIndex_ + 1));
    const int skip = editMode_ == 1 ? -1 : LstSections->currentIndex();
    return categoryCodeUsed(known, code, skip) ? QStringLiteral("Y") : QStringLiteral("N");
}

void CategoriesWindow::saveClicked() {
    const QString code = TxtID->text().toUpper();
    const QString name = TxtSection->text();
    const QString used = QStringLiteral("Category ID already used! Please enter another");
    try {
        bool refused = Category_Id_Exists(code) == QLatin1String("Y");
        if (!refused) {
            const int comp = competitionId();
            const CategorySave r = editMode_ == 1 ? insertCategory(db(), comp, code, name)
                                                  : updateCategory(db(), comp, oldCode_, code, name);
            if (r == CategorySave::NotFound || r == CategorySave::Fixed)
                throw tr::DbError(QStringLiteral("The category is no longer stored"));
            refused = r == CategorySave::CodeUsed;
            if (r == CategorySave::ChangesEventKind) {
                // The panel stays open with what was typed.
                tr::gui::message(QString::fromLatin1(kPremiershipCodeMessage), QString(), tr::gui::Icon::Exclamation,
                                 tr::gui::Buttons::Ok, this);
                return;
            }
            if (!refused) {
                Load_Categories();
                Hide_Edit_Panel();
            }
        }
        if (refused)
            tr::gui::message(used, QString(), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
        const int found = ListBoxFindString(LstSections, name, -1, false);
        if (found >= 0)
            selectCategory(found);
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Save category"), e,
                               tr::ui::saveErrorText(QStringLiteral("There was an error updating Category "), QString(),
                                                     QStringLiteral("\r\nPlease ensure that the 'Categoy Code' is "
                                                                    "unique!'\r\n")),
                               QStringLiteral("Data Error"), tr::gui::Icon::Exclamation);
    }
}

void CategoriesWindow::deleteClicked() {
    const tr::gui::Answer a =
        tr::gui::message(QStringLiteral("Are you sure you want to delete this category?"),
                         QStringLiteral("Deletion Confirmation"), tr::gui::Icon::None, tr::gui::Buttons::YesNo, this);
    if (a == tr::gui::Answer::Yes) {
        try {
            deleteCategory(db(), competitionId(), currentCode_);
        } catch (const tr::DbError &e) {
            tr::gui::reportFailure(this, where("Delete category"), e, moveErrorText());
        }
    }
    allDances->clear();
    chosenDances->clear();
    allDances->setEnabled(false);
    chosenDances->setEnabled(false);
    Load_Categories();
}

void CategoriesWindow::SelectItemData(QWidget *ctl, qint64 Id) {
    if (auto *list = qobject_cast<QListWidget *>(ctl)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(kDanceIdRole).toLongLong() == Id) {
                list->setCurrentRow(i);
                return;
            }
    } else if (auto *combo = qobject_cast<QComboBox *>(ctl)) {
        for (int i = 0; i < combo->count(); ++i)
            if (const QVariant v = combo->itemData(i, kDanceIdRole); v.isValid() && v.toLongLong() == Id) {
                combo->setCurrentIndex(i);
                return;
            }
    }
}

int CategoriesWindow::ListBoxFindString(QWidget *ctrl, const QString &search, int startIndex, bool ExactMatch) {
    QStringList items;
    if (auto *list = qobject_cast<QListWidget *>(ctrl)) {
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(ctrl)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    } else {
        return 0;
    }
    const int n = int(items.size());
    if (n == 0)
        return -1;
    // The search begins after startIndex and wraps round to it.
    const int from = (startIndex < 0 || startIndex >= n) ? 0 : startIndex + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const bool hit = ExactMatch ? items[i].compare(search, Qt::CaseInsensitive) == 0
                                    : items[i].startsWith(search, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

} // namespace tr::setup
