/*
 * Holds one colour renderbuffer across frames. Keep sizes it and reports the flag that the last
 * CopyTo set, so drawing through Bind and then copying out is what makes the next Keep at that
 * size answer true. A resize goes through Release, which clears the flag.
 */
#include "platform/gl/KeptFrame.hpp"

#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/MultisampledFrame.hpp"

namespace ff::gl {

KeptFrame::~KeptFrame() { Release(); }

void KeptFrame::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    fbo_ = colour_ = 0;
    size_ = glm::ivec2(0);
    kept_ = false;
}

bool KeptFrame::Keep(glm::ivec2 size) {
    if (size == size_ && fbo_) return kept_;
    Release();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool complete = MakeColourFramebuffer(size, fbo_, colour_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // After a refusal size_ stays zero and fbo_ is 0, so the next Keep tries again.
    if (!complete) Release();
    else size_ = size;
    return false;
}

void KeptFrame::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void KeptFrame::CopyTo(unsigned target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // A scissor box left on would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    kept_ = true;
}

} // namespace ff::gl
