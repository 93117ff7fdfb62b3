/*
 * Edits a competition's dance categories. A combo picks the category, two lists show the dances it
 * lacks and has, and an edit panel adds or renames categories. codes_ runs parallel to the combo's
 * entries, so a combo index finds its category code. currentCode_ holds the chosen category, and
 * every dance move, reorder and delete acts on it. Each database change runs through attempt. The
 * lists are then changed in place only when the store reports the expected outcome, and otherwise
 * they are reloaded from the database. For a fixed category, the dance lists and the edit and
 * delete buttons are disabled.
 */
#include "setup/forms/CategoriesWindow.h"

#include "ui/forms/WindowServices.h"
#include "ui/forms/Controls.h"

#include "platform/gui/MessageBox.h"
#include "setup/Categories.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace tr::setup {

namespace {

// Each list item carries its dance id under this role. Moves, reorders and selectItemData read the
// id back from here.
constexpr int kDanceIdRole = Qt::UserRole;

// One message serves every failed add, remove, reorder or delete of a dance or category.
QString moveErrorText() {
    return QStringLiteral("An error occurred. Please report error to ") + QLatin1String(kSupportEmail);
}

using tr::ui::frame;
using tr::ui::pictureButton;


// The new item has no owner until a list adds it.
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

    on(categoryList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose category"), [this](int) { categoryChosen(); });
    on(availableDances_, &QListWidget::itemDoubleClicked, QStringLiteral("Add dance to category"), [this](QListWidgetItem *) { availableDanceDoubleClicked(); });
    on(selectedDances_, &QListWidget::itemDoubleClicked, QStringLiteral("Remove dance from category"), [this](QListWidgetItem *) { selectedDanceDoubleClicked(); });
    onClick(moveUpButton_, QStringLiteral("Move dance up"), [this] { moveUpClicked(); });
    onClick(moveDownButton_, QStringLiteral("Move dance down"), [this] { moveDownClicked(); });
    onClick(newButton_, QStringLiteral("New category"), [this] { newClicked(); });
    onClick(editButton_, QStringLiteral("Edit category"), [this] { editClicked(); });
    onClick(deleteButton_, QStringLiteral("Delete category"), [this] { deleteClicked(); });
    onClick(saveButton_, QStringLiteral("Save category"), [this] { saveClicked(); });
    onClick(cancelButton_, QStringLiteral("Cancel category edit"), [this] { cancelClicked(); });

    // saveButton_ is the default button: Enter saves while the panel is shown,
    // unless another button has the focus, which Enter then presses.
    // On a press, not its repeats: held, it saves or moves once (makeKey).
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Enter is handled in a single place so that it can go to the focused button, the focused
        // dance list or the save, in that order.
        makeKey(QKeySequence(key), this, Qt::WidgetWithChildrenShortcut, QStringLiteral("Press Enter"), [this] {
            QWidget *focus = QApplication::focusWidget();
            // Only a button inside this window is pressed. Focus on a button elsewhere falls
            // through to the checks below.
            if (auto *b = qobject_cast<QPushButton *>(focus); b && isAncestorOf(b)) {
                b->click();
                return;
            }
            // On a dance list Enter moves the dance across, as a double click does.
            if (focus == availableDances_ || focus == selectedDances_) {
                moveByKey(static_cast<QListWidget *>(focus));
                return;
            }
            // With the panel hidden, Enter on any other control does nothing.
            if (editFrame_->isVisible())
                saveClicked();
        });
    }
    // So does Space, once however long it is held.
    for (QListWidget *list : {availableDances_, selectedDances_})
        makeKey(QKeySequence(Qt::Key_Space), list, Qt::WidgetShortcut, QStringLiteral("Press Space"),
                [this, list] { moveByKey(list); });
    // Return in a hidden panel's box does nothing, which matches the window-wide Enter handling.
    for (QLineEdit *box : {codeEdit_, nameEdit_})
        on(box, &QLineEdit::returnPressed, QStringLiteral("Save category"), [this] {
            if (editFrame_->isVisible())
                saveClicked();
        });
}

