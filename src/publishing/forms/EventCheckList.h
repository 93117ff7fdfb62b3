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
    QCheckBox *eventBox(int i) const;
    int eventCount() const { return int(events_.size()) - 1; }
    // The codes of the ticked events, in list order.
    QStringList selectedCodes() const;

    // The hidden letters of the pages; tests fix them.
    void setLetterSource(LetterSource letters) { letters_ = std::move(letters); }

    void eventBoxClicked(int index);
    void selectAllClicked();
    void goClicked();
    void scrollEventList();

protected:
    EventCheckList(const char *name, const QString &caption, EventLabel label, QWidget *parent);

    void onLoad() override;
    bool onUnload() override;
    void resizeEvent(QResizeEvent *event) override;

    // Writes the site for the ticked events; false when nothing could be written (the user has been told).
    virtual bool writeSite(const QStringList &codes, const Progress &progress, ExportReport &report) = 0;

    // The competition the window was opened on: its events, pages and headings.
    tr::publishing::Competition ownCompetition() const;
    const LetterSource &letters() const { return letters_; }

    QGroupBox *toolFrame_ = nullptr;
    QLabel *instructionLabel_ = nullptr;
    QPushButton *selectAllButton_ = nullptr;
    QAbstractButton *goButton_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QScrollBar *scrollBar_ = nullptr;
    QWidget *eventPanel_ = nullptr;
    QLabel *fillerLabel_ = nullptr;

private:
    void loadEventBoxes();

    EventLabel labelKind_;
    QString caption_; // the window's own, after the competition's name
    LetterSource letters_ = Random_Letter;
    std::vector<QCheckBox *> boxes_;        // element 0 is the template
    std::vector<EventChoice> events_;       // row 0 holds nothing
    std::vector<EventChoice> tickedEvents_;
};

} // namespace tr::publishing
