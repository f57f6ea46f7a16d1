// Linked programs kept in a folder between runs, so that a later start hands the driver the
// program it made last time instead of compiling the shaders again. Compiling is not only slow:
// the first compile of a run makes a driver's GLSL compiler build and keep its built-in library
// (Mesa: some 7 MiB for the rest of the run), which a program loaded whole never needs.
// One file a program, "<name>.bin" ("<name>-es.bin" on an OpenGL ES context), written whole under another
// name and then renamed. A file made from other sources or by another driver (its key differs) is compiled
// again and replaced quietly; a damaged one (bad header, short, checksum) is too, with a warning. Without a
// folder, or on a context that offers no program binary format (WebGL), it does nothing. Needs a current
// context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/GlProgram.h"

namespace engine::gl {

/// What a program file holds: the key it was made for, the driver's binary format and bytes.
struct ProgramFile {
    uint64_t key = 0;
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};

std::string EncodeProgramFile(const ProgramFile& file);
enum class ProgramFileRead { Ok, Damaged };
/// Reads what EncodeProgramFile wrote; Damaged when the header, the length or the checksum is off.
ProgramFileRead DecodeProgramFile(const std::string& data, ProgramFile& out);

class GlProgramCache {
public:
    /// Uses `folder` (made when missing) when the context (`es`: OpenGL ES) can hand out program
    /// binaries; an empty `folder` turns the cache off.
    void Open(const std::string& folder, bool es);
    bool Enabled() const { return !folder_.empty(); }

    /// The key of a program built from these sources on this driver (its vendor, renderer and
    /// version strings).
    uint64_t Key(const std::string& versionLine, const char* vs, const char* fs) const;
    /// Makes `p` from the stored program `name` when it was stored under `key` and the driver
    /// takes it back; false otherwise (nothing made).
    bool Load(Program& p, const char* name, uint64_t key);
    /// Asks the driver for the linked program `p` (linked after MarkRetrievable) and stores it.
    void Store(const Program& p, const char* name, uint64_t key);
    /// Tells the driver, before linking, that the program will be asked for.
    void MarkRetrievable(const Program& p) const;

    /// Programs made from stored ones since Open.
    int Loaded() const { return loaded_; }

private:
    std::string PathOf(const char* name) const;

    std::string folder_;
    std::string suffix_;  // file names of ES programs differ from desktop ones
    std::string driver_;  // vendor, renderer and version, part of every key
    int loaded_ = 0;
};

}  // namespace engine::gl
