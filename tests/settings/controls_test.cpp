// When the control objects fire their handlers, and how they hold values.
#include <gtest/gtest.h>

#include "platform/controls.h"

namespace {

TEST(CheckBox, ClickFiresOnlyOnARealChange) {
    TCheckBox box("Box", nullptr, 0, 0, 10, 10);
    int clicks = 0;
    bool seen = false;
    box.OnClick = [&] { ++clicks; seen = box.Checked; };
    box.Checked = false;
    EXPECT_EQ(clicks, 0);
    box.Checked = true;
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(seen);  // the handler sees the new state
    box.Checked = true;
    EXPECT_EQ(clicks, 1);
    box.UserToggle();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box.Checked);
    box.Enabled = false;
    box.UserToggle();  // a disabled box takes no clicks
    EXPECT_EQ(clicks, 2);
}

TEST(Bars, PositionClampsAndChangeFiresOncePerChange) {
    struct Case {
        int min, max, start, set, want, changes;
    } cases[] = {
        {6, 60, 30, 100, 60, 1}, {6, 60, 30, -5, 6, 1}, {6, 60, 30, 30, 30, 0},
        {6, 60, 60, 61, 60, 0},  // clamps onto the value it holds: no change
        {0, 4, 4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        TScrollBar bar("Bar", nullptr, 0, 0, 10, 10);
        TTrackBar track("Track", nullptr, 0, 0, 10, 10);
        bar.Min = track.Min = c.min;
        bar.Max = track.Max = c.max;
        bar.Position = c.start;
        track.Position = c.start;
        int barChanges = 0, trackChanges = 0;
        bar.OnChange = [&] { ++barChanges; };
        track.OnChange = [&] { ++trackChanges; };
        bar.Position = c.set;
        track.Position = c.set;
        EXPECT_EQ(bar.Position, c.want);
        EXPECT_EQ(track.Position, c.want);
        EXPECT_EQ(barChanges, c.changes);
        EXPECT_EQ(trackChanges, c.changes);
    }
}

TEST(ComboBox, ItemIndexFiresNothingAndRejectsNonItems) {
    TComboBox list("List", nullptr, 0, 0, 10, 10);
    list.Items = {"a", "b", "c"};
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.ItemIndex = 2;
    EXPECT_EQ(list.ItemIndex, 2);
    list.ItemIndex = 3;
    EXPECT_EQ(list.ItemIndex, -1);
    EXPECT_EQ(changes, 0);
    list.UserSelect(1);  // a user's choice does fire
    EXPECT_EQ(list.ItemIndex, 1);
    EXPECT_EQ(changes, 1);
}

TEST(Controls, ViewHearsEveryPropertyChange) {
    TShape shape("Shape", nullptr, 0, 0, 10, 10);
    int updates = 0;
    shape.OnViewUpdate = [&] { ++updates; };
    shape.BrushColor = 0x0000FF;
    shape.Visible = false;
    shape.Left = 3;
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(shape.BrushColor, 0x0000FFu);

    TTabControl tabs("Tabs", nullptr, 0, 0, 10, 10);
    int changes = 0;
    tabs.OnChange = [&] { ++changes; };
    tabs.TabIndex = 1;  // a program's switch fires nothing
    EXPECT_EQ(changes, 0);
    tabs.UserSelect(0);
    EXPECT_EQ(changes, 1);
}

TEST(Controls, PlaceAndStateComeFromEveryControlAround) {
    TGroupBox page("Page", nullptr, 10, 20, 300, 200);
    TGroupBox group("Group", &page, 5, 7, 100, 50);
    TCheckBox box("Box", &group, 3, 4, 10, 10);
    EXPECT_EQ(AbsoluteLeft(&box), 18);
    EXPECT_EQ(AbsoluteTop(&box), 31);
    EXPECT_TRUE(Shown(&box));
    EXPECT_TRUE(Usable(&box));
    page.Visible = false;  // a hidden page hides what it holds, which keeps its own flag
    group.Enabled = false;
    EXPECT_FALSE(Shown(&box));
    EXPECT_FALSE(Usable(&box));
    EXPECT_TRUE(box.Visible);
    EXPECT_TRUE(Usable(&page));  // a disabled group leaves the page around it alone
}

TEST(ColorDialog, KeepsTheLastAcceptedColour) {
    TColorDialog dlg;
    TColor offered = 1;
    TColorDialog::TestAnswer = [&](TColor& c) { offered = c; c = 0x123456; return true; };
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(offered, clBlack);  // opens on black the first time
    EXPECT_EQ(dlg.Color, 0x123456u);
    TColorDialog::TestAnswer = [&](TColor& c) { offered = c; c = 0xFFFFFF; return false; };
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(offered, 0x123456u);
    EXPECT_EQ(dlg.Color, 0x123456u);  // a cancel changes nothing
    TColorDialog::TestAnswer = nullptr;
}

}  // namespace
