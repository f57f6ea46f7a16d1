// The preference store: int (32-bit), float and text values by key, kept in one file.
//
// Promises:
// - Every change is written through at once: the whole store goes to a temporary file in the
//   same folder, which is synced and renamed over the old file. A crash leaves either the old
//   or the new file, never a half-written one.
// - Each line of the file carries a checksum, so a line that was cut short or garbled is never
//   read as a (wrong) value. A file that cannot be read whole is copied aside (never deleted),
//   the damage is logged with the file name and line numbers, every line that still reads is
//   kept and the rest starts from the callers' defaults.
// - A key holds one value; writing a key replaces its value whatever kind it had. Reading a key
//   as another kind than the one it holds gives the value when it converts exactly (the text
//   "120" as an int, the int 3 as a float); anything else gives the caller's default with one
//   warning per key and kind that names both kinds. The stored value keeps its line until the
//   key is written.
// - A batch (`PrefStore::Batch`) gathers the changes of one user action into one write, so a
//   kill never leaves half of them stored.
// - Lines that end in CR LF (a save edited on Windows) read as if they ended in LF; one warning
//   says so, and the next write puts LF back.
// - A save that is not a regular file (a folder, a FIFO, a device) is never opened for reading
//   in a way that blocks: it is moved aside with one error line and every value starts from its
//   default.
// - Failing to write (a folder that cannot be written, a full disk) keeps the values in memory,
//   logs one error per kind of failure and never throws.
// - Temporary files left by a process killed while it saved are removed by the next Open.
//
// File format (text, one line per key, each line ending in '\n'):
//   slingslice-prefs<TAB>1                     header with the format version
//   <kind><TAB><key><TAB><value><TAB><crc>     kind i (int), f (float) or s (text)
//   end<TAB><number of key lines><TAB><crc>    last line: tells a file cut at a line end
// <crc> is the CRC-32 (8 lowercase hex digits) of the bytes of the line before its last tab.
// Keys and text values escape backslash, tab, CR, LF and other control bytes ("\\", "\t",
// "\r", "\n", "\xHH"). Floats are written in their shortest exact decimal form.
//
// All calls belong to the main thread; the store has no locks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PrefStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value>;

    /// One damaged line of a save: its number (from 1) and what is wrong with it.
    struct Damage {
        size_t line;
        std::string reason;
    };
    /// What the bytes of a save file hold.
    struct Parsed {
        Values values;               ///< every value that still reads
        std::vector<Damage> damage;  ///< empty exactly when the bytes are a whole save
        size_t crLineEnds = 0;       ///< lines read whose end was CR LF
    };

    /// While a batch lives, changes to its store stay in memory; when the outermost batch of the
    /// store ends, everything changed is written as one file (one atomic replace, one after-write
    /// call). Batches nest. Use one per user action that changes several keys.
    class Batch {
    public:
        explicit Batch(PrefStore& store = Shared());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefStore& m_store;
    };

    /// Reads the bytes of a save file as `Open` does, touching no file and logging nothing.
    /// A save of an unknown format version gives no values.
    static Parsed Parse(std::string_view bytes);
    /// The bytes of a save file that holds `values` (what every write puts in the file).
    static std::string Serialize(const Values& values);

    PrefStore() = default;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The process-wide store the game reads and writes. Until `Open` points it at a file it
    /// keeps values in memory only.
    static PrefStore& Shared();

    /// Forgets the current values and loads `filePath`. A missing file is a fresh install: the
    /// store starts empty and nothing is created until the first change. A damaged file is
    /// copied aside and logged, and what still reads of it is kept. Returns true when the file
    /// was missing or read whole, false when it was damaged or could not be read.
    bool Open(const std::string& filePath);
    /// Forgets the file and every value; the store then keeps values in memory only.
    void Close();
    /// The file given to `Open` (empty when none).
    const std::string& FilePath() const { return m_path; }

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// Whether the key holds a value of any kind.
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    size_t Count() const { return m_values.size(); }

    /// Whether every change so far has reached the file (false after a failed write, or while
    /// no file is open).
    bool Saved() const { return !m_path.empty() && !m_dirty && !m_blocked; }

    /// Called after every write that reached the file, with the file's path, once the new file
    /// is in place (for a backend whose folder must be copied on to lasting storage, as in the
    /// browser). Not called for writes that failed. Empty (the default): nothing is called.
    void SetAfterWrite(std::function<void(const std::string& path)> hook) { m_afterWrite = std::move(hook); }

private:
    enum class Failure : int32_t { NotOpened, Blocked, CreateFolder, CreateTemp, Write, Sync, Rename };

    void Set(const std::string& key, Value value);
    void WriteThrough();
    /// The stored value of `key` as kind T: itself, an exact conversion, or nothing (warned once).
    template <class T>
    const T* Read(const std::string& key, T& converted) const;
    bool WriteFile(std::string& error, Failure& kind);
    void ReportFailure(Failure kind, const std::string& text);
    /// Keeps the damaged file's bytes under a new name beside it; returns that name, or empty
    /// when neither a copy nor a rename worked (the original is then left untouched).
    std::string KeepAside(const std::string* bytes);

    std::string m_path;
    Values m_values;
    std::set<Failure> m_reported;
    bool m_dirty = false;
    /// Set when a damaged file could not be kept aside: writing would destroy it.
    bool m_blocked = false;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
    /// Keys (with the kind asked for) already warned about being read as another kind.
    mutable std::set<std::pair<std::string, size_t>> m_kindWarned;
    std::function<void(const std::string& path)> m_afterWrite;
};

}  // namespace engine
