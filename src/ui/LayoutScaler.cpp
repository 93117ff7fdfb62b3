#include "ui/LayoutScaler.h"

#include <cmath>

namespace tr::ui {

unsigned ScaleRules::keepFor(ControlKind kind) const {
    switch (kind) {
    case ControlKind::CommandButton: return commandButtons;
    case ControlKind::ComboBox: return comboBoxes;
    case ControlKind::TextBox: return textBoxes;
    case ControlKind::Other: break;
    }
    return KeepNothing;
}

void LayoutScaler::store(const std::vector<QRect> &controls, int innerWidth, int innerHeight) {
    layout_ = controls;
    width_ = innerWidth;
    height_ = innerHeight;
    stored_ = true;
}

bool LayoutScaler::canScale(int innerWidth, int innerHeight) const {
    return stored_ && width_ > 0 && height_ > 0 && innerWidth > 0 && innerHeight > 0;
}

QRect LayoutScaler::scaled(int index, const QRect &current, unsigned keep, int innerWidth,
                           int innerHeight) const {
    const QRect &r = recorded(index);
    const double xf = double(innerWidth) / width_;
    const double yf = double(innerHeight) / height_;
    const auto round = [](double v) { return int(std::lround(v)); };
    const int left = (keep & KeepLeft) ? current.x() : round(xf * r.x());
    const int top = (keep & KeepTop) ? current.y() : round(yf * r.y());
    const int width = (keep & KeepWidth) ? current.width() : round(xf * r.width());
    const int height = (keep & KeepHeight) ? current.height() : round(yf * r.height());
    return QRect(left, top, width, height);
}

} // namespace tr::ui
