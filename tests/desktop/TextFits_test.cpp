// Every text of the menu and the table fits its box with the fonts the
// window draws them in, in every language the game speaks: the texts on
// screen as the draw list lays them out, and those of hidden panels too.
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/desktop/FontSet.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/text/Utf8.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/UiLayout.hpp"

namespace ff::desktop {
namespace {

// Text does not depend on the pictures: every one counts as shown.
class AnyPicture final : public UiPictures {
public:
    glm::ivec2 SizeOf(const Texture&) override { return {256, 256}; }
};

// Recurses to the root first, so an object c under b under a gives "a/b/c".
std::string PathOf(const Object& o) { return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name(); }

// Checks each screen twice: once through the layouts stored in the draw list, once by laying out
// the text of every labelled object again, which also reaches objects the draw list leaves out.
TEST(TextFits, EveryLabelOfTheMenuAndTheTableFitsItsBox) {
    for (const auto& f : FontFiles::SystemDefault().regular)
        if (!std::filesystem::exists(f)) GTEST_SKIP() << "font missing: " << f << " (fonts-dejavu-core, fonts-wqy-microhei)";
    const FontSet fonts(FontFiles::SystemDefault());
    const FontSetStyles styles(fonts);
    AnyPicture pictures;

    const char* const languages[] = {"Chinese", "English", "Spanish", "French", "German",
                                     "Italian", "Portuguese", "Dutch",  "Polish"};
    // Each script sets its preference before it starts the room, and the waits let game time pass
    // before the texts are measured. With nine languages these three screens make 27 runs.
    const char* const screens[] = {"start\nwait 0.5\n", "pref-int PLAYERS 1\nstart room1\nwait 3\n",
                                   "pref-int PLAYERS 2\nstart room1\nwait 3\n"};
    int labels = 0;
    for (const char* language : languages)
        for (const char* screen : screens) {
            SCOPED_TRACE(std::string(language) + ": " + screen);
            // A new store and driver for each run, so no preference or language carries over from
            // the run before.
            MemoryPreferenceStore store;
            std::ostringstream out, err;
            ScriptDriver driver(store, out, err);
            std::istringstream script(std::string("language ") + language + "\n" + screen);
            // Stops the whole test on a script error, since the engine would not be on the screen
            // meant to be measured.
            ASSERT_EQ(driver.Run(script), 0) << err.str();
            Engine& engine = driver.engine();
            UiDrawListBuilder builder(styles);
            for (const UiDrawCommand& c : builder.Build(engine, engine.screenSize, {}, pictures).commands) {
                // The shape is a variant: commands that hold something other than a glyph run have
                // no text to check.
                const auto* run = std::get_if<UiGlyphRun>(&c.shape);
                if (!run) continue;
                EXPECT_TRUE(run->layout->fits) << PathOf(*c.source) << " \"" << c.source->GetComponent<Label>()->text
                                               << "\" overflows its " << run->box.size().x << " x " << run->box.size().y
                                               << " box";
            }

            engine.ForEachObject([&](Object& o) {
                const auto* label = o.GetComponent<Label>();
                // Empty labels are left out of the count as well, so they cannot satisfy the check
                // at the end.
                if (!label || label->text.empty()) return;
                ++labels;
                TextBox box;
                box.size = ui_layout::ScreenRect(o, engine.screenSize).size();
                // The font size is scaled for the same screen size that the rectangle was computed
                // from, so glyph widths and box are compared in the same units.
                box.fontPx = label->fontSize * ui_layout::Scale(engine.screenSize);
                box.align = label->alignment;
                // Metrics and widths both follow the label's own bold flag, as bold text can be
                // wider and overflow where regular text fits.
                const TextLayoutResult laid =
                    LayoutText(DecodeUtf8(label->text), box, styles.Metrics(label->bold), styles.Measure(label->bold));
                EXPECT_TRUE(laid.fits) << PathOf(o) << " \"" << label->text << "\" overflows its " << box.size.x << " x "
                                       << box.size.y << " box";
            });
        }
    // Without this the test would pass on screens where no label was found.
    EXPECT_GT(labels, 0) << "no text at all";
}

} // namespace
} // namespace ff::desktop
