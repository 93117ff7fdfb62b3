#pragma once
// The base of the two results export windows: the tick list of the window's
// competition's events in a scrolling panel, Select All, Go and the progress
// bar. The windows add what Go writes.

#include "publishing/Publishing.h"
#include "ui/forms/ChildWindow.h"

#include <vector>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tr::publishing {

class EventCheckList : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    // Element i of the check-box array (1 to n); element 0 is the template.
    QCheckBox *arrayText(int i) const;
    int eventCount() const { return int(allGroups_.size()) - 1; }
    // The codes of the ticked events, in list order.
    QStringList Selected_Codes() const;

    // The hidden letters of the pages; tests fix them.
    void setLetterSource(LetterSource letters) { letters_ = std::move(letters); }

    void arrayText_Click(int index);
    void CmdSel_Click();
    void CmdRun_Click();
    void Scroll_Group_List();

protected:
    EventCheckList(const char *name, const QString &caption, EventLabel label, QWidget *parent);

    void onLoad() override;
    bool onUnload() override;
    void resizeEvent(QResizeEvent *event) override;

    // Writes the site for the ticked events; false when nothing could be written (the user has been told).
    virtual bool Write_Site(const QStringList &codes, const Progress &progress, ExportReport &report) = 0;

    // The competition the window was opened on: its events, pages and headings.
    tr::publishing::Competition ownCompetition() const;
    const LetterSource &letters() const { return letters_; }

    QGroupBox *Frame1_ = nullptr;
    QLabel *Label1_ = nullptr;
    QPushButton *CmdSel_ = nullptr;
    QAbstractButton *CmdRun_ = nullptr;
    QProgressBar *ProgressBar1_ = nullptr;
    QScrollBar *VScroll_ = nullptr;
    QWidget *PicBox_ = nullptr;
    QLabel *lblFiller_ = nullptr;

private:
    void Load_Group_Checkboxes();

    EventLabel labelKind_;
    LetterSource letters_ = Random_Letter;
    std::vector<QCheckBox *> boxes_;        // element 0 is the template
    std::vector<EventChoice> allGroups_;    // row 0 holds nothing
    std::vector<EventChoice> selectedGroups_;
};

} // namespace tr::publishing
