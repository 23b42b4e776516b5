// Layout rules (pins, bands, rows, columns, grids) resolved through the real
// canvas layout at several aspect ratios.
#include "platform/ui/Layout.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ff {
namespace {

using namespace layout;

// In canvas units; it absorbs float rounding in the positions.
constexpr float kTolerance = 1e-3f;

// 16:9 at reference and window size, ultra-wide, and portrait (a canvas 1920 wide and 3413 tall).
const glm::vec2 kScreens[] = {{1920, 1080}, {1280, 720}, {2560, 1080}, {1080, 1920}};

// Uses non-fatal checks, so one call reports all the edges that are off, not just the first.
void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

// Names the screen in failure traces, as in 1920x1080.
std::string ScreenName(glm::vec2 screen) {
    return std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
}

// A canvas with a board placed off-centre on it, so that a layout inside the
// board is checked against a parent that is not the canvas itself.
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // On a 1920 x 1080 canvas the board covers 150 to 1590 across and 90 to 1020 down, so it
        // is 1440 x 930. The worked numbers in the tests below start from this size.
        board = Place(canvas, "board", Fill({150, 90, 330, 60}));
    }
    // Creates an object under the parent and writes the region into its new RectTransform. The
    // rectangle itself is worked out later, for whichever screen At is asked about, so one placed
    // object serves all the screens.
    Object* Place(Object* parent, const std::string& name, const Region& region) {
        Object* o = engine.CreateObject(name, parent);
        Apply(*o->AddComponent<RectTransform>(), region);
        return o;
    }
    // Gives the rectangle in canvas units, before any scaling to window pixels.
    static Rect At(const Object& o, glm::vec2 screen) { return ui_layout::CanvasRect(o, screen); }

    Engine engine;
    Object* canvas = nullptr;
    Object* board = nullptr;
};

// --- grids ------------------------------------------------------------------------

