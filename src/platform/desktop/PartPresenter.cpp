/*
 * Looks up the GLX call that copies part of the back buffer and later runs it on the display and
 * drawable kept from the lookup. The pointer is fetched last, so a non-null one implies that both
 * were found.
 */
#include "platform/desktop/PartPresenter.hpp"

#include <cstring>

#include <GL/glx.h>

namespace ff::desktop {

namespace {
using CopySubBuffer = void (*)(Display*, GLXDrawable, int x, int y, int width, int height);
}

PartPresenter PartPresenter::ForCurrentContext() {
    PartPresenter p;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return p;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return p;
    // A non-null address alone does not prove driver support, hence the extension check first.
    p.copy_ = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
    if (!p.copy_) return p;
    p.display_ = display;
    p.drawable_ = drawable;
    return p;
}

void PartPresenter::Show(glm::ivec2 min, glm::ivec2 max, int height) const {
    // GLX counts rows from the bottom.
    const auto copy = reinterpret_cast<CopySubBuffer>(copy_); // the call's own type, as GLX hands it out untyped
    // In a 1080-row framebuffer, y 100 to 300 becomes 200 rows starting at 1080 - 300 = 780.
    copy(static_cast<Display*>(display_), drawable_, min.x, height - max.y, max.x - min.x, max.y - min.y);
}

} // namespace ff::desktop
