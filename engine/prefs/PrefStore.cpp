/*
 * Holds int, float and text values under string keys in memory and mirrors them to one checksummed
 * text file. Open reads the file through Parse, keeps what is still readable and has KeepAside
 * preserve a damaged original before a fresh file replaces it. The setters and deletes change the
 * map first and then call WriteThrough, which rewrites the whole file through a temporary file and
 * a rename, unless a Batch postpones it. A failed write leaves the values in memory and the store
 * marked dirty, so the next set tries again.
 */
#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// These three words belong to the file format: Serialize writes them and Parse compares against
// them, so changing one makes existing saves read as damaged or as another format.
constexpr std::string_view HEADER_TAG = "slingslice-prefs";
constexpr std::string_view FORMAT_VERSION = "1";
constexpr std::string_view END_TAG = "end";
// How many damaged lines one log message names before it only counts the rest.
constexpr size_t MAX_LISTED_LINES = 8;
// How many "-n" suffixes to try for a copy aside before giving up on copying.
constexpr int MAX_ASIDE_SUFFIX = 1000;

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// CRC-32 as in zlib and PNG (reflected polynomial 0xEDB88320).
uint32_t Crc32(std::string_view bytes) {
    const auto& table = CrcTable();
    // Starting from all ones makes leading zero bytes count, and the closing inversion is part of
    // the same standard: an empty text gives 0xFFFFFFFF ^ 0xFFFFFFFF = 0, written as 00000000.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string CrcText(std::string_view bytes) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", Crc32(bytes));
    return std::string(buf, 8);
}

bool IsLowerHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// One to nine decimal digits. The rest of a header that swallowed the line below holds tabs or
// letters and fails here, so Parse treats it as damage and not as another format.
bool IsVersionNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

bool IsControl(unsigned char ch) {
    return ch < 0x20 || ch == 0x7F;
}

// Makes a text fit into one field of one line: the result holds no raw tab, line feed or carriage
// return, which Parse relies on when it splits. Other control bytes become hex, so byte 0x01 turns
// into \x01. Unescape is the inverse.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (IsControl(static_cast<unsigned char>(ch))) {
                    char buf[5];
                    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(ch));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (IsControl(static_cast<unsigned char>(ch))) return std::nullopt;
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                // i stands on the x, so both digits exist only if i + 2 is still inside: for \x1
                // the size is 3 and i is 1, and 3 >= 3 rejects it.
                if (i + 2 >= text.size()) return std::nullopt;
                int hi = HexDigit(text[i + 1]);
                int lo = HexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string FormatFloat(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "nan";
    return std::string(buf, end);
}

// Accepts the text only as a whole: 1.5 is read, 1.5x is not because end stops at the x, and a
// number outside the range of float gives nothing.
std::optional<float> ParseFloat(std::string_view text) {
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty fields, so an empty text value still yields the four fields Parse expects. The views
// point into the bytes of line and must not outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The checksum is the line's last field and covers everything before the tab in front of it.
bool ChecksumMatches(std::string_view line) {
    size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) return false;
    std::string_view crc = line.substr(tab + 1);
    if (crc.size() != 8) return false;
    for (char ch : crc) {
        if (!IsLowerHex(ch)) return false;
    }
    return crc == CrcText(line.substr(0, tab));
}

std::string WithChecksum(const std::string& body) {
    return body + '\t' + CrcText(body) + '\n';
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::string ParentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Makes a rename or a new file in `folder` survive a power cut; failure only costs durability.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// write may take only a part of the bytes, so the loop drops what went out and continues. On
// false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

enum class ReadResult { Ok, Missing, Unreadable, NotRegular };

ReadResult ReadWhole(const std::string& path, std::string& bytes, int& err) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes; its type is then
    // checked before any read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return (err == ENOENT || err == ENOTDIR) ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return ReadResult::NotRegular;
    }
    bytes.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// lstat does not follow links, so a dangling symbolic link counts as existing. Any error other
