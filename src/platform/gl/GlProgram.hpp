#pragma once
#include <string>
#include <string_view>

namespace ff::gl {

/// Which GLSL dialect a shader body is compiled as. The bodies are written in
/// the subset that GLSL 3.30 core and GLSL ES 3.00 share, so only the first
/// lines differ.
enum class ShaderTarget { Desktop, Web };

/// The lines put before every shader body for `target`: the version line, and
/// default precisions for the web dialect.
std::string ShaderPrelude(ShaderTarget target);

/// A linked GL program; owns the GL name. Needs a current GL context.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles both bodies (after the prelude of `target`, which must match the
    /// current context) and links them. Returns false with a one-line reason in
    /// `error` when the driver refuses them.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, ShaderTarget target,
               std::string& error);
    /// Makes this the current program.
    void Use() const;
    /// Location of a uniform, -1 when the linker dropped it.
    int Uniform(const char* name) const;
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

} // namespace ff::gl
