/*
 * Saves linked programs to disk and hands them back to the driver, so a later start can skip
 * compiling. Open decides whether the cache is on; with an empty folder_, Load, Store and
 * MarkRetrievable return before any GL call. Key hashes the driver strings taken by Open with the
 * sources, so it has to follow Open. On a miss the caller links a program after MarkRetrievable
 * and passes it to Store under the same key. The encode and decode functions share one byte layout
 * that ends in a checksum.
 */
#include "engine/render/gl/GlProgramCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

constexpr char kMagic[4] = {'S', 'S', 'P', 'B'};
constexpr uint32_t kLayout = 1;
// Fields start at offsets 0, 4, 8, 16 and 20, and the program bytes at 24; DecodeProgramFile reads
// by these numbers, so a change here needs a new kLayout.
constexpr size_t kHeader = 4 + 4 + 8 + 4 + 4;  // magic, layout, key, format, length

// Passing an earlier result as `h` continues that hash, as if the two blocks had been one.
uint64_t Fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Appends the value's bytes as they lie in memory, so the file uses the machine's own byte order.
template <typename T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T Get(const std::string& in, size_t at) {
    // Copied rather than cast, as `at` need not be aligned for T. Callers check beforehand that
    // the bytes are there.
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    return v;
}

std::string GlString(GLenum e) {
    // glGetString may return null, which must not reach the std::string constructor.
    const GLubyte* s = glGetString(e);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::string EncodeProgramFile(const ProgramFile& file) {
    std::string out(kMagic, sizeof kMagic);
    Put(out, kLayout);
    Put(out, file.key);
    Put(out, file.format);
    Put(out, static_cast<uint32_t>(file.bytes.size()));
    out.append(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    // The hash is taken before Put appends it, so it covers the header and the program but not
    // itself. A 100-byte program gives 24 + 100 + 8 = 132 bytes.
    Put(out, Fnv1a(out.data(), out.size()));
    return out;
}

ProgramFileRead DecodeProgramFile(const std::string& data, ProgramFile& out) {
    // The size test comes first because the reads after it rely on it; 32 bytes is a file with an
    // empty program.
    if (data.size() < kHeader + 8 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0 ||
        Get<uint32_t>(data, 4) != kLayout)
        return ProgramFileRead::Damaged;
    const uint32_t length = Get<uint32_t>(data, 20);
    // Must match exactly, so extra bytes at the end count as damage too. It also keeps the
    // checksum read below inside the data.
    if (data.size() != kHeader + length + 8) return ProgramFileRead::Damaged;
    if (Get<uint64_t>(data, kHeader + length) != Fnv1a(data.data(), kHeader + length))
        return ProgramFileRead::Damaged;
    // `out` is written from here on, after the checks, so a Damaged result leaves it as it was.
    out.key = Get<uint64_t>(data, 8);
    out.format = Get<uint32_t>(data, 16);
    out.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(kHeader),
                     data.begin() + static_cast<std::ptrdiff_t>(kHeader + length));
    return ProgramFileRead::Ok;
}

void GlProgramCache::Open(const std::string& folder, bool es) {
    // Cleared first, so an early return below leaves the cache off even if an earlier Open had
    // turned it on.
    folder_.clear();
    loaded_ = 0;
    if (folder.empty() || !glGetProgramBinary || !glProgramBinary || !glProgramParameteri) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Asks for the result rather than trusting create_directories, which also returns false when
    // the folder already exists.
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Info("RENDER: no program cache (cannot make the folder \"" + folder + "\")");
        return;
    }
    folder_ = folder;
    suffix_ = es ? "-es.bin" : ".bin";
    driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION);
}

uint64_t GlProgramCache::Key(const std::string& versionLine, const char* vs, const char* fs) const {
    uint64_t h = Fnv1a(driver_.data(), driver_.size());
    // The order is part of the key, and both sources must be non-null, zero-terminated strings.
    for (const std::string& part : {versionLine, std::string(vs), std::string(fs)}) {
        h = Fnv1a(part.data(), part.size(), h);
        h = Fnv1a("\0", 1, h);  // "ab"+"c" and "a"+"bc" differ
    }
    return h;
}

// With suffix_ "-es.bin", "mesh" becomes "mesh-es.bin" inside the folder.
std::string GlProgramCache::PathOf(const char* name) const {
    return (std::filesystem::path(folder_) / (std::string(name) + suffix_)).string();
}

bool GlProgramCache::Load(Program& p, const char* name, uint64_t key) {
    if (!Enabled()) return false;
    std::ifstream in(PathOf(name), std::ios::binary);
    // No file yet is an ordinary miss, so nothing is logged.
    if (!in) return false;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProgramFile file;
    if (DecodeProgramFile(data, file) != ProgramFileRead::Ok) {
        Log::Warning("RENDER: the stored program \"" + PathOf(name) +
                     "\" is damaged; its shaders are compiled again");
        return false;
    }
    if (file.key != key) return false;  // other sources or another driver: made again below
    p.id = glCreateProgram();
    glProgramBinary(p.id, file.format, file.bytes.data(), static_cast<GLsizei>(file.bytes.size()));
    GLint ok = 0;
    // A driver may reject its own earlier binary; it reports that as a failed link, not through a
    // return value.
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Info(std::string("RENDER: the driver refused the stored program \"") + name +
                  "\"; its shaders are compiled again");
        glDeleteProgram(p.id);
        // Back to 0, so the caller does not take the deleted name for a program.
        p.id = 0;
        return false;
    }
    ++loaded_;
    return true;
}

void GlProgramCache::MarkRetrievable(const Program& p) const {
    // The test also guards the entry point, which may be null when the cache is off.
    if (Enabled()) glProgramParameteri(p.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void GlProgramCache::Store(const Program& p, const char* name, uint64_t key) {
    if (!Enabled()) return;
    GLint length = 0;
    glGetProgramiv(p.id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    ProgramFile file;
    file.key = key;
    file.bytes.resize(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(p.id, length, &got, &format, file.bytes.data());
    if (got <= 0) return;
    // The driver reports how much it really wrote; cutting to that keeps unused tail bytes out of
    // the file.
    file.bytes.resize(static_cast<size_t>(got));
    file.format = format;
    // Written under a name of this process first: a run stopped half way leaves no half file
    // behind, and two runs storing at once do not write into one file.
    const std::string path = PathOf(name), part = path + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string data = EncodeProgramFile(file);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // The stream's block has ended, so the file is closed before it is renamed over any older one.
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace engine::gl
