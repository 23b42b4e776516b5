/*
 * Keeps a picture of a frame's leading UI commands in an offscreen framebuffer, so that pieces of
 * it can be copied back later. Draw paints the commands and records them with the list's screen
 * size, Holds compares a new list against that record, and CopyPartIntoBound blits from the
 * result, so it needs an earlier successful Draw.
 */
#include "platform/gl/UnderLayer.hpp"

#include <cmath>

#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/MultisampledFrame.hpp"
#include "platform/gl/UiRenderer.hpp"

namespace ff::gl {

UnderLayer::~UnderLayer() { Release(); }

void UnderLayer::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    fbo_ = colour_ = 0;
    size_ = glm::ivec2(0);
    held_.clear();
}

bool UnderLayer::Holds(const UiDrawList& list, std::size_t count) const {
    // A failed Draw releases the framebuffer, so the first test covers that case too. The bounds
    // test on the list must come before the loop that indexes it.
    if (!fbo_ || held_.size() != count || count > list.commands.size() || list.screen != screen_) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!(held_[i].shape == list.commands[i].shape && held_[i].clip == list.commands[i].clip)) return false;
    return true;
}

bool UnderLayer::Draw(UiRenderer& ui, const UiDrawList& list, std::size_t count, glm::ivec2 size, TextureCache& textures) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (size != size_ || !fbo_) {
        Release();
        if (!MakeColourFramebuffer(size, fbo_, colour_)) {
            Release();
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
            return false;
        }
        size_ = size;
    }
    held_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor test; a rectangle left enabled would keep old pixels outside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(list, size, textures, std::nullopt, 0, count);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    held_.assign(list.commands.begin(), list.commands.begin() + static_cast<std::ptrdiff_t>(count));
    screen_ = list.screen;
    return true;
}

void UnderLayer::CopyPartIntoBound(Rect part) const {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // GL counts rows from the bottom.
    const int x0 = static_cast<int>(std::floor(part.min.x)), x1 = static_cast<int>(std::ceil(part.max.x));
    // The flip swaps the edges: at a height of 1080, rows 100 to 300 from the top become 780 to
    // 980 from the bottom.
    const int y0 = size_.y - static_cast<int>(std::ceil(part.max.y)), y1 = size_.y - static_cast<int>(std::floor(part.min.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Blits are scissored as well.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

} // namespace ff::gl
