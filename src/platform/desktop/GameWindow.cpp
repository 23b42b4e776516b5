/*
 * Opens GLFW windows with a current OpenGL context and turns their events into input, sizes and
 * damage. Open creates the window, reads its sizes and cursor once and installs callbacks, which
 * from then on keep the stored values up to date and feed the InputTranslator. The callbacks run
 * while PollEvents or WaitEvents handles events, so the getters are as fresh as the last such
 * call. A count shared by the windows decides when GLFW starts and stops.
 */
#include "platform/desktop/GameWindow.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <utility>


namespace ff::desktop {

namespace {

// Counts windows that were really created: GLFW is started while this is 0 and stopped when it
// falls back to 0.
int g_windows = 0;
std::string g_lastError;

void OnGlfwError(int, const char* description) { g_lastError = description ? description : "unknown GLFW error"; }

bool StartGlfw(std::string& error) {
    if (g_windows > 0) return true;
    // GLFW accepts this call before glfwInit, so a start that fails can already leave its reason
    // in g_lastError.
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        error = g_lastError.empty() ? "the window system could not be started" : g_lastError;
        return false;
    }
    return true;
}

} // namespace

GameWindow* GameWindow::From(GLFWwindow* w) { return static_cast<GameWindow*>(glfwGetWindowUserPointer(w)); }

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
    if (!StartGlfw(error)) return nullptr;
    // Hints persist from one window to the next; without this reset, a desktop window opened after
    // an es3 one would still ask for the ES API.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    if (options.es3) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* w = glfwCreateWindow(options.size.x, options.size.y, options.title.c_str(), nullptr, nullptr);
    if (!w) {
        error = g_lastError.empty() ? (options.es3 ? "no OpenGL ES 3.0 window could be made" : "no OpenGL 3.3 window could be made")
                                    : g_lastError;
        // The destructor that stops GLFW runs only for a window that was made, so a failed first
        // window has to stop it here.
        if (g_windows == 0) glfwTerminate();
        return nullptr;
    }
    ++g_windows;
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->window_ = w;
    // Callbacks receive just the GLFWwindow and reach their object through this pointer, so it is
    // set before they are installed. The object stays at one heap address, which keeps the pointer
    // valid.
    glfwSetWindowUserPointer(w, window.get());
    glfwMakeContextCurrent(w);
    // Applies to the current context, hence after glfwMakeContextCurrent.
    glfwSwapInterval(1);
    glfwSetWindowSizeLimits(w, 320, 180, GLFW_DONT_CARE, GLFW_DONT_CARE);
    // Sizes and the cursor are asked once and then follow the window's
    // events: asking X for them is a round trip, and the loop wants them
    // every tick.
    glfwGetWindowSize(w, &window->windowSize_.x, &window->windowSize_.y);
    glfwGetFramebufferSize(w, &window->framebufferSize_.x, &window->framebufferSize_.y);
    glfwGetCursorPos(w, &window->cursorX_, &window->cursorY_);
    glfwSetWindowSizeCallback(w, [](GLFWwindow* gw, int width, int height) { From(gw)->windowSize_ = {width, height}; });

    glfwSetMouseButtonCallback(w, [](GLFWwindow* gw, int button, int action, int) {
        GameWindow* self = From(gw);
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(gw, &x, &y);
        // Left is 0 and right is 1; other buttons become -1 and are dropped.
        const int which = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1 : -1;
        if (which >= 0) self->input_.MouseButton(which, action == GLFW_PRESS, self->ToFramebuffer(x, y));
    });
    glfwSetCursorPosCallback(w, [](GLFWwindow* gw, double x, double y) {
        GameWindow* self = From(gw);
        self->cursorX_ = x;
        self->cursorY_ = y;
        self->input_.MouseMove(self->ToFramebuffer(x, y));
    });
    glfwSetScrollCallback(w, [](GLFWwindow* gw, double, double dy) {
        GameWindow* self = From(gw);
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(gw, &x, &y);
        self->input_.Wheel(static_cast<float>(dy), self->ToFramebuffer(x, y));
    });
    glfwSetKeyCallback(w, [](GLFWwindow* gw, int key, int, int action, int) {
        // Both keys act as "back". A held key's GLFW_REPEAT matches neither branch below, so it
        // counts as one press.
        if (key != GLFW_KEY_ESCAPE && key != GLFW_KEY_BACKSPACE) return;
        if (action == GLFW_PRESS) From(gw)->input_.BackKey(true);
        else if (action == GLFW_RELEASE) From(gw)->input_.BackKey(false);
    });
    glfwSetWindowRefreshCallback(w, [](GLFWwindow* gw) { From(gw)->damaged_ = true; });
    glfwSetFramebufferSizeCallback(w, [](GLFWwindow* gw, int width, int height) {
        From(gw)->framebufferSize_ = {width, height};
        From(gw)->damaged_ = true;
    });
    glfwSetWindowFocusCallback(w, [](GLFWwindow* gw, int focused) {
        // A release that happens in another window would never reach us.
        if (!focused) From(gw)->input_.ReleaseAll();
    });
    return window;
}

GameWindow::~GameWindow() {
    if (hand_) glfwDestroyCursor(hand_);
    // The cursor and the window go before glfwTerminate, after which their handles would no longer
    // be valid.
    if (window_) glfwDestroyWindow(window_);
    if (--g_windows == 0) glfwTerminate();
}

glm::vec2 GameWindow::ToFramebuffer(double x, double y) const {
    // Cursor positions come in screen coordinates; HiDPI framebuffers have more pixels.
    const int ww = windowSize_.x, wh = windowSize_.y, fw = framebufferSize_.x, fh = framebufferSize_.y;
    // A window 1280 wide with a framebuffer of 2560 gives 2, so x = 100 becomes 200. A window size
    // of 0 falls back to 1 instead of dividing by zero.
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

void GameWindow::PollEvents() { glfwPollEvents(); }
void GameWindow::Wake() { glfwPostEmptyEvent(); }

void GameWindow::WaitEvents(double seconds) {
    // glfwWaitEventsTimeout takes finite times only, so an endless wait needs the other call.
    if (std::isinf(seconds)) glfwWaitEvents();
    else glfwWaitEventsTimeout(seconds);
}

bool GameWindow::TakeDamage() { return std::exchange(damaged_, false); }

double GameWindow::refreshRate() const {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
    // GLFW names a monitor only for a full-screen window; for the others the primary monitor's
    // rate stands in.
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode && mode->refreshRate > 0 ? mode->refreshRate : 60.0;
}
void GameWindow::SwapBuffers() { glfwSwapBuffers(window_); }
bool GameWindow::closeRequested() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

glm::ivec2 GameWindow::framebufferSize() const { return framebufferSize_; }

glm::vec2 GameWindow::cursor() const { return ToFramebuffer(cursorX_, cursorY_); }

void GameWindow::SetHandCursor(bool hand) {
    if (hand == handShown_) return;
    // Made on first use and kept for later switches; passing a null cursor brings back the arrow.
    if (hand && !hand_) hand_ = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    glfwSetCursor(window_, hand ? hand_ : nullptr);
    handShown_ = hand;
}

} // namespace ff::desktop
