// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FormTesting.h"
#include "window/TMainForm.h"

#include <QFontInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QWindow>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

struct StartingState : ::testing::Test {
    StartingState() : form(ServerSettings{}, 0) { form.show(); }
    TMainForm form;
};

} // namespace

TEST_F(StartingState, WindowCaptionPlaceAndBorder)
{
    EXPECT_EQ(form.windowTitle(), ToQString(ProductTitle));
    // The frame geometry includes the window border, so these numbers fix the outer position and
    // size.
    EXPECT_EQ(form.frameGeometry(), QRect(331, 284, 425, 368));
    // Equal minimum and maximum sizes make the window fixed in size.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user cannot resize it";
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    // The form is a fixture member, so it must not be deleted when it is closed.
    EXPECT_FALSE(form.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(form.windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEST_F(StartingState, ControlsSitWhereTheTableSays)
{
    // Geometries are relative to the form, which is why each control must be the form's direct
    // child.
    const struct {
        QWidget* control;
        QRect geometry;
    } table[] = {
        {form.rgPort, {8, 16, 249, 57}},  {form.CheckBox1, {280, 32, 113, 17}}, {form.ProgressBar1, {8, 80, 401, 16}},
        {form.Memo1, {8, 104, 401, 177}}, {form.btnStart1, {81, 295, 92, 31}},  {form.btnQuit1, {248, 295, 92, 31}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.control->metaObject()->className());
        EXPECT_EQ(row.control->parentWidget(), &form);
        EXPECT_EQ(row.control->geometry(), row.geometry);
        EXPECT_EQ(row.control->font().family(), "Verdana");
        // QFontInfo reports the font actually resolved, so this checks the rendered size of 11
        // pixels and not just the requested size.
        EXPECT_EQ(QFontInfo(row.control->font()).pixelSize(), 11);
        EXPECT_FALSE(row.control->font().bold() || row.control->font().italic());
    }
}

TEST_F(StartingState, PortChoiceHasSixItemsInThreeColumnsWithCom1Chosen)
{
    EXPECT_EQ(form.rgPort->title(), "Select Port");
    EXPECT_TRUE(form.rgPort->isEnabled());
    // An ASSERT here stops the test before Item(i) could index past the end.
    ASSERT_EQ(form.rgPort->ItemCount(), 6);
    const QStringList items{"Com1", "Com2", "Com3", "Com4", "Lpt1", "Lpt2"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QAbstractButton* item = form.rgPort->Item(i);
        EXPECT_EQ(item->text(), items[i]);
        EXPECT_EQ(item->isChecked(), i == 0);
        // Filled column by column: item i is in column i / 2, row i % 2.
        const QAbstractButton* top = form.rgPort->Item(i / 2 * 2);
        const QAbstractButton* left = form.rgPort->Item(i % 2);
        EXPECT_EQ(item->x(), top->x());
        EXPECT_EQ(item->y(), left->y());
        // Items in row 1 sit below row 0 of their column.
        if (i % 2) {
            EXPECT_GT(item->y(), top->y());
        }
        // Each column lies to the right of the previous one.
        if (i >= 2) {
            EXPECT_GT(item->x(), form.rgPort->Item(i - 2)->x());
        }
        // The contents rectangle excludes the group box's frame and title area, so no item may
        // overlap them.
        EXPECT_TRUE(form.rgPort->contentsRect().contains(item->geometry())) << "cut off by the frame";
    }
    EXPECT_EQ(form.SelectedPort(), 0);
}

TEST_F(StartingState, ButtonsCheckBoxAndProgressBar)
{
    EXPECT_EQ(form.btnStart1->text(), "Start");
    EXPECT_TRUE(form.btnStart1->isEnabled());
    EXPECT_EQ(form.btnQuit1->text(), "Quit");
    EXPECT_TRUE(form.btnQuit1->isEnabled());
    EXPECT_EQ(form.CheckBox1->text(), "Protect deleting");
    EXPECT_TRUE(form.CheckBox1->isChecked());
    // The settings accessor that the server reads agrees with the box.
    EXPECT_TRUE(form.ProtectDeleting());
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_FALSE(form.ProgressBar1->isEnabled());
}

TEST_F(StartingState, LogPaneHoldsTheBanner)
{
    EXPECT_TRUE(form.Memo1->isReadOnly());
    // Both scroll bars are always off; the pane is scrolled only by the wheel or by new lines.
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QStringList lines = PaneLines(form);
    ASSERT_EQ(lines.size(), BannerLineCount);
    EXPECT_TRUE(lines[0].startsWith(ToQString(ProductTitle) + " - ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("the Torvane developers"));
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(lines[3].contains("README"));
    EXPECT_TRUE(lines[4].startsWith("Serving C: /")) << "the served folder";
    EXPECT_EQ(lines[5], "");
    // Every banner line must be narrower than the viewport, so none of them wraps.
    for (const QString& line : lines)
        EXPECT_LT(form.Memo1->fontMetrics().horizontalAdvance(line), form.Memo1->viewport()->width())
            << "a banner line wraps: " << line.toStdString();
}

TEST_F(StartingState, FocusStartsInTheLogAndFollowsTheTabOrder)
{
    EXPECT_EQ(form.focusWidget(), form.Memo1);
    // Walk the focus chain once, naming each control (a port item counts
    // as the port choice).
    const QList<QWidget*> controls{form.Memo1,  form.btnQuit1,     form.btnStart1,
                                   form.rgPort, form.ProgressBar1, form.CheckBox1};
    // Control names are appended in the order the focus chain reaches them, with consecutive
    // repeats merged.
    QList<QWidget*> order;
    QWidget* widget = form.Memo1;
    do {
        // Each port item's parent is rgPort, so the six items count as one entry; widgets not in
        // the list, such as the form, are skipped.
        QWidget* control = widget->parentWidget() == form.rgPort ? form.rgPort : widget;
        if (controls.contains(control) && (order.isEmpty() || order.back() != control))
            order.append(control);
        widget = widget->nextInFocusChain();
    } while (widget != form.Memo1);
    EXPECT_EQ(order, controls);
}

TEST(PortOption, PreselectsThePort)
{
    // Port index 3 checks the fourth item, Com4, and leaves Com1 unchecked.
    TMainForm form(ServerSettings{}, 3);
    EXPECT_EQ(form.SelectedPort(), 3);
    EXPECT_TRUE(form.rgPort->Item(3)->isChecked());
    EXPECT_FALSE(form.rgPort->Item(0)->isChecked());
}
