#pragma once
// The new-competition wizard: a competition page, then one page per event,
// with a dance page for an event that gets a dance set of its own. Each page
// writes what it holds when it is left.
// Window form "frmWizard": its objectName, by which the tests find it.

#include "setup/Wizard.h"
#include "ui/forms/ChildWindow.h"

#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::ui {
class ChoiceList;
}

namespace tr::setup {

class NewCompetitionWizard : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit NewCompetitionWizard(QWidget *parent = nullptr);
    ~NewCompetitionWizard() override;

    // The button Enter presses.
    QPushButton *defaultButton() const { return default_; }
    int orderCounter() const { return order_; }
    int codeCounter() const { return codeNumber_; }

    void competitionNextClicked();
    void groupNextClicked();
    void dancesNextClicked();
    // Every page's Cancel.
    void cancelClicked();
    void categoryChosen();
    void availableDanceDoubleClicked();
    void selectedDanceDoubleClicked();

    // Each shows its message and puts the focus back into its box on false.
    bool checkCompetitionName();
    bool checkCompetitionDate();
    bool checkGroupName();
    bool checkGroupCode();

protected:
    void onLoad() override;
    // A failure names the event being typed.
    QString failureEvent() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void writeCompetition();
    void loadDanceCategories();
    void insertGroup();
    void insertOtherGroup();
    void clearGroupFields();
    void loadAvailableDances();
    // False when a window showing the competition stays open: it is kept.
    bool deleteCreatedCompetition();
    void showEventPage();
    void setHeading(const QString &main, const QString &info);
    void setDefaultButton(QPushButton *button);
    void refocus(QWidget *box);
    void onFocusChanged(QWidget *old, QWidget *now);
    WizardEvent typedEvent() const;

    QLabel *headingLabel_ = nullptr;
    QLabel *infoLabel_ = nullptr;

    QGroupBox *competitionPage_ = nullptr;
    QLineEdit *competitionNameEdit_ = nullptr;
    QLineEdit *competitionDateEdit_ = nullptr;
    QLineEdit *organiserEdit_ = nullptr;
    QLineEdit *organiserRoleEdit_ = nullptr;
    QLineEdit *venueEdit_ = nullptr;
    QLineEdit *townEdit_ = nullptr;
    QLineEdit *addressEdit_ = nullptr;
    QPushButton *competitionNextButton_ = nullptr;
    QPushButton *competitionCancelButton_ = nullptr;

    QGroupBox *eventPage_ = nullptr;
    QLineEdit *groupNameEdit_ = nullptr;
    QLineEdit *groupCodeEdit_ = nullptr;
    tr::ui::ChoiceList *categoryList_ = nullptr;
    QComboBox *splitAgesBox_ = nullptr;
    QLineEdit *championshipTitleEdit_ = nullptr;
    QComboBox *openClosedBox_ = nullptr;
    QPushButton *groupNextButton_ = nullptr;
    QPushButton *groupCancelButton_ = nullptr;

    QGroupBox *dancePage_ = nullptr;
    QListWidget *availableDances_ = nullptr;
    QListWidget *selectedDances_ = nullptr;
    QPushButton *dancesNextButton_ = nullptr;
    QPushButton *dancesCancelButton_ = nullptr;

    QPushButton *default_ = nullptr;

    int codeNumber_ = 0;
    int order_ = 0;
    std::vector<CategoryChoice> choices_;
    QString newCategory_;

    // The current competition when the wizard opened, given back if the
    // wizard deletes the competition it made.
    Competition previous_;

    // Set while the window moves the focus itself: no box is checked then.
    bool quiet_ = false;
};

} // namespace tr::setup
