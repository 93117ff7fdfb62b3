#pragma once
// Layout scaling of the scrutineering windows. They are laid out at their
// designed size and opened maximised: grids, result frames and lists grow
// with the window, while the command column (buttons, pictures and a fixed
// list of named frames and lists) keeps its designed place and size, so the
// dance buttons' arrangement survives every resize. Combo boxes keep their
// height, which follows their font. Fonts are never scaled.

#include "ui/LayoutScaler.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace tr::scrut {

// The kinds of control the scrutineering windows' rules tell apart.
enum class ScrutControlKind { CommandButton, Image, PictureBox, ComboBox, Other };

struct ScrutLayoutRules {
    // Controls that keep their designed position and size, by objectName.
    QStringList fixedNames;
};

// The graded window's fixed controls by name.
ScrutLayoutRules Graded_Layout_Rules();

// What a control keeps on resize: everything for command buttons, images,
// picture boxes and the named controls; the height for combo boxes;
// nothing for the rest.
unsigned Scrut_Keep(ScrutControlKind kind, const QString &name, const ScrutLayoutRules &rules);

// One control of a window in its enumeration order.
struct ScrutControl {
    QString name;
    ScrutControlKind kind = ScrutControlKind::Other;
    QRect recorded; // at the designed size
    QRect current;  // now
};

// The controls' geometries for the inner size `inner`, from the layout
// recorded at `recordedInner`. A minimised window, or a size of zero, leaves
// every control where it is. Every value comes from the record, so resizing
// back and forth never drifts.
std::vector<QRect> Scrut_Resize(const std::vector<ScrutControl> &controls, QSize recordedInner, QSize inner,
                                bool minimised, const ScrutLayoutRules &rules);

} // namespace tr::scrut
