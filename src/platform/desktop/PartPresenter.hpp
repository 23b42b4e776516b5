#pragma once
#include <glm/vec2.hpp>

namespace ff::desktop {

/// Puts one rectangle of the current window's back buffer on screen and
/// leaves the back buffer as it was (GLX_MESA_copy_sub_buffer), so that a
/// frame that changed in one place costs only that place, and the next one
/// is drawn over the pixels still there. Where the system has no such call
/// (not X11, or a driver without the extension) it is not usable and frames
/// are swapped whole.
class PartPresenter {
public:
    /// For the GL context and window current now.
    static PartPresenter ForCurrentContext();
    bool usable() const { return copy_ != nullptr; }
    /// Shows the pixels from `min` to `max` (framebuffer pixels, y down) of
    /// a framebuffer `height` pixels tall. Needs usable().
    void Show(glm::ivec2 min, glm::ivec2 max, int height) const;

private:
    // X's types stay in the source: Display*, GLXDrawable, and the call.
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    void (*copy_)() = nullptr;
};

} // namespace ff::desktop
