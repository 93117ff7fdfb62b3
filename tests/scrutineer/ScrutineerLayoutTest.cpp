/*
 * Checks two layout helpers. Scrut_Keep decides, from a control's kind and name and a window's
 * rules, which of its sizes stay fixed. Scrut_Resize scales each control's recorded geometry from
 * the designed size to the window's inner size. The resize helper stores every result as the
 * control's current geometry, so successive calls behave like a window resized again and again,
 * and show that scaling always starts from the recorded geometry.
 */
#include "scrutineer/ScrutineerLayout.h"

#include <gtest/gtest.h>

using namespace tr::ui;
using namespace tr::scrut;

namespace {

// The graded window's designed inner size in pixels, and a few of its controls.
const QSize kDesigned(777, 610);

std::vector<ScrutControl> controls() {
    return {
        {QStringLiteral("GrdOR"), ScrutControlKind::Other, {300, 320, 240, 200}, {300, 320, 240, 200}},
        {QStringLiteral("CmdScrut"), ScrutControlKind::CommandButton, {16, 440, 113, 25}, {16, 440, 113, 25}},
        {QStringLiteral("img_save_on"), ScrutControlKind::Image, {10, 500, 20, 20}, {10, 500, 20, 20}},
        {QStringLiteral("LstNoPrizes"), ScrutControlKind::ComboBox, {150, 40, 80, 24}, {150, 40, 80, 24}},
        {QStringLiteral("lst_filter"), ScrutControlKind::ComboBox, {150, 560, 80, 24}, {150, 560, 80, 24}},
        {QStringLiteral("Frame1"), ScrutControlKind::Other, {8, 0, 129, 467}, {8, 0, 129, 467}},
        {QStringLiteral("Frame7"), ScrutControlKind::Other, {290, 300, 260, 230}, {290, 300, 260, 230}},
    };
}

// Results are fed back into current, so a minimised call can be shown to leave the previous layout
// untouched.
std::vector<QRect> resize(std::vector<ScrutControl> &cs, QSize inner, bool minimised = false) {
    const std::vector<QRect> r = Scrut_Resize(cs, kDesigned, inner, minimised, Graded_Layout_Rules());
    for (size_t i = 0; i < cs.size(); ++i)
        cs[i].current = r[i];
    return r;
}

} // namespace

TEST(ScrutineerLayout, WhatEachControlKeeps) {
    const ScrutLayoutRules graded = Graded_Layout_Rules();
    struct Case {
        ScrutControlKind kind;
        const char *name;
        unsigned keep;
    };
    // Command buttons, images and pictures keep everything. Combo boxes keep only their height,
    // except lst_filter, which keeps all. GrdODR and Frame6 scale freely under the graded rules.
    const Case cases[] = {
        {ScrutControlKind::CommandButton, "Cmd7", KeepAll},
        {ScrutControlKind::Image, "img_write_off", KeepAll},
        {ScrutControlKind::PictureBox, "Picture1", KeepAll},
        {ScrutControlKind::ComboBox, "LstJudge", KeepHeight},
        {ScrutControlKind::ComboBox, "lst_filter", KeepAll},
        {ScrutControlKind::Other, "Framerpt", KeepAll},
        {ScrutControlKind::Other, "lbl_save", KeepAll},
        {ScrutControlKind::Other, "GrdODR", KeepNothing},
        {ScrutControlKind::Other, "Frame6", KeepNothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scrut_Keep(c.kind, QLatin1String(c.name), graded), c.keep) << c.name;
    // Another window's own list.
    EXPECT_EQ(Scrut_Keep(ScrutControlKind::Other, QStringLiteral("Frame6"), {{QStringLiteral("Frame6")}}), KeepAll);
}

TEST(ScrutineerLayout, RecordedAndNewGeometries) {
    std::vector<ScrutControl> cs = controls();
    const QSize maximised(1554, 1220), restored(700, 500);
    const std::vector<QRect> first = resize(cs, maximised);
    // GrdOR's {300, 320, 240, 200} doubles to {600, 640, 480, 400}. LstNoPrizes doubles everything
    // except its height of 24. Frame7, not named in the rules, doubles too.
    const std::vector<QRect> expectedMax = {
        {600, 640, 480, 400}, {16, 440, 113, 25}, {10, 500, 20, 20}, {300, 80, 160, 24},
        {150, 560, 80, 24},   {8, 0, 129, 467},   {580, 600, 520, 460},
    };
    EXPECT_EQ(first, expectedMax);

    const std::vector<QRect> small = resize(cs, restored);
    // At 700 by 500 the factors are about 0.901 and 0.820. So 300 becomes 270, 320 becomes 262,
    // 240 becomes 216, and 200 becomes 164.
    EXPECT_EQ(small[0], QRect(270, 262, 216, 164)) << "the grid shrinks in each direction";
    EXPECT_EQ(small[1], QRect(16, 440, 113, 25)) << "the command column stays";
    EXPECT_EQ(small[3], QRect(135, 33, 72, 24)) << "a combo box keeps its height";

    // Minimised: nothing moves; then maximised again: exactly the first layout.
    EXPECT_EQ(resize(cs, QSize(0, 0), true), small);
    EXPECT_EQ(resize(cs, maximised, true), small);
    EXPECT_EQ(resize(cs, maximised), first);
    EXPECT_EQ(resize(cs, kDesigned)[0], controls()[0].recorded);
}