// Every control gets a fixed pixel geometry here. The layout is recorded later, in onLoad, by
// storeControlLayout.
void CategoriesWindow::buildControls() {
    // Twips at 15 to the pixel: 9030 x 8565.
    resize(602, 571);

    categoryFrame_ = frame(this, "Frame1", QStringLiteral("Dance Categories"));
    categoryFrame_->setGeometry(10, 8, 380, 62);
    categoryList_ = tr::ui::placed<QComboBox>(categoryFrame_, "LstSections", QStringLiteral("Select Category"), QRect(10, 26, 360, 24));

    newButton_ = pictureButton<QPushButton>(this, "CmdNew", QStringLiteral("Add New Category"), QStyle::SP_FileIcon);
    newButton_->setGeometry(404, 26, 40, 36);
    editButton_ =
        pictureButton<QPushButton>(this, "CmdEdit", QStringLiteral("Edit Category"), QStyle::SP_FileDialogDetailedView);
    editButton_->setGeometry(452, 26, 40, 36);
    deleteButton_ = pictureButton<QPushButton>(this, "cmdDel", QStringLiteral("Delete Category"), QStyle::SP_TrashIcon);
    deleteButton_->setGeometry(500, 26, 40, 36);

    availableFrame_ = frame(this, "Frame2", QStringLiteral("Available Dances"));
    availableFrame_->setGeometry(10, 80, 260, 300);
    availableDances_ = tr::ui::placed<QListWidget>(availableFrame_, "List1", QStringLiteral("Double click dance to add to selection"), QRect(10, 22, 240, 268));

    selectedFrame_ = frame(this, "Frame3", QStringLiteral("Selected Dances"));
    selectedFrame_->setGeometry(282, 80, 260, 300);
    selectedDances_ = tr::ui::placed<QListWidget>(selectedFrame_, "List2", QStringLiteral("Double click dance to remove from selection"), QRect(10, 22, 240, 268));

    moveUpButton_ = pictureButton<QPushButton>(this, "cmd_up", QStringLiteral("move dance up order"), QStyle::SP_ArrowUp);
    moveUpButton_->setGeometry(552, 180, 40, 36);
    moveDownButton_ =
        pictureButton<QPushButton>(this, "cmd_down", QStringLiteral("move dance down order"), QStyle::SP_ArrowDown);
    moveDownButton_->setGeometry(552, 224, 40, 36);

    editFrame_ = frame(this, "FrmEdit", QStringLiteral("Add/ Edit Categories"));
    editFrame_->setGeometry(10, 390, 330, 140);
    codeLabel_ = new QLabel(QStringLiteral("ID"), editFrame_);
    codeLabel_->setObjectName(QStringLiteral("Label2"));
    codeLabel_->setGeometry(12, 28, 64, 22);
    codeEdit_ = new QLineEdit(editFrame_);
    codeEdit_->setObjectName(QStringLiteral("TxtID"));
    codeEdit_->setGeometry(80, 28, 100, 24);
    nameLabel_ = new QLabel(QStringLiteral("Category"), editFrame_);
    nameLabel_->setObjectName(QStringLiteral("Label1"));
    nameLabel_->setGeometry(12, 60, 64, 22);
    nameEdit_ = new QLineEdit(editFrame_);
    nameEdit_->setObjectName(QStringLiteral("TxtSection"));
    nameEdit_->setGeometry(80, 60, 236, 24);
    saveButton_ =
        pictureButton<QPushButton>(editFrame_, "CmdSave", QStringLiteral("Save Dance Category"), QStyle::SP_DialogSaveButton);
    saveButton_->setGeometry(80, 94, 40, 36);
    cancelButton_ =
        pictureButton<QPushButton>(editFrame_, "CmdCancel", QStringLiteral("Cancel Changes"), QStyle::SP_DialogCancelButton);
    cancelButton_->setGeometry(128, 94, 40, 36);

    hintFrame_ = frame(this, "Frame4", QStringLiteral("Hint"));
    hintFrame_->setGeometry(350, 390, 242, 170);
    const QStringList hints = {
        QStringLiteral("Enter or edit the dance category details."),
        QStringLiteral("Please note that the category ID should be unique for this competition!"),
        QStringLiteral("Categories C (Championship) and H (Highland) are included by default."),
        QStringLiteral("The ID is the category's unique identifier, e.g. PND for Premier National Dances."),
    };
    // Each hint label is 34 px high and placed 36 px below the last, giving tops 22, 58, 94 and
    // 130. The fourth ends at 164, inside the 170 px frame.
    int top = 22;
    for (int i = 0; i < hints.size(); ++i) {
        auto *l = new QLabel(hints[i], hintFrame_);
        l->setObjectName(QStringLiteral("lblHint%1").arg(i + 1));
        l->setWordWrap(true);
        l->setGeometry(10, top, 222, 34);
        top += 36;
    }

    // The edit panel starts hidden, with its boxes disabled, until New or Edit opens it.
    hideEditPanel();
    codeEdit_->setEnabled(false);
    nameEdit_->setEnabled(false);
}

