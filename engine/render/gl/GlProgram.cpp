/*
 * Builds GL programs in two steps and sets uniforms on them. StartProgram takes a program from the
 * cache, or issues the compiles and the link and marks the build pending. FinishProgram then reads
 * the link result, releases the shaders, and either stores the program or deletes it. The pending
 * fields carry what the second step needs from the first.
 */
#include "engine/render/gl/GlProgram.h"

#include "engine/render/gl/GlProgramCache.h"

namespace engine::gl {

GLint Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    // A name GL does not know gives -1, which is kept too; glUniform calls ignore that location.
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

void StartProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, GlProgramCache* cache) {
    const uint64_t key = cache ? cache->Key(versionLine, vs, fs) : 0;
    if (cache && cache->Load(p, name, key)) return;
    p.pendingVs = StartShader(GL_VERTEX_SHADER, versionLine + vs);
    p.pendingFs = StartShader(GL_FRAGMENT_SHADER, versionLine + fs);
    p.pendingName = name;
    p.pendingKey = key;
    p.pending = true;
    p.id = glCreateProgram();
    // GL's retrievable hint takes effect at the next link, so this has to come before
    // glLinkProgram.
    if (cache) cache->MarkRetrievable(p);
    glAttachShader(p.id, p.pendingVs);
    glAttachShader(p.id, p.pendingFs);
    glLinkProgram(p.id);
}

// GL is asked how the build went only once the program is linked: each question waits for the
// driver to finish, so the one answer that matters, the link's, is the only one asked for a
// program that builds.
bool FinishProgram(Program& p, std::string* error, GlProgramCache* cache) {
    if (!p.pending) return true;
    const GLuint v = p.pendingVs, f = p.pendingFs;
    const std::string name = p.pendingName;
    p.pending = false;
    // Cleared because the shaders are deleted below through v and f; DeleteProgram on the failure
    // path would otherwise delete them a second time.
    p.pendingVs = p.pendingFs = 0;
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    std::string why;
    if (!ok) {
        const std::string vsLog = ShaderFailure(v);
        // The fragment shader is asked about only when the vertex shader compiled, so one cause is
        // reported; if both compiled, the link log is used.
        const std::string fsLog = vsLog.empty() ? ShaderFailure(f) : std::string();
        if (!vsLog.empty()) {
            why = name + " vertex shader: " + vsLog;
        } else if (!fsLog.empty()) {
            why = name + " fragment shader: " + fsLog;
        } else {
            char log[2048] = {0};
            glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
            why = name + " program: " + log;
        }
    }
    glDeleteShader(v);
    glDeleteShader(f);
    if (!ok) {
        if (error) *error = why;
        DeleteProgram(p);
        return false;
    }
    if (cache) cache->Store(p, name.c_str(), p.pendingKey);
    return true;
}

bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error, GlProgramCache* cache) {
    StartProgram(p, versionLine, vs, fs, name, cache);
    return FinishProgram(p, error, cache);
}

// Also drops a build still pending. Zeroing the names makes a second call harmless, and the
// uniform locations go because they belong to the deleted program.
void DeleteProgram(Program& p) {
    if (p.pendingVs) glDeleteShader(p.pendingVs);
    if (p.pendingFs) glDeleteShader(p.pendingFs);
    p.pendingVs = p.pendingFs = 0;
    p.pending = false;
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;
    p.uniforms.clear();
}

// glUniform calls act on the program in use, so p must be made current with glUseProgram first;
// the same holds for SetVec3.
void SetMat4(Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.U(name), 1, GL_FALSE, &m[0][0]);
}
void SetVec3(Program& p, const char* name, const Vec3& v) {
    glUniform3f(p.U(name), v.x, v.y, v.z);
}

}  // namespace engine::gl
