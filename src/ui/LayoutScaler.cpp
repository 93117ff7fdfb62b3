#include "ui/LayoutScaler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tr::ui {

namespace {

// What a control keeps of its designed gap to the edges of its frame, and
// to a neighbour, as the window shrinks; a closer gap is kept as it is.
constexpr double kEdgeClearance = 4;
constexpr double kClearance = 1;

// A length along one axis as the window scales by a factor f: fixed + perUnit * f.
struct Linear {
    double fixed = 0;
    double perUnit = 0;
    double at(double f) const { return fixed + perUnit * f; }
    Linear operator-(const Linear &o) const { return {fixed - o.fixed, perUnit - o.perUnit}; }
};

// Where a control starts and ends along one axis.
struct Extent {
    Linear lo, hi;
};

Extent extentOf(int recordedPos, int recordedLength, int currentPos, int currentLength, bool keepPos,
                bool keepLength) {
    const Linear lo = keepPos ? Linear{double(currentPos), 0} : Linear{0, double(recordedPos)};
    const Linear length = keepLength ? Linear{double(currentLength), 0} : Linear{0, double(recordedLength)};
    return {lo, {lo.fixed + length.fixed, lo.perUnit + length.perUnit}};
}

// The smallest factor down to which `gap`, at least 0 at the stored size,
// keeps its clearance. 0 when shrinking never closes it: it widens, or it
// only shrinks in proportion with the window, as the design has it.
double floorOf(const Linear &gap, double clearance = kClearance) {
    if (gap.perUnit <= 0 || gap.fixed >= 0)
        return 0;
    const double keep = std::min(clearance, gap.at(1));
    return std::clamp((keep - gap.fixed) / gap.perUnit, 0.0, 1.0);
}

// The factor down to which two extents stay apart, -1 when they overlap at the stored size.
double apartFloor(const Extent &a, const Extent &b) {
    if (a.hi.at(1) <= b.lo.at(1))
        return floorOf(b.lo - a.hi);
    if (b.hi.at(1) <= a.lo.at(1))
        return floorOf(a.lo - b.hi);
    return -1;
}

} // namespace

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
    // Where both ends scale, each end is rounded on its own: two controls that
    // meet in the design still meet, never drawn a pixel over each other.
    const auto span = [&round](bool keepPos, bool keepLength, int pos, int length, int currentPos, int currentLength,
                               double f) -> std::pair<int, int> {
        const int start = keepPos ? currentPos : round(f * pos);
        if (keepLength)
            return {start, currentLength};
        if (keepPos)
            return {start, round(f * length)};
        return {start, round(f * (pos + length)) - start};
    };
    const auto [left, width] =
        span(keep & KeepLeft, keep & KeepWidth, r.x(), r.width(), current.x(), current.width(), xf);
    const auto [top, height] =
        span(keep & KeepTop, keep & KeepHeight, r.y(), r.height(), current.y(), current.height(), yf);
    return QRect(left, top, width, height);
}

QSize LayoutScaler::smallestWhole(const std::vector<PlacedControl> &controls) const {
    if (!stored_ || width_ <= 0 || height_ <= 0)
        return {};
    const size_t n = std::min(controls.size(), layout_.size());
    std::vector<Extent> xs, ys;
    for (size_t i = 0; i < n; ++i) {
        const QRect &r = layout_[i];
        const QRect &c = controls[i].current;
        const unsigned k = controls[i].keep;
        xs.push_back(extentOf(r.x(), r.width(), c.x(), c.width(), k & KeepLeft, k & KeepWidth));
        ys.push_back(extentOf(r.y(), r.height(), c.y(), c.height(), k & KeepTop, k & KeepHeight));
    }
    const auto containerOf = [&](size_t i) {
        const int c = controls[i].container;
        return c >= 0 && size_t(c) < n ? c : -1;
    };
    double fx = 0, fy = 0;

    // Inside the frame or window it lies in.
    for (size_t i = 0; i < n; ++i) {
        const int c = containerOf(i);
        const Linear width = c < 0 ? Linear{0, double(width_)} : xs[size_t(c)].hi - xs[size_t(c)].lo;
        const Linear height = c < 0 ? Linear{0, double(height_)} : ys[size_t(c)].hi - ys[size_t(c)].lo;
        // One already cut off at the stored size is no limit.
        if (const Linear room = width - xs[i].hi; room.at(1) >= 0)
            fx = std::max(fx, floorOf(room, kEdgeClearance));
        if (const Linear room = height - ys[i].hi; room.at(1) >= 0)
            fy = std::max(fy, floorOf(room, kEdgeClearance));
    }

    // Clear of its neighbours in the same frame. Two apart along one axis
    // only must stay apart along it; two apart along both, along either.
    std::vector<std::pair<double, double>> either;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (containerOf(i) != containerOf(j))
                continue;
            const double x = apartFloor(xs[i], xs[j]);
            const double y = apartFloor(ys[i], ys[j]);
            if (x < 0 && y < 0)
                continue; // drawn over each other by design: a frame round buttons, an overlay
            if (y < 0)
                fx = std::max(fx, x);
            else if (x < 0)
                fy = std::max(fy, y);
            else
                either.emplace_back(x, y);
        }
    for (const auto &[x, y] : either) {
        if (x <= fx || y <= fy)
            continue;
        // Whichever costs fewer pixels.
        if ((x - fx) * width_ <= (y - fy) * height_)
            fx = x;
        else
            fy = y;
    }
    // A whole pixel is a whole pixel, whatever the division left over.
    const auto pixels = [](double v) { return int(std::ceil(v - 1e-6)); };
    return {pixels(fx * width_), pixels(fy * height_)};
}

} // namespace tr::ui