// With no open database the window is left as built, with no categories loaded.
void CategoriesWindow::onLoad() {
    if (!openDatabase())
        return;
    resize(602, 571);
    setWindowTitle(competitionName() + QStringLiteral(" - Dance Categories"));
    availableDances_->setEnabled(false);
    selectedDances_->setEnabled(false);
    deleteButton_->setEnabled(false);
    editButton_->setEnabled(false);
    newButton_->setEnabled(false);
    storeControlLayout();
    maximise();
    // Only New is enabled before the load. categoryChosen then enables the other controls, but
    // only for a category that is not fixed.
    newButton_->setEnabled(true);
    loadCategories();
}

void CategoriesWindow::setCategoryControlsEnabled(bool on) {
    availableDances_->setEnabled(on);
    selectedDances_->setEnabled(on);
    deleteButton_->setEnabled(on);
    editButton_->setEnabled(on);
}

// Signals are blocked so that clearing and refilling the combo does not run categoryChosen on a
// half-built codes_. It is called once, explicitly, afterwards.
void CategoriesWindow::loadCategories() {
    const std::vector<CategoryRow> rows = listCategories(db(), competitionId());
    {
        const QSignalBlocker block(categoryList_);
        categoryList_->clear();
        codes_.clear();
        for (const CategoryRow &r : rows) {
            codes_.push_back(r.code);
            categoryList_->addItem(r.name);
        }
        categoryList_->setCurrentIndex(rows.empty() ? -1 : 0);
    }
    // lastIndex_ is -1 when there are no categories. categoryIdExists relies on it to bound the
    // codes it checks.
    lastIndex_ = int(rows.size()) - 1;
    if (!rows.empty())
        categoryChosen();
    else
        currentCode_.clear();
}

// Setting the index a combo already has emits no change signal, so that case reloads the dances
// directly.
void CategoriesWindow::selectCategory(int index) {
    if (categoryList_->currentIndex() == index)
        categoryChosen();
    else
        categoryList_->setCurrentIndex(index); // runs the selection
}

void CategoriesWindow::categoryChosen() {
    const int i = categoryList_->currentIndex();
    // An empty combo gives index -1, and this guard also covers a codes_ out of step with the
    // combo.
    if (i < 0 || i >= int(codes_.size()) || !isDatabaseOpen())
        return;
    currentCode_ = codes_[size_t(i)];
    loadCategoryDances();
    setCategoryControlsEnabled(!isFixedCategory(currentCode_));
}

void CategoriesWindow::loadCategoryDances() {
    const int comp = competitionId();
    // Both lists are refilled from the database in the order their queries return.
    const auto available = availableDances(db(), comp, currentCode_);
    const auto selected = categoryDances(db(), comp, currentCode_);
    availableDances_->clear();
    selectedDances_->clear();
    for (const CategoryDance &d : available)
        availableDances_->addItem(danceItem(d));
    for (const CategoryDance &d : selected)
        selectedDances_->addItem(danceItem(d));
}

void CategoriesWindow::availableDanceDoubleClicked() {
    QListWidgetItem *item = availableDances_->currentItem();
    // Nothing is done unless the current item is selected and the list is enabled. This stops keys
    // or clicks on a fixed category's disabled list.
    if (!item || !item->isSelected() || !availableDances_->isEnabled())
        return;
    const qint64 id = item->data(kDanceIdRole).toLongLong();
    bool added = false;
    tr::scrut::Retotals told;
    // addCategoryDance reports success with a value of 0 or more. A negative value, or a thrown
    // error caught by attempt, leads to the reload below.
    const bool done = attempt(QStringLiteral("Add dance to category"), {moveErrorText(), QString()},
                              [&] { added = addCategoryDance(db(), competitionId(), currentCode_, id, &told) >= 0; });
    if (!done || !added) {
        loadCategoryDances(); // the lists no longer match the database
        return;
    }
    tr::ui::tellNotTotalled(told.text(), this);
    // The dance is added at the end of the selected list, matching an append to the category's
    // order.
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(kDanceIdRole, id);
    selectedDances_->addItem(moved);
    // takeItem only detaches the item, so it must be deleted here. Nothing uses item after this
    // line.
    delete availableDances_->takeItem(availableDances_->row(item));
}

