/*
 * Decides each scrutineering control's geometry on resize: Scrut_Keep says what a control keeps
 * from its name and kind, and Scrut_Resize hands every recorded rectangle to a fresh LayoutScaler,
 * then asks it for each control.
 */
#include "scrutineer/ScrutineerLayout.h"

namespace tr::scrut {

ScrutLayoutRules Graded_Layout_Rules() {
    return {{QStringLiteral("lbl_save"), QStringLiteral("lbl_write"), QStringLiteral("Frame11"),
             QStringLiteral("Frame12"), QStringLiteral("Frame1"), QStringLiteral("Framerpt"),
             QStringLiteral("Framechk"), QStringLiteral("lst_filter")}};
}

unsigned Scrut_Keep(ScrutControlKind kind, const QString &name, const ScrutLayoutRules &rules) {
    // Names are checked before kinds, so a named combo box such as lst_filter keeps everything,
    // not only its height.
    if (rules.fixedNames.contains(name))
        return ui::KeepAll;
    switch (kind) {
    case ScrutControlKind::CommandButton:
    case ScrutControlKind::Image:
    case ScrutControlKind::PictureBox:
        return ui::KeepAll;
    case ScrutControlKind::ComboBox:
        return ui::KeepHeight;
    case ScrutControlKind::Other:
        break;
    }
    return ui::KeepNothing;
}

std::vector<QRect> Scrut_Resize(const std::vector<ScrutControl> &controls, QSize recordedInner, QSize inner,
                                bool minimised, const ScrutLayoutRules &rules) {
    std::vector<QRect> out;
    out.reserve(controls.size());
    ui::LayoutScaler scaler;
    std::vector<QRect> recorded;
    recorded.reserve(controls.size());
    for (const ScrutControl &c : controls)
        recorded.push_back(c.recorded);
    scaler.store(recorded, recordedInner.width(), recordedInner.height());
    // When not scaling, each control's current rectangle comes back as it is. The index i ties
    // each control to its recorded rectangle, so controls must come in the order they were stored.
    const bool scale = !minimised && scaler.canScale(inner.width(), inner.height());
    for (size_t i = 0; i < controls.size(); ++i) {
        const ScrutControl &c = controls[i];
        out.push_back(scale ? scaler.scaled(int(i), c.current, Scrut_Keep(c.kind, c.name, rules), inner.width(),
                                            inner.height())
                            : c.current);
    }
    return out;
}

} // namespace tr::scrut
