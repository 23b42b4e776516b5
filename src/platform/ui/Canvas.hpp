#pragma once
#include "platform/scene/Component.hpp"

namespace ff {

/// Marks the root of a 2D UI tree drawn over the 3D scene. Canvases draw in
/// the order of the hierarchy; a higher `sortOrder` draws later (on top).
class Canvas final : public Component {
    FF_COMPONENT(Canvas)
public:
    FF_FIELD(int, sortOrder) = 0;
};

} // namespace ff