// Keys act on the current entry even when it is not yet selected, which the double-click handlers
// otherwise require.
void CategoriesWindow::moveByKey(QListWidget *list) {
    // The entry the keys are on is the one meant, selected or not yet.
    if (QListWidgetItem *item = list->currentItem())
        item->setSelected(true);
    if (list == availableDances_)
        availableDanceDoubleClicked();
    else
        selectedDanceDoubleClicked();
}

void CategoriesWindow::selectedDanceDoubleClicked() {
    QListWidgetItem *item = selectedDances_->currentItem();
    if (!item || !item->isSelected() || !selectedDances_->isEnabled())
        return;
    const qint64 id = item->data(kDanceIdRole).toLongLong();
    bool removed = false;
    tr::scrut::Retotals told;
    const bool done = attempt(QStringLiteral("Remove dance from category"), {moveErrorText(), QString()},
                              [&] { removed = removeCategoryDance(db(), competitionId(), currentCode_, id, &told); });
    if (!done || !removed) {
        loadCategoryDances(); // the lists no longer match the database
        return;
    }
    tr::ui::tellNotTotalled(told.text(), this);
    auto *back = new QListWidgetItem(item->text());
    back->setData(kDanceIdRole, id);
    // A removed dance is put at the top of the available list.
    availableDances_->insertItem(0, back);
    delete selectedDances_->takeItem(selectedDances_->row(item));
}

// step is -1 for up and +1 for down. A move past either end returns before the database is
// touched, so row 0 moved up gives j = -1 and nothing happens.
void CategoriesWindow::moveSelected(int step) {
    QListWidgetItem *item = selectedDances_->currentItem();
    if (!item || !item->isSelected())
        return;
    const int i = selectedDances_->row(item);
    const int j = i + step;
    if (j < 0 || j >= selectedDances_->count())
        return;
    int moved = -1;
    if (!attempt(QStringLiteral("Reorder category dances"), {moveErrorText(), QString()}, [&] {
            moved = moveCategoryDance(db(), competitionId(), currentCode_, item->data(kDanceIdRole).toLongLong(),
                                      step);
        }))
        return;
    // moveCategoryDance returns the row the dance now holds. Any other answer than j means the
    // list no longer matches the database. Example: row 2 moved down with a stored result of 3
    // moves the item from row 2 to row 3.
    if (moved != j) {
        loadCategoryDances();
        return;
    }
    selectedDances_->insertItem(j, selectedDances_->takeItem(i));
    selectedDances_->setCurrentRow(j);
}

void CategoriesWindow::moveUpClicked() { moveSelected(-1); }

void CategoriesWindow::moveDownClicked() { moveSelected(1); }

// Show and hide act on the same seven widgets, so the panel is always wholly shown or wholly
// hidden.
void CategoriesWindow::showEditPanel() {
    for (QWidget *w : std::initializer_list<QWidget *>{editFrame_, codeEdit_, nameEdit_, saveButton_, cancelButton_, nameLabel_, codeLabel_})
        w->setVisible(true);
}

void CategoriesWindow::hideEditPanel() {
    for (QWidget *w : std::initializer_list<QWidget *>{editFrame_, codeEdit_, nameEdit_, saveButton_, cancelButton_, nameLabel_, codeLabel_})
        w->setVisible(false);
}

void CategoriesWindow::newClicked() {
    showEditPanel();
    // editMode_ 1 marks a new category. categoryIdExists then checks the code against every loaded
    // code.
    editMode_ = 1;
    codeEdit_->setEnabled(true);
    nameEdit_->setEnabled(true);
    codeEdit_->clear();
    nameEdit_->clear();
    nameEdit_->setFocus();
}

void CategoriesWindow::editClicked() {
    showEditPanel();
    // editMode_ 2 marks an edit. oldCode_ keeps the stored code, so the update still finds the row
    // after the ID box is changed.
    editMode_ = 2;
    codeEdit_->setEnabled(true);
    nameEdit_->setEnabled(true);
    nameEdit_->setText(categoryList_->currentText());
    codeEdit_->setText(currentCode_);
    oldCode_ = currentCode_;
    nameEdit_->setFocus();
}

// Cancel only hides the panel. The typed text and editMode_ stay until New or Edit sets them
// again.
void CategoriesWindow::cancelClicked() {
    hideEditPanel();
    categoryList_->setFocus();
}

