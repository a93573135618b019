#pragma once
// A linked GLSL ES 3.00 program; the GL context must be current.

#include <GLES3/gl3.h>

#include <string>

namespace stackstead {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Returns false with `error` naming `name` and the compiler's log.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return program_; }
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(program_, uniformName); }

private:
    GLuint program_ = 0;
};

}  // namespace stackstead
