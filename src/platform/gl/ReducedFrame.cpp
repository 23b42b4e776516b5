/*
 * Keeps a smaller framebuffer for a given screen size and stretches its colours over a target of
 * that size. Make comes first, as it records both sizes that ScaleInto needs for its two
 * rectangles.
 */
#include "platform/gl/ReducedFrame.hpp"

#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/MultisampledFrame.hpp"

namespace ff::gl {

ReducedFrame::~ReducedFrame() { Release(); }

void ReducedFrame::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    screen_ = size_ = glm::ivec2(0);
}

bool ReducedFrame::Make(glm::ivec2 screen) {
    if (fbo_ && screen == screen_) return true;
    Release();
    const glm::ivec2 size = SizeFor(screen);
    // A screen of 1000 x 500 gives 667 x 334; a side of 0 gives (0 + 2) / 3 = 0 and is refused
    // here.
    if (size.x <= 0 || size.y <= 0) return false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool complete = MakeSampledFramebuffer(size, 0, fbo_, colour_, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
        Release();
        return false;
    }
    screen_ = screen;
    size_ = size;
    return true;
}

void ReducedFrame::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void ReducedFrame::ScaleInto(unsigned target) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glDisable(GL_SCISSOR_TEST);
    // Sizes may differ here only because the source has one sample a pixel; a multisampled one
    // cannot be scaled by a blit.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, screen_.x, screen_.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace ff::gl
