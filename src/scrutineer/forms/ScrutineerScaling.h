#pragma once
// The scrutineering windows' scaling rules applied to real controls. A window
// overrides ChildWindow::keepFor with scrutineerKeepFor and records its layout
// with storeControlLayout at its designed size before it is maximised.

#include "scrutineer/ScrutineerLayout.h"

class QWidget;

namespace tr::scrut {

// A label showing a picture, or any control marked with the property
// "image", counts as an image; a control marked "pictureBox" as a picture box.
inline const char *const kImageProperty = "image";
inline const char *const kPictureBoxProperty = "pictureBox";

ScrutControlKind scrutineerKindOf(const QWidget *w);

// What `w` keeps by Scrut_Keep; everything inside a fixed frame keeps its place too.
unsigned scrutineerKeepFor(const QWidget *w, const ScrutLayoutRules &rules);

} // namespace tr::scrut
