#pragma once
// The trophy wizard: choose or create a trophy, then pick its events, dances
// and qualifying custom values, one page each. A page is stored when it is
// left by Next, Previous or Finish.
// Window form "frmwizardtrophies": its objectName, by which the tests find it.

#include "publishing/TrophyWizard.h"
#include "ui/forms/ChildWindow.h"

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::publishing {

class TrophyWizardWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    // The pages in the order Next walks them.
    enum class Page { Trophies, Groups, Dances, Values };

    explicit TrophyWizardWindow(QWidget *parent = nullptr);

    // The trophy being edited: -1 for a new one not yet stored.
    int trophyId() const { return trophyId_; }

    void trophyChosen();
    void createClicked();
    void deleteClicked();
    // The pages' buttons, each acting on the page it is on. Next on the
    // trophies page opens the trophy (creating a new one); on the last page
    // it is Finish.
    void addClicked(Page page);
    void removeClicked(Page page);
    void resetClicked(Page page);
    void previousClicked(Page page);
    void nextClicked(Page page);

protected:
    void onLoad() override;

private:
    // A page's controls. A list page's Next waits for an included entry
    // unless `next` is null (Finish never waits).
    struct PageControls {
        QGroupBox *box = nullptr;
        QListWidget *available = nullptr;
        QListWidget *included = nullptr;
        QPushButton *next = nullptr;
    };

    void buildControls();
    void buildListPage(Page page);
    PageControls &pageControls(Page page) { return pages_[size_t(page)]; }
    void fillTrophyList();
    // The trophies page's Next: a new trophy is stored first. False when
    // there is no name or the trophy could not be stored.
    bool openTrophy();
    void showPage(Page page);
    void loadPage(Page page);
    // Moves the selected entries; false when the source list was empty.
    bool move(QListWidget *source, QListWidget *target);
    bool savePage(Page page);
    void showChangesSaved();

    QLabel *headingLabel_ = nullptr;
    QLabel *infoLabel_ = nullptr;

    QComboBox *trophyList_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QPushButton *openButton_ = nullptr;

    std::array<PageControls, 4> pages_;

    int trophyId_ = 0;
    std::vector<int> trophyIds_;
};

} // namespace tr::publishing
