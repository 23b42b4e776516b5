#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Marks the root of a 2D UI tree drawn over the 3D scene. Canvases draw in
/// the order of the hierarchy; a higher `sortOrder` draws later (on top).
class Canvas final : public Component {
    FF_COMPONENT(Canvas)
public:
    int sortOrder = 0;
    void Describe(FieldList& f) override { f.Add("sortOrder", sortOrder); }
};

} // namespace ff
