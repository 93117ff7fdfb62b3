#pragma once
// The base of the windows that edit one table in a grid (judges, dances,
// competitions, events, competitors): a frame holding the grid editor, the
// Add, Save and Delete buttons, the picture, the scale rules, and the load,
// save, add, delete and unload steps, which go to the grid. Every way the
// window saves (its button, Ctrl+S, Yes to the save question) comes to
// saveChanges, and so to the grid's one save, which passes the open cell
// and every cell it writes through their rules first.
//
// USAGE
//   JudgesWindow::JudgesWindow(QWidget *parent) : GridWindow(layout(), parent) {
//       grid()->setCols(3);                 // in the order the grid needs them
//       grid()->setHooks(hooks);            // headings, checks, messages
//   }
//   GridTable JudgesWindow::gridTable() { ... }   // bound at load to competitionId()
// A window with more to load overrides loadGrid; one with more to save or
// delete overrides saveChanges or deleteClicked and calls the base's.

#include "ui/GridRecords.h"
#include "ui/forms/ChildWindow.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStyle>

#include <optional>
#include <vector>

class QAbstractButton;
class QGroupBox;

namespace tr::ui {

class GridEditor;

// Where a grid window's controls go; sizes in pixels.
struct GridWindowLayout {
    // What a button does; Own buttons are the window's to connect.
    enum class Role { Add, Save, Delete, Own };
    struct Button {
        Role role;
        const char *name; // objectName
        QString text;     // the caption; a picture button's tooltip
        QRect at;
        // A picture button shows this icon; without one the button is captioned.
        std::optional<QStyle::StandardPixmap> icon = std::nullopt;
    };

    const char *formName;          // the window's objectName
    QString title;                 // after the competition's name: " - Judges"
    QSize size;
    const char *frameName = "Frame1";
    QString frameCaption;
    QString frameTip;
    QRect frame;
    QRect gridAt;                  // inside the frame; empty: the grid fills the frame
    QString gridTip;
    std::vector<Button> buttons;   // in tab order
    std::optional<QRect> picture;  // the decorative picture, if the window has one
    unsigned buttonsKeep = KeepLeftAndSize;
};

class GridWindow : public ChildWindow {
    Q_OBJECT
public:
    // `grid`: a window's own kind of grid editor (it takes it over); null: the plain one.
    explicit GridWindow(const GridWindowLayout &layout, QWidget *parent = nullptr, GridEditor *grid = nullptr);

    GridEditor *grid() const { return grid_; }
    QGroupBox *gridFrame() const { return frame_; }
    // The button named `name`, or null.
    QAbstractButton *button(const char *name) const;

    virtual void addClicked();
    // False when the save failed (the user has been told).
    virtual bool saveClicked();
    virtual void deleteClicked();

protected:
    // The grid's table, bound to the window's own competition (competitionId()).
    virtual GridTable gridTable() = 0;
    // Reads the records into the grid once the connection is open.
    virtual void loadGrid();

    void onLoad() override;
    bool onUnload() override;
    bool saveChanges() override;

private:
    GridEditor *grid_ = nullptr;
    QGroupBox *frame_ = nullptr;
    std::vector<QAbstractButton *> buttons_;
    QString title_;
};

} // namespace tr::ui