TEST_F(LayoutTest, GridCellsTileTheirParentExactlyWithTheGapsRowByRowFromTheTopLeft) {
    const glm::vec2 gap{12, 8};
    // The four values are left, top, right and bottom. They all differ, so a mixed-up side shows
    // in the result.
    const Insets padding{20, 30, 40, 10};
    const Grid grid(6, 4, gap, padding);
    std::vector<Object*> cells;
    for (int i = 0; i < grid.count(); ++i) cells.push_back(Place(board, "cell" + std::to_string(i), grid.Cell(i)));

    for (glm::vec2 screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        const Rect parent = At(*board, screen);
        // The cell size is taken from the first cell and then checked against the parent. At 1920
        // x 1080 the width is (1440 - 60 - 5 * 12) / 6 = 220 and the height (930 - 40 - 3 * 8) / 4
        // = 216.5.
        const glm::vec2 cell = At(*cells[0], screen).size();
        // Six widths and five gaps fill the padded width; likewise four heights and three gaps.
        EXPECT_NEAR(6 * cell.x + 5 * gap.x, parent.size().x - padding.left - padding.right, kTolerance);
        EXPECT_NEAR(4 * cell.y + 3 * gap.y, parent.size().y - padding.top - padding.bottom, kTolerance);
        for (int i = 0; i < grid.count(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            // Indices run along a row before going down: cell 17 is column 17 % 6 = 5, row 17 / 6
            // = 2.
            const int column = i % 6, row = i / 6;
            // One step to the next cell is a cell plus a gap, counted from the padded corner. Cell
            // 17 therefore starts at x = 150 + 20 + 5 * 232 = 1330 on the first screen.
            const glm::vec2 min = parent.min + glm::vec2(padding.left, padding.top) +
                                  glm::vec2(column, row) * (cell + gap);
            ExpectRectNear(At(*cells[static_cast<std::size_t>(i)], screen), {min, min + cell});
        }
        // The outer cells meet the padding on every side.
        EXPECT_NEAR(At(*cells[23], screen).max.x, parent.max.x - padding.right, kTolerance);
        EXPECT_NEAR(At(*cells[23], screen).max.y, parent.max.y - padding.bottom, kTolerance);
    }
    // "Cell 17 of a 6 x 4 grid" is the one in column 5 of row 2 (counting from 0).
    ExpectRectNear(At(*cells[17], kScreens[0]), grid.Cell(5, 2).In(At(*board, kScreens[0])));
}

TEST_F(LayoutTest, GridSpansCoverTheirCellsAndTheGapsBetweenThem) {
    // In places the grid inside a region of its parent, here the parent less 40 on each side, so
    // the result still resolves against the whole parent.
    const Grid grid = Grid(4, 3, {10, 20}).In(Fill(Insets::All(40)));
    for (glm::vec2 screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        const Rect parent = At(*board, screen);
        // The arguments are first column, first row, number of columns and number of rows, so this
        // covers columns 1 to 3 of rows 0 and 1. On the first screen it is 3 * 332.5 + 2 * 10 =
        // 1017.5 wide.
        const Rect span = grid.Span(1, 0, 3, 2).In(parent);
        ExpectRectNear(span, {grid.Cell(1, 0).In(parent).min, grid.Cell(3, 1).In(parent).max});
        // The grid keeps inside the area it was given.
        EXPECT_NEAR(grid.Cell(0).In(parent).min.x, parent.min.x + 40, kTolerance);
        // Cell 11 is the last of the 4 x 3 cells, so its lower edge is that of the area.
        EXPECT_NEAR(grid.Cell(11).In(parent).max.y, parent.max.y - 40, kTolerance);
    }
}

TEST(Layout, CellsOutsideTheirGridOrTrackAreRefusedWithTheirPlace) {
    const Grid grid(6, 4);
    const Track row = Row(4);
    struct Case {
        const char* what;
        // Holding the call in a function delays it until the loop runs it inside the try block.
        std::function<void()> call;
        const char* message; // part of the error text
    };
    const Case cases[] = {
        {"one past the last cell", [&] { (void)grid.Cell(24); }, "cell 24 of a 6 x 4 grid (cells 0 to 23)"},
        {"a negative index", [&] { (void)grid.Cell(-1); }, "cell -1 of a 6 x 4 grid"},
        {"a column past the right", [&] { (void)grid.Cell(6, 0); }, "column 6, row 0 of a 6 x 4 grid"},
        {"a row past the bottom", [&] { (void)grid.Cell(0, 4); }, "column 0, row 4 of a 6 x 4 grid"},
        {"a span running off the grid", [&] { (void)grid.Span(5, 0, 2, 1); }, "2 x 1 cells at column 5"},
        {"an empty span", [&] { (void)grid.Span(0, 0, 0, 1); }, "0 x 1 cells"},
        {"one past a row", [&] { (void)row.Cell(4); }, "cell 4 of a row of 4 (cells 0 to 3)"},
        {"a column", [&] { (void)Column(2).Cell(2); }, "cell 2 of a column of 2"},
        {"a row span too long", [&] { (void)row.Span(2, 3); }, "3 cells from 2 of a row of 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only if nothing was thrown. It records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted";
        } catch (const std::out_of_range& e) {
            // Only part of the text is compared, so the wording around it may change, but the
            // numbers that name the place may not.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Layout, EmptyTracksAndGridsAndBadWeightsAreRefused) {
    EXPECT_THROW(Row(0), std::invalid_argument);
    EXPECT_THROW(Column(-2), std::invalid_argument);
    // A single weight of zero or less spoils the whole track, even when the other weights are
    // positive.
    EXPECT_THROW(Row(Weights{1, 0, 2}), std::invalid_argument);
    EXPECT_THROW(Column(Weights{1, -1}), std::invalid_argument);
    EXPECT_THROW(Grid(0, 4), std::invalid_argument);
    EXPECT_THROW(Grid(6, 0), std::invalid_argument);
    // Two tracks running the same way cannot make a grid, whether both are columns or both are
    // rows.
    EXPECT_THROW(Grid(Column(2), Column(3)), std::invalid_argument);
    EXPECT_THROW(Grid(Row(2), Row(3)), std::invalid_argument);
}

// --- rows and columns -------------------------------------------------------------

TEST_F(LayoutTest, WeightedRowsShareTheSpaceLeftAfterPaddingAndGaps) {
    const float gap = 10;
    const Insets padding{24, 6, 16, 4};
    // The weights add up to 8. On the first screen 1440 - 40 of padding - 30 of gaps leaves 1370,
    // so the cells are 171.25, 342.5, 171.25 and 685 wide.
    const Track row = Row(Weights{1, 2, 1, 4}, gap, padding);
    std::vector<Object*> cells;
    for (int i = 0; i < row.count(); ++i) cells.push_back(Place(board, "cell" + std::to_string(i), row.Cell(i)));
    // Repeats the weights given to the row; the two lists and the divisor 8 below must change
    // together.
    const float weights[] = {1, 2, 1, 4};

    for (glm::vec2 screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        const Rect parent = At(*board, screen);
        // Gaps and padding come off before the weights apply, so they keep their size while the
        // cells stretch. Four cells have three gaps.
        const float shared = parent.size().x - padding.left - padding.right - 3 * gap;
        float x = parent.min.x + padding.left;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const float width = shared * weights[i] / 8;
            ExpectRectNear(At(*cells[i], screen),
                           {{x, parent.min.y + padding.top}, {x + width, parent.max.y - padding.bottom}});
            // Carries the left edge on to the next cell, so an error in one width shows in the
            // cells after it too.
            x += width + gap;
        }
        // Two middle cells as one, with the gap between them.
        ExpectRectNear(row.Span(1, 2).In(parent), {At(*cells[1], screen).min, At(*cells[2], screen).max});
    }
}

TEST_F(LayoutTest, ColumnsStackTopToBottom) {
    // The band fixes the width at 400 and leaves the height to the board. With 930 units the
    // column shares out 930 - 30 = 900, which gives 600 to the top cell and 300 to the bottom one.
    const Track column = Column(Weights{2, 1}, 30).In(Band(Side::Left, 400));
    for (glm::vec2 screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        const Rect parent = At(*board, screen);
        const Rect top = column.Cell(0).In(parent), bottom = column.Cell(1).In(parent);
        ExpectRectNear(top, {parent.min, {parent.min.x + 400, parent.min.y + (parent.size().y - 30) * 2 / 3}});
        // Measured from the lower edge of the top cell, which ties the gap to the cell actually
        // produced.
        ExpectRectNear(bottom, {{parent.min.x, top.max.y + 30}, {parent.min.x + 400, parent.max.y}});
    }
}

// --- pins, bands, fills -----------------------------------------------------------

TEST_F(LayoutTest, PinnedRectanglesKeepTheirDistanceFromTheirEdgesAtEveryAspectRatio) {
    // The offset points inwards from the pinned edge: at the right or the bottom it moves the pin
    // left or up. On a centred axis it moves the pin right or down.
    const glm::vec2 size{200, 100}, offset{30, 20};
    // Where each pin's top-left corner lies in a canvas W wide and H tall.
    struct Case {
        Anchor anchor;
        const char* name;
        // Expected positions are functions of the canvas size because the canvas is not the same
        // size on all the screens. The numbers in the lambdas repeat size and offset: top-right
        // starts at w - 30 - 200, which is 1690 on a 1920-wide canvas.
        float (*x)(float w);
        float (*y)(float h);
    };
    const Case cases[] = {
        {Anchor::TopLeft, "top-left", [](float) { return 30.0f; }, [](float) { return 20.0f; }},
        {Anchor::Top, "top", [](float w) { return w / 2 - 100 + 30; }, [](float) { return 20.0f; }},
        {Anchor::TopRight, "top-right", [](float w) { return w - 30 - 200; }, [](float) { return 20.0f; }},
        {Anchor::Left, "left", [](float) { return 30.0f; }, [](float h) { return h / 2 - 50 + 20; }},
        {Anchor::Centre, "centre", [](float w) { return w / 2 - 100 + 30; }, [](float h) { return h / 2 - 50 + 20; }},
        {Anchor::Right, "right", [](float w) { return w - 30 - 200; }, [](float h) { return h / 2 - 50 + 20; }},
        {Anchor::BottomLeft, "bottom-left", [](float) { return 30.0f; }, [](float h) { return h - 20 - 100; }},
        {Anchor::Bottom, "bottom", [](float w) { return w / 2 - 100 + 30; }, [](float h) { return h - 20 - 100; }},
        {Anchor::BottomRight, "bottom-right", [](float w) { return w - 30 - 200; },
         [](float h) { return h - 20 - 100; }},
    };
    std::vector<Object*> pins;
    // Pins hang from the canvas rather than the board, since the formulas above take the canvas
    // width and height.
    for (const Case& c : cases) pins.push_back(Place(canvas, c.name, Pin(c.anchor, size, offset)));

    for (glm::vec2 screen : kScreens) {
        const Rect whole = At(*canvas, screen);
        const float scale = ui_layout::Scale(screen);
        for (std::size_t i = 0; i < pins.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " at " + ScreenName(screen));
            const glm::vec2 min = whole.min + glm::vec2{cases[i].x(whole.size().x), cases[i].y(whole.size().y)};
            ExpectRectNear(At(*pins[i], screen), {min, min + size});
            // Screen pixels are canvas units times the scale. A 1280 x 720 window shows the 1920 x
            // 1080 canvas at two thirds, so an offset of 30 becomes 20 pixels. The tolerance is
            // wider for the extra multiplication.
            ExpectRectNear(ui_layout::ScreenRect(*pins[i], screen), {min * scale, (min + size) * scale}, 1e-2f);
        }
    }
}

TEST_F(LayoutTest, FillsAndBandsStretchWithTheirParentInsideTheirMargins) {
    // Left, top, right and bottom again, all different. The expected rectangles below repeat these
    // numbers as literals.
    const Insets margin{10, 20, 30, 40};
    struct Case {
        const char* name;
        Region region;
        Rect (*expected)(const Rect& p);
    };
    // A band's thickness is added to the margin of its own side: the top band ends at 20 + 90 =
    // 110 and the right band starts 30 + 300 = 330 from the edge. The margin on the opposite side
    // plays no part. Inset shrinks from all sides, so 400 x 200 becomes 300 x 150 about the same
    // centre.
    const Case cases[] = {
        {"fill", Fill(margin), [](const Rect& p) { return Rect{p.min + glm::vec2(10, 20), p.max - glm::vec2(30, 40)}; }},
        {"top band", Band(Side::Top, 90, margin),
         [](const Rect& p) { return Rect{p.min + glm::vec2(10, 20), {p.max.x - 30, p.min.y + 110}}; }},
        {"bottom band", Band(Side::Bottom, 90, margin),
         [](const Rect& p) { return Rect{{p.min.x + 10, p.max.y - 130}, p.max - glm::vec2(30, 40)}; }},
        {"left band", Band(Side::Left, 300, margin),
         [](const Rect& p) { return Rect{p.min + glm::vec2(10, 20), {p.min.x + 310, p.max.y - 40}}; }},
        {"right band", Band(Side::Right, 300, margin),
         [](const Rect& p) { return Rect{{p.max.x - 330, p.min.y + 20}, p.max - glm::vec2(30, 40)}; }},
        {"inset pin", Pin(Anchor::Centre, {400, 200}).Inset(Insets::Symmetric(50, 25)),
         [](const Rect& p) { return Rect{p.centre() - glm::vec2(150, 75), p.centre() + glm::vec2(150, 75)}; }},
    };
    // Filled in the order of the cases, so one index finds both the object and its expected
    // rectangle.
    std::vector<Object*> placed;
    for (const Case& c : cases) placed.push_back(Place(board, c.name, c.region));
    for (glm::vec2 screen : kScreens) {
        const Rect parent = At(*board, screen);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " at " + ScreenName(screen));
            ExpectRectNear(At(*placed[i], screen), cases[i].expected(parent));
            // The region resolves alone exactly as the canvas lays it out.
            ExpectRectNear(cases[i].region.In(parent), At(*placed[i], screen));
        }
    }
}