// than ENOENT also counts, which makes RenameNoReplace refuse when it cannot tell.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // the web build's C library has no renameat2: the fallbacks do it
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors say that exclusive renames are not supported here, so the fallbacks get
    // their turn. Any other error, such as a taken name, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system cannot rename exclusively: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (Exists(to)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A process killed while it saved leaves its temporary file ("<save>.tmp-<pid>-<n>") behind.
// Removes those of processes that are gone; a live process's file is its write in progress.
void RemoveStaleTemps(const std::string& path) {
    // For a save called prefs, a leftover named prefs.tmp-1234-7 passes the prefix test, strtol
    // reads 1234 and stops at the second dash, and the file goes only if no process 1234 exists.
    const std::filesystem::path save(path);
    const std::string prefix = save.filename().string() + ".tmp-";
    std::error_code ec;
    std::filesystem::directory_iterator it(ParentFolder(path), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* digits = name.c_str() + prefix.size();
        char* stop = nullptr;
        const long pid = std::strtol(digits, &stop, 10);
        if (stop == digits || *stop != '-' || pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves
        // it gone; EPERM, for example, means it lives under another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

}  // namespace

PrefStore& PrefStore::Shared() {
    return Engine::Get().RunState<PrefStore>();
}

// A bad line does not cost the good ones around it: its fault is recorded with the line number and
// reading goes on. A foreign format version, however, ends the reading with no values. Nothing in
// the store changes here; Open decides what becomes of the values and the damage.
PrefStore::Parsed PrefStore::Parse(std::string_view bytes) {
    Parsed parsed;
    Values& values = parsed.values;
    std::vector<Damage>& damage = parsed.damage;

    // Lines are split on '\n'; whatever follows the last '\n' is a line that was cut short.
    std::vector<std::string_view> lines;
    {
        std::string_view rest = bytes;
        for (;;) {
            size_t nl = rest.find('\n');
            if (nl == std::string_view::npos) break;
            lines.push_back(rest.substr(0, nl));
            rest.remove_prefix(nl + 1);
        }
        if (!rest.empty()) lines.push_back(rest);
    }
    const bool lastLineCut = !bytes.empty() && bytes.back() != '\n';

    bool unknownVersion = false;
    // Counts the lines meant as key lines, damaged ones included, because the end line holds the
    // number written. With 3 keys and one flipped byte it still reaches 3, so the bad checksum is
    // reported without a wrong count on top.
    size_t recordLines = 0;
    bool endSeen = false;
    for (size_t i = 0; i < lines.size() && !unknownVersion; ++i) {
        const size_t lineNo = i + 1;
        std::string_view line = lines[i];
        if (lastLineCut && i + 1 == lines.size()) {
            damage.push_back({lineNo, "cut short"});
            break;
        }
        // We never write a raw CR (texts escape it), so one before the LF is a line end from an
        // editor that writes CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            ++parsed.crLineEnds;
        }
        if (i == 0) {
            std::string header = std::string(HEADER_TAG) + '\t' + std::string(FORMAT_VERSION);
            if (line == header) continue;
            // Only a version number after the tag marks a save of another format. Anything else
            // there is a garbled header, for example one whose line end was lost so that the
            // first key line joined it: the lines below it are still ours to read.
            if (line.substr(0, HEADER_TAG.size() + 1) == std::string(HEADER_TAG) + '\t' &&
                IsVersionNumber(line.substr(HEADER_TAG.size() + 1))) {
                damage.push_back({lineNo, "format version \"" + Escape(line.substr(HEADER_TAG.size() + 1)) +
                                              "\" is not one this program reads"});
                unknownVersion = true;
                break;
            }
            damage.push_back({lineNo, "no header"});
            // A garbled header does not make the key lines below it unreadable. The line itself
            // is read as a key line only when its checksum holds (the header alone was lost).
            if (!ChecksumMatches(line)) continue;
        }
        if (endSeen) {
            damage.push_back({lineNo, "text after the end line"});
            continue;
        }
        if (!ChecksumMatches(line)) {
            damage.push_back({lineNo, "checksum does not match"});
            ++recordLines;
            continue;
        }
        std::vector<std::string_view> fields = SplitTabs(line);
        if (fields.size() == 3 && fields[0] == END_TAG) {
            endSeen = true;
            std::optional<int32_t> count = ParseInt(fields[1]);
            // A line that vanished whole leaves no bad checksum behind; the count reveals it. An
            // end line saying 3 after 2 key lines is damage, yet the 2 values are kept.
            if (!count || *count < 0 || static_cast<size_t>(*count) != recordLines) {
                damage.push_back({lineNo, "the end line counts " + std::string(fields[1]) +
                                              " key lines but the file has " + std::to_string(recordLines)});
            }
            continue;
        }
        ++recordLines;
        if (fields.size() != 4 || fields[0].size() != 1) {
            damage.push_back({lineNo, "not a key line"});
            continue;
        }
        std::optional<std::string> key = Unescape(fields[1]);
        if (!key) {
            damage.push_back({lineNo, "bad escape in the key"});
            continue;
        }
        std::optional<Value> value;
        switch (fields[0][0]) {
            case 'i':
                if (auto v = ParseInt(fields[2])) value = *v;
                break;
            case 'f':
                if (auto v = ParseFloat(fields[2])) value = *v;
                break;
            case 's':
                if (auto v = Unescape(fields[2])) value = std::move(*v);
                break;
            default:
                break;
        }
        if (!value) {
            damage.push_back({lineNo, "unreadable value"});
            continue;
        }
        // A repeated key is reported as damage, and the later line wins.
        if (values.count(*key) != 0) damage.push_back({lineNo, "the key \"" + Escape(*key) + "\" repeats"});
        values[*key] = std::move(*value);
    }
    // A missing end line is not reported after a cut last line or a foreign version, since those
    // already explain it.
    if (lines.empty()) {
        damage.push_back({1, "the file is empty"});
    } else if (!endSeen && !unknownVersion && !lastLineCut) {
        damage.push_back({lines.size() + 1, "the file ends before its end line"});
    }
    if (unknownVersion) values.clear();
    return parsed;
}

// Replaces whatever the store held with the contents of filePath. True means no damage was found,
// also when the file does not exist yet or the path is empty. After false the store is still
// usable, with the values that could be read and defaults for the rest.
bool PrefStore::Open(const std::string& filePath) {
    Close();
    m_path = filePath;
    if (m_path.empty()) return true;
    RemoveStaleTemps(m_path);

    std::string bytes;
    int err = 0;
    ReadResult read = ReadWhole(m_path, bytes, err);
    if (read == ReadResult::Missing) return true;
    if (read == ReadResult::Unreadable || read == ReadResult::NotRegular) {
        // There are no bytes to copy, so the file or folder itself has to be moved. If that fails,
        // m_blocked keeps WriteThrough from replacing it.
        std::string aside = KeepAside(nullptr);
        if (aside.empty()) m_blocked = true;
        const std::string why = read == ReadResult::NotRegular
                                    ? (err == EISDIR ? "it is a folder" : "it is not a regular file")
                                    : ErrnoText(err);
        Log::Error("PREFS: [" + m_path + "] the save cannot be read (" + why + "); " +
                   (aside.empty() ? "it could not be moved aside either, so changes stay in memory to keep it"
                                  : "it was moved to [" + aside + "]") +
                   "; every value starts from its default");
        return false;
    }

    Parsed parsed = Parse(bytes);
    m_values = std::move(parsed.values);
    const std::vector<Damage>& damage = parsed.damage;
    if (parsed.crLineEnds > 0) {
        Log::Warning("PREFS: [" + m_path + "] " + std::to_string(parsed.crLineEnds) +
                     " lines end in CR LF (as an editor on Windows writes them); they were read as "
                     "plain line ends, and the next save writes LF again");
    }
    if (damage.empty()) return true;

    std::string aside = KeepAside(&bytes);
    std::string text = "PREFS: [" + m_path + "] the save is damaged:";
    for (size_t i = 0; i < damage.size() && i < MAX_LISTED_LINES; ++i) {
        text +=
            (i == 0 ? " line " : "; line ") + std::to_string(damage[i].line) + " (" + damage[i].reason + ")";
    }
    if (damage.size() > MAX_LISTED_LINES) {
        text += "; and " + std::to_string(damage.size() - MAX_LISTED_LINES) + " more damaged lines";
    }
    text += ". Kept " + std::to_string(m_values.size()) + " readable values; the rest start from defaults. ";
    if (aside.empty()) {
        m_blocked = true;
        text +=
            "The damaged file could not be copied aside, so it is left as it is and changes stay in memory.";
    } else {
        text += "The damaged file was kept as [" + aside + "].";
    }
    Log::Error(text);
    // The damaged bytes are safe under their new name: put a clean file in place so that the
    // next start does not find (and copy) the same damage again.
    if (!aside.empty()) WriteThrough();
    return false;
}

// Forgets everything without writing, so changes that have not reached the file are dropped. The
// batch depth is left alone on purpose: a Batch that is still open will count it down in its
// destructor.
void PrefStore::Close() {
    m_path.clear();
    m_values.clear();
    m_reported.clear();
    m_kindWarned.clear();
    m_batchChanged = false;
    m_dirty = false;
    m_blocked = false;
}

// Preserves the damaged save under a new name beside it and returns that name, or an empty string
// when nothing worked. With bytes it writes a copy and leaves the original in place; without them,
// or when copying fails, it moves the original. If the plain name is taken, it tries -1, then -2,
// up to MAX_ASIDE_SUFFIX.
std::string PrefStore::KeepAside(const std::string* bytes) {
    const std::string base = m_path + ".damaged-" + TimeStamp();
    const std::string folder = ParentFolder(m_path);
    if (bytes) {
        for (int n = 0; n <= MAX_ASIDE_SUFFIX; ++n) {
            std::string name = n == 0 ? base : base + "-" + std::to_string(n);
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                break;
            }
            // The copy counts only once it is written, synced and closed without error, because
            // Open replaces the original on the strength of it.
            bool ok = WriteAll(fd, *bytes) && ::fsync(fd) == 0;
            ok = (::close(fd) == 0) && ok;
            if (ok) {
                SyncFolder(folder);
                return name;
            }
            // Only our own incomplete copy goes; the damaged original is untouched.
            ::unlink(name.c_str());
            break;
        }
    }
    // No copy (unreadable file, full disk): moving the file aside keeps it just as well.
    for (int n = 0; n <= MAX_ASIDE_SUFFIX; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(m_path, name)) {
            SyncFolder(folder);
            return name;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    return {};
}

namespace {

// Asks the variant itself for the index, so it follows the order of the types in Value. KindName
// has that order written out and must be changed with it.
template <class T>
constexpr size_t KindIndex() {
    return PrefStore::Value(T{}).index();
}

const char* KindName(size_t index) {
    switch (index) {
        case 0:
            return "an int";
        case 1:
            return "a float";
        default:
            return "a text";
    }
}

std::string ValueText(const PrefStore::Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return FormatFloat(*f);
    return "\"" + Escape(std::get<std::string>(value)) + "\"";
}

// Exact conversions between the kinds; nothing when the value would change on the way.
bool Convert(const PrefStore::Value& from, int32_t& to) {
    if (const std::string* s = std::get_if<std::string>(&from)) {
        std::optional<int32_t> v = ParseInt(*s);
        if (v) to = *v;
        return v.has_value();
    }
    const float f = std::get<float>(from);
    // The upper limit is excluded because 2147483648 is one more than int32_t holds, while
    // -2147483648 still fits. So 3.0 becomes 3, and 3.5, infinity and NaN are refused.
    if (!std::isfinite(f) || f != std::trunc(f) || f < -2147483648.0f || f >= 2147483648.0f) return false;
    to = static_cast<int32_t>(f);
    return true;
}

bool Convert(const PrefStore::Value& from, float& to) {
    if (const std::string* s = std::get_if<std::string>(&from)) {
        std::optional<float> v = ParseFloat(*s);
        if (v) to = *v;
        return v.has_value();
    }
    const int32_t i = std::get<int32_t>(from);
    const float f = static_cast<float>(i);
    // Both sides go through double, which holds each of them exactly. 16777217 becomes 16777216 as
    // a float, the two differ and the conversion is refused; 16777216 passes.
    if (static_cast<double>(f) != static_cast<double>(i)) return false;
    to = f;
    return true;
}

bool Convert(const PrefStore::Value& from, std::string& to) {
    if (const int32_t* i = std::get_if<int32_t>(&from)) {
        to = std::to_string(*i);
    } else {
        to = FormatFloat(std::get<float>(from));
    }
    return true;
}

}  // namespace

// Returns a pointer into the map when the stored value has kind T, a pointer to converted when it
// could be converted exactly, and otherwise nullptr. The result is valid only while converted
// lives and the map entry stays, so the getters copy it at once. The stored value keeps its own
// kind.
template <class T>
const T* PrefStore::Read(const std::string& key, T& converted) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    if (Convert(it->second, converted)) return &converted;
    // emplace succeeds only the first time for a key and wanted kind, so a getter called
    // repeatedly logs once.
    if (m_kindWarned.emplace(key, KindIndex<T>()).second) {
        Log::Warning("PREFS: " + (m_path.empty() ? std::string() : "[" + m_path + "] ") + "the key \"" +
                     Escape(key) + "\" holds " + KindName(it->second.index()) + " (" + ValueText(it->second) +
                     "), not " + KindName(KindIndex<T>()) +
                     "; it reads as the default, and its value is kept until the key is written");
    }
    return nullptr;
}

