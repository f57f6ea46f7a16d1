// A linked GL program and the few calls every pass makes on one: build it from a vertex and a
// fragment source under the context's version line (started, then finished: the driver may
// compile while the caller does other work), look up uniforms (each name asked of GL once), set
// matrices and vectors. Needs a current context.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/gl/GlFunctions.h"

namespace engine::gl {

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);

    // A build started and not yet asked about: its shaders, and what the cache keeps it under.
    bool pending = false;
    GLuint pendingVs = 0, pendingFs = 0;
    std::string pendingName;
    uint64_t pendingKey = 0;
};

class GlProgramCache;

/// Compiles and links `vs` and `fs` with `versionLine` before each into `p`, without waiting to
/// hear how it went: the driver (a browser's GPU process) may work on it while the caller goes
/// on. With a `cache`, the program stored there under `name` for these sources is taken instead
/// (nothing is then pending). FinishProgram says whether it built.
void StartProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, GlProgramCache* cache = nullptr);
/// Waits for the build StartProgram began; true at once for a program not pending. False with
/// `error` set ("<name> vertex shader: <log>", fragment shader, program) and the program
/// deleted when a step failed. A program compiled here is stored in `cache`.
bool FinishProgram(Program& p, std::string* error, GlProgramCache* cache = nullptr);
/// StartProgram, then FinishProgram.
bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error, GlProgramCache* cache = nullptr);
/// Deletes the program if it was made.
void DeleteProgram(Program& p);

void SetMat4(Program& p, const char* name, const Mat4& m);
void SetVec3(Program& p, const char* name, const Vec3& v);

}  // namespace engine::gl
