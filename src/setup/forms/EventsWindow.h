#pragma once
// The events (age groups) of the current competition in an editable grid,
// with a list of the competition's dance categories opened by F2.
// Window form "frmgroups": its objectName, by which the tests find it.

#include "scrutineer/EventTotals.h"
#include "ui/forms/GridWindow.h"

#include <QStringList>

class QGroupBox;
class QListWidget;

namespace tr::setup {

class EventsWindow : public tr::ui::GridWindow {
    Q_OBJECT
public:
    explicit EventsWindow(QWidget *parent = nullptr);
    ~EventsWindow() override;

    void cleanUpEvents();
    void setGridHeadings();
    void refreshGrid();
    void loadCategoryLookup();
    bool isKnownCategory(const QString &code) const;
    // The competition's category codes, entry i - 1 for the list entry whose item data is i.
    const QStringList &categoryCodes() const { return codes_; }
    int rememberedRow() const { return rememberedRow_; }
    int rememberedCol() const { return rememberedCol_; }

    // The category list: choosing the entry at `index`, and the list losing the focus.
    void categoryChosen(int index);
    void categoryListLeft();

protected:
    tr::ui::GridTable gridTable() override;
    void onLoad() override;
    void loadGrid() override;
    bool saveChanges() override;

private:
    // Before a save writes: no two events share a code (told when they do),
    // and the stored events are cleaned up, so the reload reads them so.
    bool codesUniqueAndCleanedUp();
    void buildCategoryList();
    void setupGrid();
    void showCategoryList();
    void writeNewRowDefaults(int row);

    // The events the save being made could not total.
    tr::scrut::Retotals retotals_;
    QGroupBox *categoryFrame_ = nullptr;
    QListWidget *categoryList_ = nullptr;
    QObject *lookupFocusWatch_ = nullptr;

    QStringList codes_;
    int rememberedRow_ = 2;
    int rememberedCol_ = 1;
    bool choosing_ = false;
};

} // namespace tr::setup
