/*
 * Compiles a vertex and a fragment shader body for one GLSL dialect and links them into a program.
 * Build runs each body through Compile, which puts the dialect's prelude in front, and swaps the
 * new program in only after a good link, so a failed build leaves the earlier one in place. A
 * failure comes back as the first line of the driver's log, headed by the given name and the stage
 * that refused.
 */
#include "platform/gl/GlProgram.hpp"

#include <vector>

#include "platform/gl/GlHeaders.hpp"

namespace ff::gl {

std::string ShaderPrelude(ShaderTarget target) {
    // The version line has to open the source, before any of the body. GLSL ES 3.00 gives fragment
    // shaders no default precision for floats or shadow samplers, so a body that declares none
    // would not compile without these lines.
    if (target == ShaderTarget::Web)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // Holds at least one byte: a log length of 0 still gives a terminated, empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string line(text.data());
    // One line is enough to point at the fault.
    if (const auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
    return line;
}

GLuint Compile(GLenum kind, std::string_view body, ShaderTarget target, std::string& error) {
    const std::string source = ShaderPrelude(target) + std::string(body);
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, ShaderTarget target,
                      std::string& error) {
    std::string why;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, target, why);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + why;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, target, why);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + why;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go with the program, so neither path below
    // has to free them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(name) + " program: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

} // namespace ff::gl
