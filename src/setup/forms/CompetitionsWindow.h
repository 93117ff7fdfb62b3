#pragma once
// The competitions list: every competition in an editable grid, with the
// buttons that add, save, delete and copy competitions, and the copy panel.
// Window form "FrmEvents": its objectName, by which the tests find it.

#include "ui/forms/GridWindow.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tr::setup {

class CompetitionsWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit CompetitionsWindow(QWidget *parent = nullptr);

    void openCompetitions();
    void showCompetitions();
    void hideCopyPanel();

    void deleteClicked() override;
    void copyClicked();
    void cancelCopyClicked();
    void createCopyClicked();

protected:
    tr::ui::GridTable gridTable() override;
    void loadGrid() override;
    bool saveChanges() override;
    // Lists every competition: deleting or restoring one never closes it.
    bool worksOnItsCompetition() const override { return false; }

private:
    void buildCopyPanel();
    void setupGrid();
    void showCopyPanel();
    void forgetDeletedCurrent();

    // The copy panel.
    QGroupBox *copyFrame_ = nullptr;
    QGroupBox *copyHintFrame_ = nullptr;
    QLabel *copyFromLabel_ = nullptr;
    QLabel *sourceNameLabel_ = nullptr;
    QLabel *copyHintLabel_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLabel *dateLabel_ = nullptr;
    QLabel *copyCompetitorsLabel_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QLineEdit *dateEdit_ = nullptr;
    QComboBox *copyCompetitorsBox_ = nullptr;
    QAbstractButton *createButton_ = nullptr;
    QAbstractButton *cancelButton_ = nullptr;

    // The competition a save has just created; it becomes current only once
    // the whole save has gone through.
    struct Created {
        int id;
        QString name;
        QString date;
    };
    std::vector<Created> created_;
    // The competition being deleted, while the delete runs.
    int deleting_ = 0;
};

} // namespace tr::setup
