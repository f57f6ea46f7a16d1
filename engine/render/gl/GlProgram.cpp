#include "engine/render/gl/GlProgram.h"

#include "engine/render/gl/GlProgramCache.h"

namespace engine::gl {

GLint Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

namespace {

GLuint StartShader(GLenum type, const std::string& source) {
    const GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// The shader's compile log when it did not compile, else empty.
std::string ShaderFailure(GLuint s) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    return log[0] ? log : "the shader did not compile";
}

}  // namespace

// Both shaders are compiled and the program linked before GL is asked how any of it went: each
// question waits for the driver (and a browser's GPU process) to finish, so the one answer that
// matters, the link's, is the only one asked for a program that builds.
bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error, GlProgramCache* cache) {
    const uint64_t key = cache ? cache->Key(versionLine, vs, fs) : 0;
    if (cache && cache->Load(p, name, key)) return true;
    const GLuint v = StartShader(GL_VERTEX_SHADER, versionLine + vs);
    const GLuint f = StartShader(GL_FRAGMENT_SHADER, versionLine + fs);
    p.id = glCreateProgram();
    if (cache) cache->MarkRetrievable(p);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string why;
        const std::string vsLog = ShaderFailure(v);
        const std::string fsLog = vsLog.empty() ? ShaderFailure(f) : std::string();
        if (!vsLog.empty()) {
            why = std::string(name) + " vertex shader: " + vsLog;
        } else if (!fsLog.empty()) {
            why = std::string(name) + " fragment shader: " + fsLog;
        } else {
            char log[2048] = {0};
            glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
            why = std::string(name) + " program: " + log;
        }
        if (error) *error = why;
        glDeleteShader(v);
        glDeleteShader(f);
        DeleteProgram(p);
        return false;
    }
    glDeleteShader(v);
    glDeleteShader(f);
    if (cache) cache->Store(p, name, key);
    return true;
}

void DeleteProgram(Program& p) {
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;
}

void SetMat4(Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.U(name), 1, GL_FALSE, &m[0][0]);
}
void SetVec3(Program& p, const char* name, const Vec3& v) {
    glUniform3f(p.U(name), v.x, v.y, v.z);
}

}  // namespace engine::gl