bool CategoriesWindow::categoryIdExists(const QString &code) const {
    // Codes are compared as the database compares them: without regard to case.
    const std::vector<QString> known(codes_.begin(), codes_.begin() + std::max(0, lastIndex_ + 1));
    // In edit mode the current category's own index is skipped, so keeping its code unchanged is
    // not refused.
    const int skip = editMode_ == 1 ? -1 : categoryList_->currentIndex();
    return categoryCodeUsed(known, code, skip);
}

void CategoriesWindow::saveClicked() {
    // The code is upper-cased before both the duplicate check and the store.
    const QString code = codeEdit_->text().toUpper();
    const QString name = nameEdit_->text();
    const QString used = QStringLiteral("Category ID already used! Please enter another");
    const QString failed =
        tr::ui::saveErrorText(QStringLiteral("There was an error updating Category "), QString(),
                              QStringLiteral("\r\nPlease ensure that the 'Categoy Code' is unique!'\r\n"));
    tr::scrut::Retotals told;
    attempt(QStringLiteral("Save category"), {failed, QStringLiteral("Data Error"), tr::gui::Icon::Exclamation}, [&] {
        bool refused = categoryIdExists(code);
        if (!refused) {
            const int comp = competitionId();
            const CategorySave r = editMode_ == 1 ? insertCategory(db(), comp, code, name)
                                                  : updateCategory(db(), comp, oldCode_, code, name, &told);
            tr::ui::tellNotTotalled(told.text(), this);
            // A category gone or turned fixed since loading throws, so attempt shows the
            // save-failure message.
            if (r == CategorySave::NotFound || r == CategorySave::Fixed)
                throw tr::DbError(QStringLiteral("The category is no longer stored"));
            refused = r == CategorySave::CodeUsed;
            if (r == CategorySave::ChangesEventKind) {
                // The panel stays open with what was typed.
                tr::gui::message(QString::fromLatin1(kPremiershipCodeMessage), QString(), tr::gui::Icon::Exclamation,
                                 tr::gui::Buttons::Ok, this);
                return;
            }
            // Only a successful save reloads the combo and closes the panel. A refused code leaves
            // the panel open with the typed text.
            if (!refused) {
                loadCategories();
                hideEditPanel();
            }
        }
        if (refused)
            tr::gui::message(used, QString(), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
        // The category is selected again by name prefix from the start of the combo, on success
        // and on refusal alike. No match leaves the selection unchanged.
        const int found = findEntry(categoryList_, name, -1, false);
        if (found >= 0)
            selectCategory(found);
    });
}

void CategoriesWindow::deleteClicked() {
    const tr::gui::Answer a =
        tr::gui::message(QStringLiteral("Are you sure you want to delete this category?"),
                         QStringLiteral("Deletion Confirmation"), tr::gui::Icon::None, tr::gui::Buttons::YesNo, this);
    tr::scrut::Retotals told;
    // Told only once the delete went through: a failed one stored nothing.
    if (a == tr::gui::Answer::Yes && attempt(QStringLiteral("Delete category"), {moveErrorText(), QString()},
                                             [&] { deleteCategory(db(), competitionId(), currentCode_, &told); }))
        tr::ui::tellNotTotalled(told.text(), this);
    // The lists are cleared and the categories reloaded after Yes and No alike. The combo then
    // shows its first category again.
    availableDances_->clear();
    selectedDances_->clear();
    availableDances_->setEnabled(false);
    selectedDances_->setEnabled(false);
    loadCategories();
}

// The first entry whose stored id matches becomes current. An entry without that data, or no match
// at all, leaves the selection unchanged.
void CategoriesWindow::selectItemData(QWidget *control, qint64 id) {
    if (auto *list = qobject_cast<QListWidget *>(control)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(kDanceIdRole).toLongLong() == id) {
                list->setCurrentRow(i);
                return;
            }
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            if (const QVariant v = combo->itemData(i, kDanceIdRole); v.isValid() && v.toLongLong() == id) {
                combo->setCurrentIndex(i);
                return;
            }
    }
}

int CategoriesWindow::findEntry(QWidget *control, const QString &search, int startIndex, bool exactMatch) {
    QStringList items;
    if (auto *list = qobject_cast<QListWidget *>(control)) {
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    } else {
        // A control that is neither a list nor a combo gives 0, not -1.
        return 0;
    }
    const int n = int(items.size());
    if (n == 0)
        return -1;
    // The search begins after startIndex and wraps round to it.
    const int from = (startIndex < 0 || startIndex >= n) ? 0 : startIndex + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const bool hit = exactMatch ? items[i].compare(search, Qt::CaseInsensitive) == 0
                                    : items[i].startsWith(search, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

} // namespace tr::setup
