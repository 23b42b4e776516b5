/*
 * Builds regions, each corner a fraction of the parent plus a fixed offset, and composes them
 * without knowing the parent's size. Pin, Fill and Band make single regions; a Track divides one
 * axis by weight, and a Grid crosses a horizontal Track with a vertical one. Cell requests go
 * through a range-checked Span, and the result is placed inside the stored area by Within. Apply
 * finally writes a region into a RectTransform.
 */
#include "platform/ui/Layout.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace ff::layout {

Rect Region::In(const Rect& parent) const {
    const glm::vec2 size = parent.size();
    // For a parent from x 100 to 300, an anchor of 0.5 with an offset of 10 gives 100 + 100 + 10 =
    // 210.
    return {parent.min + anchorMin * size + offsetMin, parent.min + anchorMax * size + offsetMax};
}

Region Region::Inset(const Insets& insets) const {
    Region r = *this;
    r.offsetMin += glm::vec2(insets.left, insets.top);
    r.offsetMax -= glm::vec2(insets.right, insets.bottom);
    return r;
}

Region Region::Within(const Region& outer) const {
    // Both corners stay linear in the parent's size: fractions of the outer
    // region's span become fractions of the parent, its fixed part an offset.
    const glm::vec2 span = outer.anchorMax - outer.anchorMin;
    // The outer size is span * parent + fixed. With outer anchors 0 to 0.5 and offsets 20 and -20,
    // fixed is -40, so an inner anchor of 0.5 becomes anchor 0.25 with offset 20 - 20 = 0. In a
    // parent 400 wide the outer runs from 20 to 180, and its middle is indeed 100.
    const glm::vec2 fixed = outer.offsetMax - outer.offsetMin;
    Region r;
    r.anchorMin = outer.anchorMin + anchorMin * span;
    r.anchorMax = outer.anchorMin + anchorMax * span;
    r.offsetMin = outer.offsetMin + anchorMin * fixed + offsetMin;
    r.offsetMax = outer.offsetMin + anchorMax * fixed + offsetMax;
    return r;
}

namespace {
glm::vec2 PointOf(Anchor anchor) {
    switch (anchor) {
    case Anchor::TopLeft: return {0.0f, 0.0f};
    case Anchor::Top: return {0.5f, 0.0f};
    case Anchor::TopRight: return {1.0f, 0.0f};
    case Anchor::Left: return {0.0f, 0.5f};
    case Anchor::Centre: return {0.5f, 0.5f};
    case Anchor::Right: return {1.0f, 0.5f};
    case Anchor::BottomLeft: return {0.0f, 1.0f};
    case Anchor::Bottom: return {0.5f, 1.0f};
    case Anchor::BottomRight: return {1.0f, 1.0f};
    }
    // Reached only by a value that is none of the enumerators.
    return {0.5f, 0.5f};
}
} // namespace

Region Pin(Anchor anchor, glm::vec2 size, glm::vec2 offset) {
    const glm::vec2 point = PointOf(anchor);
    // From a right or bottom edge, "in" is towards smaller coordinates.
    const glm::vec2 inward{point.x == 1.0f ? -offset.x : offset.x, point.y == 1.0f ? -offset.y : offset.y};
    Region r;
    r.anchorMin = r.anchorMax = point;
    // The rectangle's own matching point lands on the pin. BottomRight with size 100 x 40 and
    // offset 10, 10 gives offsetMin -110, -50 and offsetMax -10, -10.
    r.offsetMin = inward - size * point;
    r.offsetMax = r.offsetMin + size;
    return r;
}

Region Fill(const Insets& margin) { return Region{}.Inset(margin); }

