/*
 * Checks that changes to a screen's widgets and sprites reach a registered listener, in order, and
 * that setting a value already held does not. A test registers a Recorder with the screen, edits
 * widgets or sprites in place, and compares the collected names or indices with an exact list.
 * Because the whole list is compared, a missing, doubled or reordered report fails the test as
 * well.
 */
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnix::platform {
namespace {

struct Recorder : WidgetListener, SpriteListener {
    std::vector<std::string> added, changed;
    std::vector<int> sprites;
    void widgetAdded(const Widget& w) override { added.push_back(w.name); }
    void widgetChanged(const Widget& w) override { changed.push_back(w.name); }
    void spriteChanged(int index) override { sprites.push_back(index); }
};

struct TestScreen : Screen {
    std::string name() const override { return "Test"; }
};

TEST(ChangeNotification, EveryRealChangeOfAWidgetReachesTheListenerOnce) {
    TestScreen screen;
    Recorder recorder;
    screen.widgets.setListener(&recorder);
    auto& label = screen.widgets.add<Label>("Info");
    auto& toggle = screen.widgets.add<Toggle>("Sound");
    auto& list = screen.widgets.add<Dropdown>("Level");
    EXPECT_EQ(recorder.added, (std::vector<std::string>{"Info", "Sound", "Level"}));

    // Three edits of the label, one of the toggle and two of the dropdown give the six names
    // expected below; both repeated calls add nothing.
    label.text = "Your turn";
    label.text = "Your turn"; // the same text again is no change
    label.active = false;
    label.scale = 1.1f;
    toggle.set(true);
    toggle.set(true);
    list.options = std::vector<Dropdown::Option>{{"Easy", "DropdownImage"}, {"Hard", "DropdownImage"}};
    list.select(1);
    EXPECT_EQ(recorder.changed,
              (std::vector<std::string>{"Info", "Info", "Info", "Sound", "Level", "Level"}));
    EXPECT_EQ(label.text, "Your turn");
    EXPECT_EQ(list.options.size(), 2u);

    // A null listener detaches the recorder, so its count must stay at the six reached above.
    screen.widgets.setListener(nullptr);
    label.text = "quiet";
    EXPECT_EQ(recorder.changed.size(), 6u);
}

TEST(ChangeNotification, SpritesReportTheirIndexOnGlidesAndLooks) {
    TestScreen screen;
    Recorder recorder;
    screen.setSpriteListener(&recorder);
    // Five statements give four reports: two for sprite 14, two for sprite 3, and none for the
    // scale it already has.
    screen.sprites[14].visible = true;
    screen.sprites[14].glideTo({10, 20}, 0.35, Clock::now());
    screen.sprites[3].placeAt({1, 1});
    screen.sprites[3].scale = 1.3f;
    screen.sprites[3].scale = 1.3f;
    EXPECT_EQ(recorder.sprites, (std::vector<int>{14, 14, 3, 3}));
}

} // namespace
} // namespace quarnix::platform
