/*
 * Holds the scrutineer window's layout rules: a list of control names that never move or resize, a
 * keep rule for each control kind, and Scrut_Resize. Scrut_Resize loads every control's recorded
 * rectangle into a fresh LayoutScaler and returns each control's rectangle for the new inner size.
 */
#include "ui/ScrutineerLayout.h"

namespace tr::ui {

ScrutLayoutRules Graded_Layout_Rules() {
    return {{QStringLiteral("lbl_save"), QStringLiteral("lbl_write"), QStringLiteral("Frame11"),
             QStringLiteral("Frame12"), QStringLiteral("Frame1"), QStringLiteral("Framerpt"),
             QStringLiteral("Framechk"), QStringLiteral("lst_filter")}};
}

// A name in fixedNames keeps everything, whatever its kind. Buttons, images and picture boxes also
// keep place and size, combo boxes keep only their height, and everything else scales fully.
unsigned Scrut_Keep(ScrutControlKind kind, const QString &name, const ScrutLayoutRules &rules) {
    if (rules.fixedNames.contains(name))
        return KeepAll;
    switch (kind) {
    case ScrutControlKind::CommandButton:
    case ScrutControlKind::Image:
    case ScrutControlKind::PictureBox:
        return KeepAll;
    case ScrutControlKind::ComboBox:
        return KeepHeight;
    case ScrutControlKind::Other:
        break;
    }
    return KeepNothing;
}

std::vector<QRect> Scrut_Resize(const std::vector<ScrutControl> &controls, QSize recordedInner, QSize inner,
                                bool minimised, const ScrutLayoutRules &rules) {
    std::vector<QRect> out;
    out.reserve(controls.size());
    LayoutScaler scaler;
    std::vector<QRect> recorded;
    recorded.reserve(controls.size());
    // The scaler is rebuilt on every call from the recorded rectangles. The result therefore
    // depends only on recordedInner and inner, never on earlier resizes.
    for (const ScrutControl &c : controls)
        recorded.push_back(c.recorded);
    scaler.store(recorded, recordedInner.width(), recordedInner.height());
    // When the window is minimised, or either inner size has a zero side, every control comes back
    // at its current rectangle.
    const bool scale = !minimised && scaler.canScale(inner.width(), inner.height());
    for (size_t i = 0; i < controls.size(); ++i) {
        const ScrutControl &c = controls[i];
        out.push_back(scale ? scaler.scaled(int(i), c.current, Scrut_Keep(c.kind, c.name, rules), inner.width(),
                                            inner.height())
                            : c.current);
    }
    return out;
}

} // namespace tr::ui
