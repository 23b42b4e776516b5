#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/UiDrawList.hpp"

namespace ff::gl {

class TextureCache;
class UiRenderer;

/// A colour buffer of the screen's size holding the first commands of a frame
/// of the UI alone, drawn on their own: where a screen changes in the same
/// commands frame after frame (a wheel spinning over a panel), the part that
/// changed is put back from it and only the commands from the first changed
/// one on are drawn over that, rather than every layer under the change.
/// Single-sampled, no depth. Needs a current GL context for its whole life.
class UnderLayer {
public:
    UnderLayer() = default;
    ~UnderLayer();
    UnderLayer(const UnderLayer&) = delete;
    UnderLayer& operator=(const UnderLayer&) = delete;

    /// Whether it holds the commands of `list` before index `count`, drawn
    /// at the list's screen size.
    bool Holds(const UiDrawList& list, std::size_t count) const;
    /// Draws the commands of `list` before index `count` into it, made or
    /// remade at `size` pixels (the list's screen), leaving the bound
    /// framebuffer as it was; false when the driver cannot.
    bool Draw(UiRenderer& ui, const UiDrawList& list, std::size_t count, glm::ivec2 size, TextureCache& textures);
    /// Copies `part` of it (screen pixels, y down, whole pixels) into the
    /// bound framebuffer, which is of its size.
    void CopyPartIntoBound(Rect part) const;

private:
    void Release();

    glm::ivec2 size_{0};
    unsigned fbo_ = 0, colour_ = 0;
    glm::vec2 screen_{0.0f};
    std::vector<UiDrawCommand> held_; // drawn into it, while it holds anything
};

} // namespace ff::gl
