// The floor the page's start is compared against: a bare emscripten page
// with a GLFW window on a WebGL 2 context that clears once, then tells the
// page (window.facefoldFirstFrameMs) at the next animation frame, when the
// clear is on screen, as the game's page does after its first frame.
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

EM_BOOL Shown(double, void*) {
    EM_ASM({ window.facefoldFirstFrameMs = performance.now(); });
    return EM_FALSE;
}

} // namespace

int main() {
    if (glfwInit() != GLFW_TRUE) return 2;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    GLFWwindow* window = glfwCreateWindow(1920, 1080, "floor", nullptr, nullptr);
    if (!window) return 2;
    glfwMakeContextCurrent(window);
    glClearColor(0.12f, 0.14f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    emscripten_request_animation_frame(Shown, nullptr);
    return 0;
}
