/*
 * Makes framebuffers backed by renderbuffers and manages a multisampled one that is drawn into,
 * then resolved by a blit. Make must have returned true before Bind and ResolveInto are of use; it
 * is cheap to repeat, since unchanged settings return early. The two free functions leave their
 * framebuffer bound and delete nothing on failure, so their callers restore the binding and free
 * the names.
 */
#include "platform/gl/MultisampledFrame.hpp"

#include <algorithm>

#include "platform/gl/GlHeaders.hpp"

namespace ff::gl {

bool MakeSampledFramebuffer(glm::ivec2 size, int samples, unsigned& fbo, unsigned& colour, unsigned& depth,
                            bool alpha) {
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alpha ? GL_RGBA8 : GL_RGB8, size.x, size.y);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Takes the same sample count as the colour storage, since attachments whose counts differ
    // make the framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool MakeColourFramebuffer(glm::ivec2 size, unsigned& fbo, unsigned& colour) {
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

MultisampledFrame::~MultisampledFrame() { Release(); }

void MultisampledFrame::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    size_ = glm::ivec2(0);
    samples_ = 0;
}

bool MultisampledFrame::Make(glm::ivec2 size, int samples, bool alpha) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Clamped before the comparison below, so a request for 8 samples on a driver that allows 4
    // matches the stored 4 next time and the buffers are reused.
    samples = std::clamp(samples, 0, static_cast<int>(most));
    if (fbo_ && size == size_ && samples == samples_ && alpha == alpha_) return true;
    Release();
    if (samples < 2) return false;
    // Read only after Release: deleting a bound framebuffer resets the binding to 0, so a name
    // saved earlier could be one that is already deleted.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool complete = MakeSampledFramebuffer(size, samples, fbo_, colour_, depth_, alpha);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
        // Frees whatever names were made before the driver refused, and leaves fbo_ at 0 so that a
        // later call starts afresh.
        Release();
        return false;
    }
    size_ = size;
    samples_ = samples;
    alpha_ = alpha;
    return true;
}

void MultisampledFrame::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void MultisampledFrame::ResolveInto(unsigned target) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glDisable(GL_SCISSOR_TEST);
    // The two rectangles are equal because OpenGL ES resolves samples only between identical ones.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace ff::gl
