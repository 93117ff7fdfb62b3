#pragma once
// The main window's bottom line, for windows tested without the main window:
// records what each says there, while it lives.
#include "ui/forms/ChildWindow.h"

#include <QStringList>

namespace trtest {

class BottomLine final : public tr::ui::WindowHost {
public:
    BottomLine() : previous_(tr::ui::WindowHost::instance()) { setInstance(this); }
    ~BottomLine() override { setInstance(previous_); }
    BottomLine(const BottomLine &) = delete;
    BottomLine &operator=(const BottomLine &) = delete;

    // As without a host: the window opens on its own.
    QWidget *showWindow(const QString &, const tr::ui::WindowFactory &create) override {
        QWidget *w = create ? create() : nullptr;
        if (w)
            w->show();
        return w;
    }
    void tellOnBottomLine(const QString &text) override { lines << text; }

    bool said(const QString &text) const { return lines.contains(text); }
    void clear() { lines.clear(); }

    QStringList lines;

private:
    tr::ui::WindowHost *previous_;
};

} // namespace trtest
