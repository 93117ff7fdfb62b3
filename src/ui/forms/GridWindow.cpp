#include "ui/forms/GridWindow.h"

#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tr::ui {

GridWindow::GridWindow(const GridWindowLayout &layout, QWidget *parent, GridEditor *grid)
    : ChildWindow(parent), grid_(grid ? grid : new GridEditor), title_(layout.title) {
    setObjectName(QLatin1String(layout.formName));
    resize(layout.size);

    // Made in tab order: the grid, then the buttons; the window's own
    // controls follow.
    frame_ = frame(this, layout.frameName, layout.frameCaption, layout.frame);
    if (!layout.frameTip.isEmpty())
        frame_->setToolTip(layout.frameTip);
    grid_->setParent(frame_);
    if (layout.gridAt.isEmpty()) {
        // Laid out, the grid grows with its frame without being scaled itself.
        auto *lay = new QVBoxLayout(frame_);
        lay->addWidget(grid_);
    } else {
        grid_->setGeometry(layout.gridAt);
    }
    if (!layout.gridTip.isEmpty())
        grid_->grid()->setToolTip(layout.gridTip);

    for (const GridWindowLayout::Button &wanted : layout.buttons) {
        QAbstractButton *b = nullptr;
        if (wanted.icon) {
            b = pictureButton(this, wanted.name, wanted.text, *wanted.icon);
        } else {
            b = new QPushButton(wanted.text, this);
            b->setObjectName(QLatin1String(wanted.name));
        }
        b->setGeometry(wanted.at);
        buttons_.push_back(b);
        switch (wanted.role) {
        case GridWindowLayout::Role::Add:
            onClick(b, QStringLiteral("Add row"), [this] { addClicked(); });
            break;
        case GridWindowLayout::Role::Save:
            // By the button (which takes no focus, so no focus change asks
            // for the open cell's rule) and by the keys alike: the grid's
            // save passes the open cell through its rule first.
            onClick(b, QStringLiteral("Save rows"), [this] { saveClicked(); });
            onSaveKey(QStringLiteral("Save rows"), [this] { saveClicked(); });
            break;
        case GridWindowLayout::Role::Delete:
            onClick(b, QStringLiteral("Delete row"), [this] { deleteClicked(); });
            break;
        case GridWindowLayout::Role::Own:
            break;
        }
    }

    if (layout.picture) {
        auto *picture = new QLabel(this); // decorative
        picture->setObjectName(QStringLiteral("Picture1"));
        picture->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(*layout.picture);
    }

    ScaleRules rules;
    rules.commandButtons = layout.buttonsKeep;
    rules.comboBoxes = KeepHeight;
    rules.textBoxes = KeepNothing;
    setScaleRules(rules);

    on(grid_, &GridEditor::changedChanged, QStringLiteral("Mark changes"), [this](bool now) { setChanged(now); });
}

QAbstractButton *GridWindow::button(const char *name) const {
    for (QAbstractButton *b : buttons_)
        if (b->objectName() == QLatin1String(name))
            return b;
    return nullptr;
}

void GridWindow::onLoad() {
    setWindowTitle(competitionName() + title_);
    grid_->setChanged(false);
    setChanged(false);
    if (!openDatabase())
        return;
    grid_->setTable(gridTable());
    grid_->setDatabase(&db());
    storeControlLayout();
    maximise();
    loadGrid();
    grid_->setChanged(false);
    setChanged(false);
}

void GridWindow::loadGrid() { grid_->refreshGrid(); }

bool GridWindow::onUnload() {
    // Typed text still in the editor is a change the save question asks
    // about; it stays in the editor, so Yes passes it through its rule like
    // any save. An emptied cell (Delete, refused as required) is only
    // abandoned.
    if (grid_->holdsTypedText())
        grid_->setChanged(true);
    if (!ChildWindow::onUnload())
        return false;
    grid_->setDatabase(nullptr); // the connection is closed
    return true;
}

bool GridWindow::saveChanges() {
    const bool saved = grid_->saveChanges();
    setChanged(grid_->isChanged());
    return saved;
}

void GridWindow::addClicked() { grid_->addClicked(); }

bool GridWindow::saveClicked() { return saveChanges(); }

void GridWindow::deleteClicked() {
    grid_->deleteClicked();
    setChanged(grid_->isChanged());
}

} // namespace tr::ui
