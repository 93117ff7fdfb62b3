#pragma once
// The check-in desk: find a competitor of the current competition, see the
// details and registration state, register the dancer (with or without a
// membership card), undo it, correct details, or register everyone with marks.
// Window form "frmRegistration": its objectName, by which the tests find it.

#include "entries/CheckIn.h"
#include "ui/forms/ChildWindow.h"

#include <QStringList>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::entries {

class CheckInWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CheckInWindow(QWidget *parent = nullptr);

    // Set by typing in a detail box; cleared when a search starts.
    bool detailsChanged() const { return changed_; }
    // The button Enter presses outside the search boxes.
    QPushButton *defaultButton() const { return default_; }

    void searchClicked();
    void cancelClicked();
    void registerAllClicked();
    void registerClicked();
    void noCardClicked();
    void unregisterClicked();
    // False when nothing was saved (the user has been told).
    bool saveClicked();
    void hitChosen(int index);

protected:
    void onLoad() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearRegistrationForm();
    void runSearch(const SearchNumber &number);
    void showSearchResults();
    void hideSearchResults();
    bool showCompetitor(int competitionId, qint64 number);
    // What an action did, told on a line in the window: a box would take
    // the next number typed at the desk.
    void showConfirmation(const QString &done);
    void clearConfirmation();
    void changeRegistration(Registration r, const QString &done);
    void showStatus(Registration r);
    void setDefaultButton(QPushButton *button);
    bool shownInOwnCompetition() const;
    enum class SaveOutcome { Saved, Refused, Failed };
    // Refused: a box holds what its field can't take; the user is told which
    // and the form stays as typed.
    SaveOutcome saveDetails();
    // Whether Enter registers the dancer shown: only while the search boxes
    // hold, unedited, what found that dancer.
    bool enterRegisters() const;
    // Draws as the default the button Enter presses now.
    void updateDefaultButton();

    QLineEdit *searchNumberEdit_;
    QLineEdit *searchFirstnameEdit_;
    QLineEdit *searchLastnameEdit_;
    QPushButton *searchButton_;
    QPushButton *cancelButton_;
    QPushButton *registerAllButton_;
    QLabel *hitsLabel_;
    QListWidget *hitList_;

    QGroupBox *detailFrame_;
    QLineEdit *numberEdit_;
    QLineEdit *firstnameEdit_;
    QLineEdit *lastnameEdit_;
    QLineEdit *address1Edit_;
    QLineEdit *address2Edit_;
    QLineEdit *townEdit_;
    QLineEdit *ageEdit_;
    QLineEdit *teacherEdit_;
    QLineEdit *notesEdit_;
    QLabel *statusLabel_;
    QLabel *registeredLight_;
    QLabel *noCardLight_;
    QLabel *unregisteredLight_;
    QPushButton *registerButton_;
    QPushButton *noCardButton_;
    QPushButton *unregisterButton_;
    QPushButton *saveButton_;
    // Where the frame shows a dancer: the desk shows one or the other.
    QLabel *confirmationLine_;

    QPushButton *default_ = nullptr;
    bool changed_ = false;
    bool filling_ = false;
    // The competitor in the detail frame and the competition it was found in.
    int shownCompetition_ = 0;
    qint64 shownNumber_ = 0;
    QString shownForename_, shownSurname_; // as stored: what the line names
    // Set when the dancer shown was found by what the search boxes hold, by
    // one hit or chosen from the hits; any edit of a search box clears it.
    bool foundBySearch_ = false;
    // The hit list still answers what the search boxes hold.
    bool hitsFromBoxes_ = false;
    // What the search boxes held at the last search.
    QStringList searchedTexts_;
    QStringList searchTexts() const;
    std::vector<qint64> hits_;
    int hitsCompetition_ = 0;
};

} // namespace tr::entries
