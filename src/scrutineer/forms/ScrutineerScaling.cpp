/*
 * Sorts a widget into a control kind and looks up what it keeps when the window scales; an
 * ancestor named in the fixed list overrides that with KeepAll.
 */
#include "scrutineer/forms/ScrutineerScaling.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace tr::scrut {

ScrutControlKind scrutineerKindOf(const QWidget *w) {
    // Check and radio buttons are not command buttons; the two properties are read before a
    // label's picture is looked at.
    if (qobject_cast<const QComboBox *>(w))
        return ScrutControlKind::ComboBox;
    if (qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QCheckBox *>(w) &&
        !qobject_cast<const QRadioButton *>(w))
        return ScrutControlKind::CommandButton;
    if (w->property(kPictureBoxProperty).toBool())
        return ScrutControlKind::PictureBox;
    if (w->property(kImageProperty).toBool())
        return ScrutControlKind::Image;
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->pixmap().isNull())
        return ScrutControlKind::Image;
    return ScrutControlKind::Other;
}

unsigned scrutineerKeepFor(const QWidget *w, const ScrutLayoutRules &rules) {
    // What a fixed frame holds stays where it is in it.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (rules.fixedNames.contains(p->objectName()))
            return ui::KeepAll;
    return Scrut_Keep(scrutineerKindOf(w), w->objectName(), rules);
}

} // namespace tr::scrut