Region Band(Side side, float thickness, const Insets& margin) {
    Region r = Fill(margin);
    switch (side) {
    case Side::Top:
        // Putting both y anchors on one edge makes the depth independent of the parent's height,
        // so the margin of the opposite side drops out. A top margin of 10 and a thickness of 50
        // run from 10 to 60.
        r.anchorMax.y = 0.0f;
        r.offsetMax.y = margin.top + thickness;
        break;
    case Side::Bottom:
        r.anchorMin.y = 1.0f;
        r.offsetMin.y = -margin.bottom - thickness;
        break;
    case Side::Left:
        r.anchorMax.x = 0.0f;
        r.offsetMax.x = margin.left + thickness;
        break;
    case Side::Right:
        r.anchorMin.x = 1.0f;
        r.offsetMin.x = -margin.right - thickness;
        break;
    }
    return r;
}

Track::Track(Axis axis, Weights weights, float gap, const Insets& padding)
    : axis_(axis), weights_(std::move(weights.values)), gap_(gap), padding_(padding) {
    if (weights_.empty()) throw std::invalid_argument("layout: a row or column needs at least one cell");
    // Written as a negated comparison so that NaN is refused too.
    for (float w : weights_)
        if (!(w > 0.0f)) throw std::invalid_argument("layout: cell weights must be positive, got " + std::to_string(w));
    total_ = std::accumulate(weights_.begin(), weights_.end(), 0.0f);
}

Track Track::In(const Region& area) const {
    Track t = *this;
    // Replaces any area set earlier rather than nesting in it; the original track is unchanged.
    t.area_ = area;
    return t;
}

Region Track::Cell(int index) const { return Span(index, 1); }

Region Track::Span(int first, int cells) const {
    if (first < 0 || cells < 1 || first + cells > count()) {
        const std::string what = cells == 1 ? "cell " + std::to_string(first)
                                            : std::to_string(cells) + " cells from " + std::to_string(first);
        throw std::out_of_range("layout: " + what + " of a " + (axis_ == Axis::Horizontal ? "row" : "column") +
                                " of " + std::to_string(count()) + " (cells 0 to " + std::to_string(count() - 1) +
                                ")");
    }
    return Cells(first, first + cells - 1);
}

// Relies on Span having checked that 0 <= first <= last < count().
Region Track::Cells(int first, int last) const {
    const bool across = axis_ == Axis::Horizontal;
    const float start = across ? padding_.left : padding_.top;
    const float end = across ? padding_.right : padding_.bottom;
    // What the cells do not share: the padding and the gaps. A cell's edge is
    // then a fraction of the parent's length less that fraction of the fixed part.
    const float fixed = start + end + static_cast<float>(count() - 1) * gap_;
    const float before = std::accumulate(weights_.begin(), weights_.begin() + first, 0.0f);
    const float through = std::accumulate(weights_.begin(), weights_.begin() + last + 1, 0.0f);
    const float fractionStart = before / total_;
    // The last cell gets exactly 1, so rounding in the sums cannot leave it short of the far edge;
    // its end offset then comes to minus the end padding.
    const float fractionEnd = last == count() - 1 ? 1.0f : through / total_;

    // Fill settles the cross axis; all four values along the track's own axis are overwritten
    // below.
    Region r = Fill(padding_);
    const int k = across ? 0 : 1;
    r.anchorMin[k] = fractionStart;
    r.anchorMax[k] = fractionEnd;
    // Three equal cells with a gap of 10 and no padding have fixed = 20. Cell 1 gets anchors 1/3
    // and 2/3 with offsets 10 - 6.67 = 3.33 and 10 - 13.33 = -3.33, so a parent of 320 puts it
    // from 110 to 210.
    r.offsetMin[k] = start + static_cast<float>(first) * gap_ - fractionStart * fixed;
    r.offsetMax[k] = start + static_cast<float>(last) * gap_ - fractionEnd * fixed;
    return r.Within(area_);
}

Track Row(int count, float gap, const Insets& padding) {
    // A negative count would turn into a huge std::size_t; raised to 0, it reaches the Track
    // constructor as an empty list and throws there.
    return Row(Weights(std::vector<float>(static_cast<std::size_t>(std::max(count, 0)), 1.0f)), gap, padding);
}
Track Row(Weights weights, float gap, const Insets& padding) {
    return Track(Track::Axis::Horizontal, std::move(weights), gap, padding);
}
Track Column(int count, float gap, const Insets& padding) {
    return Column(Weights(std::vector<float>(static_cast<std::size_t>(std::max(count, 0)), 1.0f)), gap, padding);
}
Track Column(Weights weights, float gap, const Insets& padding) {
    return Track(Track::Axis::Vertical, std::move(weights), gap, padding);
}

