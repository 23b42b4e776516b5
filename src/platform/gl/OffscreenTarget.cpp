/*
 * Draws into one framebuffer and reads from another: the first has multisampled colour and depth,
 * the second a single-sampled colour buffer that Read resolves into before copying the pixels to
 * memory. Create comes first, then Bind and the drawing, then Read. Create and Read both end with
 * framebuffer 0 bound, so Bind is needed again before drawing more.
 */
#include "platform/gl/OffscreenTarget.hpp"

#include <algorithm>
#include <cstring>

#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/MultisampledFrame.hpp"

namespace ff::gl {

OffscreenTarget::~OffscreenTarget() {
    if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolved_) glDeleteRenderbuffers(1, &resolved_);
}

bool OffscreenTarget::Create(glm::ivec2 size, int samples, std::string& error) {
    size_ = size;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));

    const bool drawOk = MakeSampledFramebuffer(size, samples, drawFbo_, colour_, depth_);

    // glReadPixels cannot read a multisampled framebuffer, hence this second buffer, RGBA8 like
    // the first so that the resolve has matching formats.
    glGenRenderbuffers(1, &resolved_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolved_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
    const bool resolveOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Names made before a failure stay in the members, and the destructor deletes them.
    if (!drawOk || !resolveOk) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_); }

void OffscreenTarget::Finish() const { glFinish(); }

RgbaImage OffscreenTarget::Read() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    RgbaImage image;
    image.width = size_.x;
    image.height = size_.y;
    image.pixels.resize(static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y) * 4);
    // The vector has no room for padding between rows: with an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom-up; pictures run top-down.
    const std::size_t row = static_cast<std::size_t>(size_.x) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps each row of the lower half with its mirror. With 5 rows, 0 trades with 4 and 1 with 3,
    // while the middle row 2 stays put.
    for (int y = 0; y < size_.y / 2; ++y) {
        std::uint8_t* a = &image.pixels[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &image.pixels[static_cast<std::size_t>(size_.y - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The frame is opaque; blending leaves coverage in alpha that a viewer would misread.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

} // namespace ff::gl
