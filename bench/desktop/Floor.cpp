// The floor the window benchmarks compare against: a bare GLFW window with an
// OpenGL 3.3 core context, as the game opens it, that does nothing but clear.
//
//   facefold_floor [--frames N] [--wait]
//
// --frames N clears and swaps N frames (1 by default), then exits, or with
// --wait then sleeps on the window's events until it is closed or killed.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/gl/GlHeaders.hpp"

int main(int argc, char** argv) {
    long frames = 1;
    bool wait = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--wait") == 0) wait = true;
        else {
            std::cerr << "usage: facefold_floor [--frames N] [--wait]\n";
            return 2;
        }
    }
    if (glfwInit() != GLFW_TRUE) return 2;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "floor", nullptr, nullptr);
    if (!window) return 2;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    for (long i = 0; i < frames && !glfwWindowShouldClose(window); ++i) {
        glfwPollEvents();
        glClearColor(0.12f, 0.14f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
    }
    while (wait && !glfwWindowShouldClose(window)) glfwWaitEvents();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
