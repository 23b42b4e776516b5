#pragma once
#include <glm/vec2.hpp>

namespace ff::gl {

/// A colour buffer of the screen's size whose pixels stay from frame to frame
/// (a window's back buffer holds undefined pixels after a swap), so that a
/// frame that changed a little is drawn over the last one and copied out
/// whole. Single-sampled, no depth: for frames of the UI alone, which
/// smooths its own edges. Needs a current GL context for its whole life.
class KeptFrame {
public:
    KeptFrame() = default;
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    /// Makes (or remakes) the buffer at `size` pixels; true when its pixels
    /// are still those of the last frame drawn into it, false when they are
    /// new (the first frame, a new size, or after Forget).
    bool Keep(glm::ivec2 size);
    /// Whether the buffer exists (the driver may refuse to make it).
    bool ready() const { return fbo_ != 0; }
    /// Its pixels no longer match what was drawn (a frame went elsewhere).
    void Forget() { kept_ = false; }
    /// Binds it as the framebuffer to draw into.
    void Bind() const;
    /// Copies all of it into framebuffer `target` (0 for the window's) and
    /// leaves `target` bound. Marks the pixels kept.
    void CopyTo(unsigned target);

private:
    void Release();

    glm::ivec2 size_{0};
    unsigned fbo_ = 0, colour_ = 0;
    bool kept_ = false;
};

} // namespace ff::gl
