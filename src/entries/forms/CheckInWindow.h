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

    void cmd_search_Click();
    void cmd_cancel_Click();
    void cmd_reg_all_Click();
    void cmd_register_Click();
    void cmd_no_card_Click();
    void cmd_unreg_Click();
    // False when nothing was saved (the user has been told).
    bool cmd_save_Click();
    void lst_results_Click(int index);

protected:
    void onLoad() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Clear_Registration_Form();
    void Search_Competitors(const SearchNumber &number);
    void Show_Search_Results();
    void Hide_Search_Results();
    bool Show_Competitor(int competitionId, qint64 number);
    void Show_Confirmation(const QString &text);
    void Set_Registration(Registration r, const QString &done);
    void Set_Status(Registration r);
    void Set_Default_Button(QPushButton *button);
    bool Shown_In_Current_Competition() const;
    enum class SaveOutcome { Saved, Refused, Failed };
    // Refused: a box holds what its field can't take; the user is told which
    // and the form stays as typed.
    SaveOutcome Save_Details();
    // Whether Enter registers the dancer shown: only while the search boxes
    // hold, unedited, what found that dancer.
    bool Enter_Registers() const;
    // Draws as the default the button Enter presses now.
    void Update_Default_Button();

    QLineEdit *search_num;
    QLineEdit *search_firstname;
    QLineEdit *search_lastname;
    QPushButton *cmd_search;
    QPushButton *cmd_cancel;
    QPushButton *cmd_reg_all;
    QLabel *lbl_search;
    QListWidget *lst_results;

    QGroupBox *frm_reg;
    QLineEdit *update_num;
    QLineEdit *update_firstname;
    QLineEdit *update_lastname;
    QLineEdit *update_address1;
    QLineEdit *update_address2;
    QLineEdit *update_town;
    QLineEdit *update_age;
    QLineEdit *update_teacher;
    QLineEdit *update_notes;
    QLabel *lbl_no_card;
    QLabel *img_reg_yes;
    QLabel *img_amber;
    QLabel *img_reg_no;
    QPushButton *cmd_register;
    QPushButton *cmd_no_card;
    QPushButton *cmd_unreg;
    QPushButton *cmd_save;

    QPushButton *default_ = nullptr;
    bool changed_ = false;
    bool filling_ = false;
    // The competitor in the detail frame and the competition it was found in.
    int shownCompetition_ = 0;
    qint64 shownNumber_ = 0;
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