int32_t PrefStore::GetInt(const std::string& key, int32_t defaultValue) const {
    int32_t converted = 0;
    const int32_t* v = Read<int32_t>(key, converted);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(const std::string& key, float defaultValue) const {
    float converted = 0.0f;
    const float* v = Read<float>(key, converted);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::string converted;
    const std::string* v = Read<std::string>(key, converted);
    return v ? *v : defaultValue;
}

void PrefStore::SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}
void PrefStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PrefStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool PrefStore::HasKey(const std::string& key) const {
    return m_values.count(key) != 0;
}

// Deleting an absent key normally writes nothing, but while an earlier change is unsaved it serves
// as another try at saving.
void PrefStore::DeleteKey(const std::string& key) {
    if (m_values.erase(key) == 0 && !m_dirty) return;
    WriteThrough();
}

void PrefStore::DeleteAll() {
    if (m_values.empty() && !m_dirty) return;
    m_values.clear();
    WriteThrough();
}

// Stores the value and saves, unless the same kind and value is already there and nothing is
// unsaved. Setting int 3 over float 3.0 counts as a change because the kinds differ. While m_dirty
// is set, even an equal value goes through and repeats the save.
void PrefStore::Set(const std::string& key, Value value) {
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second.index() == value.index() && !m_dirty) {
        // Floats compare by bits, so that 0 and -0 differ and NaN equals itself.
        bool same = false;
        if (const float* f = std::get_if<float>(&value)) {
            float old = std::get<float>(it->second);
            same = std::memcmp(&old, f, sizeof old) == 0;
        } else {
            same = it->second == value;
        }
        if (same) return;
    }
    m_values[key] = std::move(value);
    // With a new value, a kind mismatch on this key deserves a new warning. The entries are
    // ordered by key, then kind, so the search starts at {key, 0} and stops at the next key.
    for (auto it = m_kindWarned.lower_bound({key, 0}); it != m_kindWarned.end() && it->first == key;)
        it = m_kindWarned.erase(it);
    WriteThrough();
}

