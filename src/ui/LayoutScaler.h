#pragma once
// Proportional re-layout of a window's controls. Positions and sizes are
// recorded once and every rescale starts from that record, so resizing
// back and forth never drifts.

#include <QRect>
#include <QSize>

#include <vector>

namespace tr::ui {

// What a control keeps instead of scaling (a kept property is not written).
enum Keep : unsigned {
    KeepNothing = 0,
    KeepLeft = 1,
    KeepTop = 2,
    KeepWidth = 4,
    KeepHeight = 8,
    KeepSize = KeepWidth | KeepHeight,
    KeepLeftAndSize = KeepLeft | KeepSize,
    KeepAll = KeepLeft | KeepTop | KeepSize,
};

// The kinds of control the keep rules tell apart.
enum class ControlKind { CommandButton, ComboBox, TextBox, Other };

// Per window: what each kind keeps. Labels, frames, lists, grids, check
// boxes and the rest always scale fully.
struct ScaleRules {
    unsigned commandButtons = KeepSize;
    unsigned comboBoxes = KeepHeight;
    unsigned textBoxes = KeepNothing;
    // False leaves every control where it was placed when the window resizes.
    bool rescale = true;

    unsigned keepFor(ControlKind kind) const;
};

// A control as it stands, for finding how far its window may shrink.
struct PlacedControl {
    QRect current;         // where it is now: a kept property keeps this
    unsigned keep = KeepNothing;
    int container = -1;    // the index of the frame it lies in; -1: the window
};

class LayoutScaler {
public:
    // Records the controls' geometry and the window's inner size.
    void store(const std::vector<QRect> &controls, int innerWidth, int innerHeight);
    bool stored() const { return stored_; }
    int count() const { return int(layout_.size()); }
    const QRect &recorded(int index) const { return layout_.at(size_t(index)); }

    // False when nothing may be scaled: nothing stored, or a stored or
    // current inner size of zero.
    bool canScale(int innerWidth, int innerHeight) const;

    // The new geometry of control `index` for the given inner size; the
    // kept properties come from `current`.
    QRect scaled(int index, const QRect &current, unsigned keep, int innerWidth, int innerHeight) const;

    // The smallest inner size down to which scaling keeps every control
    // clear of the controls it is clear of at the stored size, and inside
    // the frame (or window) it lies in; `controls` in the stored order. What
    // keeps its place or size while others shrink towards it sets the limit.
    // Never larger than the stored size; an empty size when nothing is stored.
    QSize smallestWhole(const std::vector<PlacedControl> &controls) const;

private:
    std::vector<QRect> layout_;
    int width_ = 0;
    int height_ = 0;
    bool stored_ = false;
};

} // namespace tr::ui
