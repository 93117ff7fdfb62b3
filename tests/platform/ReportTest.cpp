/*
 * Tests the report layer against one small layout. The layout has a header section holding a
 * captioned label and a line, and a detail section whose label is bound to a field. The tests
 * check that section and label names match whatever their case, and that unknown names throw
 * ReportError. They also check that reset restores the design captions and drops added rows, and
 * that the printed line ends with the computer name.
 */
#include "platform/Report.h"

#include <gtest/gtest.h>

using namespace tr::report;

namespace {

Layout smallLayout() {
    Layout l;
    l.title = QStringLiteral("Small");
    l.width = 9000;
    Section header{QStringLiteral("Section2"), SectionKind::ReportHeader, 600, true, {}};
    header.controls.push_back(label(QStringLiteral("Title"), 0, 0, 5000, 300, QStringLiteral("Design"), font(12, true)));
    header.controls.push_back(line(QStringLiteral("Line1"), 0, 400, 9000, 0));
    Section detail{QStringLiteral("Section1"), SectionKind::Detail, 255, true, {}};
    Control num = label(QStringLiteral("Text1"), 0, 0, 600, 255, {});
    // The field binding does not keep this label out of captions(); the reset test expects it as
    // the second entry.
    num.field = QStringLiteral("competitor_id");
    detail.controls.push_back(num);
    l.sections = {header, detail};
    return l;
}

} // namespace

TEST(Report, FindsSectionsAndLabelsWhateverTheirCase) {
    Report r(smallLayout());
    r.setCaption(QStringLiteral("SECTION2"), QStringLiteral("title"), QStringLiteral("Spring Games"));
    EXPECT_EQ(r.caption(QStringLiteral("section2"), QStringLiteral("TITLE")), QStringLiteral("Spring Games"));
    // The two-argument form names no section and finds the label by its name alone.
    r.setCaption(QStringLiteral("tItLe"), QStringLiteral("Autumn"));
    EXPECT_EQ(r.caption(QStringLiteral("Title")), QStringLiteral("Autumn"));
    EXPECT_THROW(r.setCaption(QStringLiteral("Section2"), QStringLiteral("Nope"), {}), ReportError);
    EXPECT_THROW(r.section(QStringLiteral("Section9")), ReportError);
}

TEST(Report, ResetBringsBackTheDesignAndDropsRows) {
    Report r(smallLayout());
    r.setCaption(QStringLiteral("Title"), QStringLiteral("Large event"));
    r.addRow({{QStringLiteral("competitor_id"), QStringLiteral("12")}});
    r.reset();
    EXPECT_EQ(r.caption(QStringLiteral("Title")), QStringLiteral("Design"));
    EXPECT_TRUE(r.rows().empty());
    // Line1 is a line, not a label, so it is left out.
    const auto caps = r.captions();
    ASSERT_EQ(caps.size(), 2u); // labels only, in layout order
    EXPECT_EQ(caps[0].first, QStringLiteral("Section2.Title"));
    EXPECT_EQ(caps[1].first, QStringLiteral("Section1.Text1"));
}

TEST(Report, PrintedLineNamesTheComputer) {
    const QString line = printedLine(QStringLiteral("DESK1"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("Printed: ")));
    EXPECT_TRUE(line.endsWith(QStringLiteral(" from DESK1")));
    // An empty computer name still leaves the trailing " from ".
    EXPECT_TRUE(printedLine({}).endsWith(QStringLiteral(" from ")));
}