namespace {
// Checked ahead of Row so that the error speaks of a grid.
Track CheckedRow(int columns, float gap, const Insets& padding) {
    if (columns < 1) throw std::invalid_argument("layout: a grid needs at least one column");
    return Row(columns, gap, padding);
}
Track CheckedColumn(int rows, float gap, const Insets& padding) {
    if (rows < 1) throw std::invalid_argument("layout: a grid needs at least one row");
    return Column(rows, gap, padding);
}
// The x of a column cell with the y of a row cell.
Region Cross(const Region& x, const Region& y) {
    // Each track's cross-axis half is discarded, so the columns' area matters only in x and the
    // rows' area only in y.
    return {{x.anchorMin.x, y.anchorMin.y}, {x.anchorMax.x, y.anchorMax.y}, {x.offsetMin.x, y.offsetMin.y},
            {x.offsetMax.x, y.offsetMax.y}};
}
} // namespace

Grid::Grid(int columns, int rows, glm::vec2 gap, const Insets& padding)
    : Grid(CheckedRow(columns, gap.x, padding), CheckedColumn(rows, gap.y, padding)) {}

Grid::Grid(Track columns, Track rows) : columns_(std::move(columns)), rows_(std::move(rows)) {
    if (columns_.axis() != Track::Axis::Horizontal) throw std::invalid_argument("layout: a grid's columns come from a Row");
    if (rows_.axis() != Track::Axis::Vertical) throw std::invalid_argument("layout: a grid's rows come from a Column");
}

Grid Grid::In(const Region& area) const {
    Grid g = *this;
    g.area_ = area;
    return g;
}

Region Grid::Cell(int index) const {
    // Needed before the split below, where a bad index could wrap to an existing column.
    if (index < 0 || index >= count())
        throw std::out_of_range("layout: cell " + std::to_string(index) + " of a " + std::to_string(columns()) +
                                " x " + std::to_string(rows()) + " grid (cells 0 to " + std::to_string(count() - 1) +
                                ")");
    // With 6 columns, index 13 is column 1 of row 2. The constructors ensure at least one column,
    // so the divisor is never zero.
    return Cell(index % columns(), index / columns());
}

Region Grid::Cell(int column, int row) const { return Span(column, row, 1, 1); }

Region Grid::Span(int column, int row, int columnSpan, int rowSpan) const {
    if (column < 0 || row < 0 || columnSpan < 1 || rowSpan < 1 || column + columnSpan > columns() ||
        row + rowSpan > rows())
        throw std::out_of_range("layout: " + std::to_string(columnSpan) + " x " + std::to_string(rowSpan) +
                                " cells at column " + std::to_string(column) + ", row " + std::to_string(row) +
                                " of a " + std::to_string(columns()) + " x " + std::to_string(rows()) + " grid");
    // The tracks' own areas are already applied by their Span calls; the grid's area goes around
    // both.
    return Cross(columns_.Span(column, columnSpan), rows_.Span(row, rowSpan)).Within(area_);
}

void Apply(RectTransform& rect, const Region& region) {
    rect.anchorMin = region.anchorMin;
    rect.anchorMax = region.anchorMax;
    rect.pivot = (region.anchorMin + region.anchorMax) * 0.5f;
    rect.sizeDelta = region.offsetMax - region.offsetMin;
    // Reads the pivot and sizeDelta set just above, so it must come last. The BottomRight pin of
    // 100 x 40 with offset 10, 10 has pivot 1, 1 and gets -110 + 100 = -10 and -50 + 40 = -10.
    rect.anchoredPosition = region.offsetMin + rect.sizeDelta * rect.pivot;
}

} // namespace ff::layout