TEST_F(LayoutTest, ARowInsideAPinnedAreaStaysCentredOnWideScreens) {
    // Two buttons 40 apart in an 800-wide strip centred 420 below the top.
    const Track pair = Row(2, 40).In(Pin(Anchor::Top, {800, 130}, {0, 420}));
    // The strip runs from 960 - 400 = 560 to 1360. Less the gap of 40, each button gets 380, so
    // the left one ends at 940 and the right one starts at 980.
    Object* left = Place(canvas, "left", pair.Cell(0));
    Object* right = Place(canvas, "right", pair.Cell(1));
    ExpectRectNear(At(*left, {1920, 1080}), {{560, 420}, {940, 550}});
    ExpectRectNear(At(*right, {1920, 1080}), {{980, 420}, {1360, 550}});
    // A canvas 2560 wide moves both by half of the extra 640.
    ExpectRectNear(At(*left, {2560, 1080}), {{880, 420}, {1260, 550}});
    ExpectRectNear(At(*right, {2560, 1080}), {{1300, 420}, {1680, 550}});
}

TEST_F(LayoutTest, NestedRegionsComposeIntoOneRectangle) {
    // A grid in the right half of a weighted row, inside a margin: resolving
    // the composed region at once equals laying out each level as its own object.
    const Track halves = Row(Weights{1, 3}, 20, Insets::All(15));
    // Cell 1 has weight 3 of 4. On the first screen it is (1440 - 30 - 20) * 3 / 4 = 1042.5 wide,
    // and the three grid columns share that less two gaps of 5.
    const Grid grid = Grid(3, 2, {5, 5}).In(halves.Cell(1));
    Object* half = Place(board, "half", halves.Cell(1));
    // The same grid without In, because here the parent object already is the area. Cell 4 is the
    // middle column of the lower row.
    Object* nested = Place(half, "nested", Grid(3, 2, {5, 5}).Cell(4));
    for (glm::vec2 screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        // The left side goes from the board to the cell in one step, the right side through the
        // object in between. A padding or gap lost in composing would separate them.
        ExpectRectNear(grid.Cell(4).In(At(*board, screen)), At(*nested, screen));
    }
}

} // namespace
} // namespace ff
