#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/RectTransform.hpp"

namespace ff {

/// Rules that say where a UI rectangle goes inside its parent: pinned to a
/// corner, an edge or the centre, stretched with a margin, a cell of a row, a
/// column or a grid. A rule is a `Region`, which holds at any parent size, so
/// the same scene fits every aspect ratio of the canvas (see ui_layout).
/// Distances are canvas units (the 1920 × 1080 reference canvas); y runs down.
///
///     const Grid cards = Grid(6, 4, {12, 12}, Insets::All(20)).In(Fill({0, 90, 0, 0}));
///     Apply(*card->GetComponent<RectTransform>(), cards.Cell(16)); // row 2, column 4
namespace layout {

/// Distances in from the four sides of a rectangle, canvas units.
struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static constexpr Insets All(float d) { return {d, d, d, d}; }
    static constexpr Insets Symmetric(float horizontal, float vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
};

/// Where a rectangle lies in its parent: each of its corners is a fraction of
/// the parent's rectangle (0,0 its top-left, 1,1 its bottom-right) plus an
/// offset in canvas units. The default region is the whole parent.
struct Region {
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{1.0f};
    glm::vec2 offsetMin{0.0f};
    glm::vec2 offsetMax{0.0f};

    /// The rectangle this region takes in `parent` (same units as `parent`).
    Rect In(const Rect& parent) const;
    /// This region shrunk by `insets` on each side (negative values grow it).
    Region Inset(const Insets& insets) const;
    /// This region taken inside `outer` rather than inside the whole parent:
    /// `Pin(Anchor::Top, size).Within(leftHalf)` is the top middle of the left half.
    Region Within(const Region& outer) const;
};

/// Points of the parent that a fixed-size rectangle can be pinned to.
enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
/// Sides of the parent.
enum class Side { Left, Top, Right, Bottom };

/// A rectangle of `size` pinned to `anchor`. `offset` moves it in from the
/// edges the anchor touches (x from the left or right edge, y from the top or
/// bottom edge); along an axis where it is centred, it moves it right or down.
Region Pin(Anchor anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
/// The whole parent, `margin` in from each side.
Region Fill(const Insets& margin = {});
/// A strip `thickness` deep along `side`, stretched along that side (a title
/// bar, a side panel), `margin` in from the parent's sides.
Region Band(Side side, float thickness, const Insets& margin = {});

/// Relative sizes of the cells of a row or column, e.g. `Weights{1, 2, 1}`.
struct Weights {
    std::vector<float> values;
    Weights(std::initializer_list<float> list) : values(list) {}
    explicit Weights(std::vector<float> list) : values(std::move(list)) {}
};

/// Cells side by side along one axis, `gap` apart, inside `padding`. The space
/// left after padding and gaps is shared by the cells in proportion to their
/// weights (equally by default); the cells span the whole cross axis inside
/// the padding. Built by Row and Column.
class Track {
public:
    enum class Axis { Horizontal, Vertical };

    /// Throws std::invalid_argument for no cells or a weight that is not positive.
    Track(Axis axis, Weights weights, float gap, const Insets& padding);

    /// The same track laid inside `area` of the parent instead of the whole parent.
    Track In(const Region& area) const;
    Axis axis() const { return axis_; }
    int count() const { return static_cast<int>(weights_.size()); }
    /// Cell `index`, from 0 at the left (row) or the top (column).
    /// Throws std::out_of_range outside 0 .. count() - 1.
    Region Cell(int index) const;
    /// The `cells` cells from `first` on, with the gaps between them, as one region.
    /// Throws std::out_of_range unless they all exist.
    Region Span(int first, int cells) const;

private:
    Region Cells(int first, int last) const;

    Axis axis_;
    std::vector<float> weights_;
    float total_ = 0.0f;
    float gap_;
    Insets padding_;
    Region area_;
};

/// `count` equal cells left to right (or cells sized by `weights`).
Track Row(int count, float gap = 0.0f, const Insets& padding = {});
Track Row(Weights weights, float gap = 0.0f, const Insets& padding = {});
/// `count` equal cells top to bottom (or cells sized by `weights`).
Track Column(int count, float gap = 0.0f, const Insets& padding = {});
Track Column(Weights weights, float gap = 0.0f, const Insets& padding = {});

/// A grid of cells counted row by row from the top-left: cell 0 is the top-left
/// one, cell `columns` starts the second row. `gap` is the space between
/// columns (x) and between rows (y).
class Grid {
public:
    /// Throws std::invalid_argument unless there is at least one column and one row.
    Grid(int columns, int rows, glm::vec2 gap = glm::vec2(0.0f), const Insets& padding = {});
    /// A grid whose columns are the cells of `columns` (a Row) and whose rows
    /// are the cells of `rows` (a Column), each with its own weights, gap,
    /// padding and area along its axis. Throws std::invalid_argument when the
    /// tracks run the wrong way.
    Grid(Track columns, Track rows);

    /// The same grid laid inside `area` of the parent instead of the whole parent.
    Grid In(const Region& area) const;
    int columns() const { return columns_.count(); }
    int rows() const { return rows_.count(); }
    int count() const { return columns() * rows(); }
    /// Cell `index`, row by row from the top-left. Throws std::out_of_range
    /// outside 0 .. count() - 1, naming the grid.
    Region Cell(int index) const;
    /// The cell in `column` and `row`, both from 0 at the top-left.
    Region Cell(int column, int row) const;
    /// `columnSpan` × `rowSpan` cells from `column`, `row` on, with the gaps between them.
    Region Span(int column, int row, int columnSpan, int rowSpan) const;

private:
    Track columns_;
    Track rows_;
    Region area_;
};

/// Sets `rect` so that it takes `region` in its parent. The pivot goes to the
/// middle of the anchors (the pinned point for Pin).
void Apply(RectTransform& rect, const Region& region);

} // namespace layout
} // namespace ff
