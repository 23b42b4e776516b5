#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/input/InputTranslator.hpp"

struct GLFWwindow;
struct GLFWcursor;

namespace ff::desktop {

struct WindowOptions {
    /// Size in screen coordinates (the framebuffer is larger on HiDPI screens).
    glm::ivec2 size{1280, 720};
    bool visible = true;
    std::string title = "facefold";
    /// Multisampling of the window's own framebuffer (0 for none).
    int samples = 4;
    /// An OpenGL ES 3.0 context instead of OpenGL 3.3 core: what WebGL 2
    /// offers, for checking that the renderer keeps to it.
    bool es3 = false;
};

/// A GLFW window with a current OpenGL 3.3 core (or ES 3.0) context, whose mouse and
/// keyboard go to an InputTranslator in framebuffer pixels. One process may
/// hold several; GLFW is started with the first and stopped with the last.
class GameWindow {
public:
    /// Opens the window, or returns nullptr with a one-line reason (no display,
    /// no OpenGL 3.3).
    static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Handles what the system sent since the last call (input, resizes, close).
    void PollEvents();
    /// Sleeps until the system sends something or `seconds` pass (for ever
    /// when infinite), then handles it.
    void WaitEvents(double seconds);
    /// Ends a WaitEvents under way at once (from any thread, while a window is open).
    static void Wake();
    /// Whether the window's pixels were lost since the last call (uncovered,
    /// resized): the next frame must be drawn whatever it holds.
    bool TakeDamage();
    /// The refresh rate of the monitor the window is on, frames per second
    /// (60 when the system does not say).
    double refreshRate() const;
    void SwapBuffers();
    bool closeRequested() const;
    /// Framebuffer size in pixels, as of the last events handled.
    glm::ivec2 framebufferSize() const;
    /// The cursor in framebuffer pixels, as of the last events handled.
    glm::vec2 cursor() const;
    /// Shows a pointing hand (over something tappable) or the arrow.
    void SetHandCursor(bool hand);
    InputTranslator& input() { return input_; }

private:
    GameWindow() = default;
    glm::vec2 ToFramebuffer(double x, double y) const;
    static GameWindow* From(GLFWwindow* w);

    GLFWwindow* window_ = nullptr;
    GLFWcursor* hand_ = nullptr;
    bool handShown_ = false;
    bool damaged_ = true;
    // As the window's events last told them.
    glm::ivec2 windowSize_{0}, framebufferSize_{0};
    double cursorX_ = 0.0, cursorY_ = 0.0;
    InputTranslator input_;
};

} // namespace ff::desktop