PrefStore::Batch::Batch(PrefStore& store) : m_store(store) {
    ++m_store.m_batchDepth;
}

// Batches nest, and only the outermost one writes, and only if a change asked for it. The depth is
// already 0 by then, so WriteThrough does not postpone again.
PrefStore::Batch::~Batch() {
    if (--m_store.m_batchDepth > 0 || !m_store.m_batchChanged) return;
    m_store.m_batchChanged = false;
    m_store.WriteThrough();
}

// The changing methods all reach the file through here. m_dirty is set on entry and cleared only
// after WriteFile succeeds, so each early return records that memory is ahead of the file.
void PrefStore::WriteThrough() {
    m_dirty = true;
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        return;
    }
    if (m_path.empty()) {
        ReportFailure(Failure::NotOpened, "PREFS: no save file is open; values are kept in memory only");
        return;
    }
    if (m_blocked) {
        ReportFailure(Failure::Blocked, "PREFS: [" + m_path +
                                            "] changes are kept in memory only, so that the damaged save "
                                            "that could not be copied aside is not overwritten");
        return;
    }
    std::string error;
    Failure kind = Failure::Write;
    if (!WriteFile(error, kind)) {
        ReportFailure(kind, "PREFS: [" + m_path + "] " + error + "; the values are kept in memory");
        return;
    }
    m_dirty = false;
    if (!m_reported.empty()) {
        Log::Info("PREFS: [" + m_path + "] saving works again");
        m_reported.clear();
    }
    if (m_afterWrite) {
        // The save itself is done; a failing hook must not turn it into an error of the caller.
        try {
            m_afterWrite(m_path);
        } catch (const std::exception& e) {
            Log::Error("PREFS: [" + m_path + "] the after-write step failed: " + e.what());
        }
    }
}

