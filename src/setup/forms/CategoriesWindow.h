#pragma once
// The dance categories of the current competition, and the ordered dances of
// each. Every change is written at once, so there is nothing to save on close.
// Window form "frmCategories": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::setup {

class CategoriesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CategoriesWindow(QWidget *parent = nullptr);

    // Selects the first entry of a list or combo box whose item data is `id`.
    static void selectItemData(QWidget *control, qint64 id);
    // Index of the first entry after `startIndex` (wrapping round; -1 from the
    // top) that begins with, or with `exactMatch` equals, `search`, ignoring
    // case; -1 when none does. 0 for any other kind of control.
    static int findEntry(QWidget *control, const QString &search, int startIndex, bool exactMatch);

    // The handlers, public so they can be driven as the user would.
    void categoryChosen();
    void availableDanceDoubleClicked();
    void selectedDanceDoubleClicked();
    // Enter or Space on a dance list: the entry the keys are on moves across.
    void moveByKey(QListWidget *list);
    void moveUpClicked();
    void moveDownClicked();
    void newClicked();
    void editClicked();
    void cancelClicked();
    void saveClicked();
    void deleteClicked();

    int editMode() const { return editMode_; }
    const QString &currentCategory() const { return currentCode_; }

protected:
    void onLoad() override;

private:
    void buildControls();
    void loadCategories();
    void loadCategoryDances();
    bool categoryIdExists(const QString &code) const;
    void showEditPanel();
    void hideEditPanel();
    void setCategoryControlsEnabled(bool on);
    void selectCategory(int index);
    void moveSelected(int step);

    QGroupBox *categoryFrame_ = nullptr;
    QGroupBox *availableFrame_ = nullptr;
    QGroupBox *selectedFrame_ = nullptr;
    QGroupBox *hintFrame_ = nullptr;
    QComboBox *categoryList_ = nullptr;
    QListWidget *availableDances_ = nullptr;
    QListWidget *selectedDances_ = nullptr;
    QPushButton *moveUpButton_ = nullptr;
    QPushButton *moveDownButton_ = nullptr;
    QPushButton *newButton_ = nullptr;
    QPushButton *editButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QGroupBox *editFrame_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLabel *codeLabel_ = nullptr;
    QLineEdit *codeEdit_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;

    std::vector<QString> codes_;
    QString currentCode_;
    int editMode_ = 0;
    QString oldCode_;
    int lastIndex_ = -1;
};

} // namespace tr::setup
