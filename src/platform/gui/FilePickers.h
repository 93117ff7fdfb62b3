#pragma once
// Every file or folder picker the program shows chooses only: no drop, drag,
// Delete or Rename changes a file through it. Its files are shown by a model
// that is read-only and its views neither drag, take drops nor edit; the
// toolkit's own Rename and Delete find the model read-only and do nothing.
// A folder picker still makes a new folder, when New Folder is pressed, in
// every folder it reaches that this account may write in (judged without
// writing there: nothing is written until the press), and its new folder
// may be named where it stands, as it is made; New Folder is grey
// everywhere else, and one that fails says why.
//
// USAGE
//   QFileDialog dialog(owner, title, start);
//   tr::gui::chooseOnly(dialog);          // a picker the program makes
//   tr::gui::execChoosingOnly(printDialog); // a dialog that opens pickers of its own

class QDialog;
class QFileDialog;
class QWidget;

namespace tr::gui {

// Makes `dialog` a picker that changes no file (see above). Safe to call
// again; call it once the dialog's mode and options are set.
void chooseOnly(QFileDialog &dialog);

// Every picker that `window` opens while it lives (the print dialog's
// "Output file") chooses only too, and is the toolkit's own, whose keys the
// guard can hold.
void pickersInsideChooseOnly(QWidget &window);

// Runs `dialog` guarded (execGuarded), every picker it opens the toolkit's
// own and choosing only.
int execChoosingOnly(QDialog &dialog);

} // namespace tr::gui