// Replaces the save in one step: a complete temporary file is written and synced, then renamed
// over it, so a process killed midway leaves the old save or the new one, not half of one. On
// failure the temporary file is removed, and error and kind tell which step failed.
bool PrefStore::WriteFile(std::string& error, Failure& kind) {
    const std::string folder = ParentFolder(m_path);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            kind = Failure::CreateFolder;
            error = "cannot create the folder [" + folder + "] (" + ec.message() + ")";
            return false;
        }
    }

    // Process-wide on purpose: it only keeps temporary names apart, also between engines in
    // threads that write into one folder.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary file sits in the save's own folder because rename works only within one
        // file system. RemoveStaleTemps relies on this name pattern.
        temp = m_path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        kind = Failure::CreateTemp;
        error = "cannot create a temporary file in [" + folder + "] (" + ErrnoText(errno) + ")";
        return false;
    }

    const std::string bytes = Serialize(m_values);
    if (!WriteAll(fd, bytes)) {
        // errno is saved first, since close and unlink may overwrite it.
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        kind = Failure::Write;
        error = "cannot write [" + temp + "] (" + ErrnoText(err) + ")";
        return false;
    }
    // Syncing must come before the rename: otherwise the new name could reach the disk ahead of
    // the contents, and a power cut could leave an empty or partial save.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        kind = Failure::Sync;
        error = "cannot sync [" + temp + "] (" + ErrnoText(err) + ")";
        return false;
    }
    // Some file systems report a failed write only at closing, so this still counts as a write
    // error.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        kind = Failure::Write;
        error = "cannot write [" + temp + "] (" + ErrnoText(err) + ")";
        return false;
    }
    if (::rename(temp.c_str(), m_path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        kind = Failure::Rename;
        error = "cannot rename [" + temp + "] over the save (" + ErrnoText(err) + ")";
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Each kind of failure is logged once until a save works again or the store is closed, so a full
// disk does not add a message for every change.
void PrefStore::ReportFailure(Failure kind, const std::string& text) {
    if (!m_reported.insert(kind).second) return;
    if (kind == Failure::NotOpened) {
        Log::Warning(text);
    } else {
        Log::Error(text);
    }
}

// Writes the format Parse reads; the two must change together. For one int key coins with value 5,
// the header is followed by a line of i, coins, 5 and checksum, then one of end, 1 and checksum,
// with tabs between the fields. An empty map still gives a header and an end line counting 0.
std::string PrefStore::Serialize(const Values& values) {
    // The header has no checksum: it must match exactly.
    std::string out = std::string(HEADER_TAG) + '\t' + std::string(FORMAT_VERSION) + '\n';
    for (const auto& [key, value] : values) {
        std::string body;
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            body = "i\t" + Escape(key) + '\t' + std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            body = "f\t" + Escape(key) + '\t' + FormatFloat(*f);
        } else {
            body = "s\t" + Escape(key) + '\t' + Escape(std::get<std::string>(value));
        }
        out += WithChecksum(body);
    }
    out += WithChecksum(std::string(END_TAG) + '\t' + std::to_string(values.size()));
    return out;
}

}  // namespace engine
