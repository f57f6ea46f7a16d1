// A linked GL program and the few calls every pass makes on one: build it from a vertex and a
// fragment source under the context's version line, look up uniforms (each name asked of GL once),
// set matrices and vectors. Needs a current context.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/gl/GlFunctions.h"

namespace engine::gl {

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
};

class GlProgramCache;

/// Compiles and links `vs` and `fs` with `versionLine` before each into `p`. False with `error`
/// set ("<name> vertex shader: <log>", fragment shader, program) when a step fails. With a
/// `cache`, the program stored there under `name` for these sources is taken instead, and a
/// program compiled here is stored.
bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error, GlProgramCache* cache = nullptr);
/// Deletes the program if it was made.
void DeleteProgram(Program& p);

void SetMat4(Program& p, const char* name, const Mat4& m);
void SetVec3(Program& p, const char* name, const Vec3& v);

}  // namespace engine::gl
