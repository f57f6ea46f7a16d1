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

GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
    const GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        if (error) *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error, GlProgramCache* cache) {
    const uint64_t key = cache ? cache->Key(versionLine, vs, fs) : 0;
    if (cache && cache->Load(p, name, key)) return true;
    std::string err;
    const GLuint v = CompileShader(GL_VERTEX_SHADER, versionLine + vs, &err);
    if (!v) {
        if (error) *error = std::string(name) + " vertex shader: " + err;
        return false;
    }
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, versionLine + fs, &err);
    if (!f) {
        glDeleteShader(v);
        if (error) *error = std::string(name) + " fragment shader: " + err;
        return false;
    }
    p.id = glCreateProgram();
    if (cache) cache->MarkRetrievable(p);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        if (error) *error = std::string(name) + " program: " + log;
        return false;
    }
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
