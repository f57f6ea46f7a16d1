// The entry points of the fuzz targets: each takes arbitrary bytes, feeds them through one reader
// of bad input the way the game does (the preference file, the reference tables, templates with
// their instantiation, the name map), and checks what that reader promises beyond not crashing.
// The libFuzzer programs in fuzz/ call them, and so does the test that replays every input kept
// in tests/fuzz_regressions/ and fuzz/corpus/, so a fault found once stays fixed.
//
// Promises: an entry point never throws and logs nothing to the console (the log is captured);
// it returns the empty text when every check held, else a description of the broken one. State
// it touches (singletons, the resource root, the shared preference store, time) is reset before
// it returns, so inputs do not depend on each other.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "data/ResourceManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "frame/Singleton.h"

#ifndef SLINGSLICE_ASSETS_DIR
#error "SLINGSLICE_ASSETS_DIR must name the shipped resource tree"
#endif

namespace fuzz {

namespace detail {

inline bool SameValue(const engine::PrefStore::Value& a, const engine::PrefStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;  // by bits: -0 and NaN must survive as written
    }
    return a == b;
}

inline bool SameValues(const engine::PrefStore::Values& a, const engine::PrefStore::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
    }
    return true;
}

inline size_t CountNonEmptyLines(std::string_view text) {
    size_t n = 0;
    for (std::string_view line : CellText::Split(text, '\n'))
        n += line.empty() ? 0 : 1;
    return n;
}

struct SaveLine {
    std::string_view text;  // without its line end (LF, or CR LF)
    bool whole;             // ends in a line end (the last piece of a file cut short does not)
    std::string_view raw;   // as in the file, with a CR before the LF
};

inline std::vector<SaveLine> SaveLines(std::string_view bytes) {
    std::vector<SaveLine> lines;
    while (!bytes.empty()) {
        const size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back({bytes, false, bytes});
            break;
        }
        // A CR before the LF is part of the line end (a save edited on Windows), as the store reads it.
        const std::string_view raw = bytes.substr(0, nl);
        std::string_view text = raw;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({text, true, raw});
        bytes.remove_prefix(nl + 1);
    }
    return lines;
}

/// The save file's header tag followed by a version number other than ours.
inline bool NamesOtherVersion(std::string_view line) {
    constexpr std::string_view tag = "slingslice-prefs\t";
    if (line.substr(0, tag.size()) != tag) return false;
    const std::string_view version = line.substr(tag.size());
    if (version.empty() || version.size() > 9 || version == "1") return false;
    return version.find_first_not_of("0123456789") == std::string_view::npos;
}

/// CRC-32 (zlib's), as the save file's line checksums use it.
inline uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

/// "end<TAB><count><TAB><crc>" with a checksum that holds.
inline bool IsEndLine(std::string_view line) {
    if (line.substr(0, 4) != "end\t") return false;
    const size_t tab = line.rfind('\t');
    if (tab == 3 || line.size() - tab != 9) return false;
    if (line.find('\t', 4) != tab) return false;  // three fields: "end", the count, the checksum
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(line.substr(0, tab)));
    return line.substr(tab + 1) == std::string_view(crc, 8);
}

/// The key and value that `line` holds when it is read as the only key line of a save.
inline std::optional<std::pair<std::string, engine::PrefStore::Value>> ReadAlone(std::string_view line) {
    const engine::PrefStore::Parsed alone =
        engine::PrefStore::Parse("slingslice-prefs\t1\n" + std::string(line) + "\n");
    if (alone.values.size() != 1) return std::nullopt;
    return *alone.values.begin();
}

/// Stage two of the table reader into one kind of record dictionary; checks that no record
/// appears from nowhere and that the current row is forgotten afterwards.
template <class TKey, class TValue>
std::string LoadRecords(const TableRows& rows, const char* what) {
    RecordTable<TKey, TValue> records;
    D2TableMgr::LoadByTable<TKey, TValue>(records, rows);
    if (records.size() > rows.size())
        return std::string(what) + ": more records (" + std::to_string(records.size()) + ") than rows (" +
               std::to_string(rows.size()) + ")";
    for (const auto& [key, record] : records) {
        if (!record) return std::string(what) + ": an empty record was stored";
    }
    return {};
}

/// A folder of this process for files an entry point must hand over by path; removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/slingslice-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("slingslice fuzz: cannot create a scratch folder");
            std::abort();
        }
        static std::string toRemove;
        toRemove = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(toRemove, ec);
        });
        return pattern;
    }();
    return folder;
}

/// The name map as its format describes it, read independently of ResourceManager: every line
/// (a line break at the very end ends the last line, it starts none) holds an "=", the key is the
/// text before the first "=", the value the text up to the next one; "\r\n" ends count as "\n",
/// and a byte order mark at the start is no part of the first key.
/// Returns false for a text the format rejects (a line without "=", a repeated key).
inline bool ExpectedNameMap(const std::string& text, std::map<std::string, std::string>& out) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";  // a byte order mark at the start is skipped
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const size_t next = line.find('=', eq + 1);
        const std::string value =
            line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        if (!out.emplace(line.substr(0, eq), value).second) return false;
    }
    return true;
}

/// Whether a component of the tree asks for an allocation far beyond any scene: LineRenderer takes
/// "positionCount" as it stands and allocates that many points (reported; it is another module's
/// to bound). Such inputs would only stop the run at the allocator, hiding everything else.
inline bool AsksForHugeAllocation(const engine::TemplateNode& node) {
    for (const engine::TemplateComponent& c : node.components) {
        auto count = c.fields.find("positionCount");
        if (c.type == "LineRenderer" && count != c.fields.end() && count->is_number() &&
            count->get<double>() > 1e6)
            return true;
    }
    for (const engine::TemplateNode& child : node.children) {
        if (AsksForHugeAllocation(child)) return true;
    }
    return false;
}

}  // namespace detail

/// The preference-file reader. Checks, whatever the bytes:
/// - every value read comes from a line that reads as that value on its own (nothing made up);
/// - every line before the end line that reads on its own is kept (the last one of a repeated
///   key wins), unless the header names another format version (such a save is kept unread);
/// - the values read are written back as a whole save that reads again without damage, to the
///   same values and the same bytes.
inline std::string PrefsBytes(std::string_view bytes) {
    using engine::PrefStore;
    const PrefStore::Parsed first = PrefStore::Parse(bytes);
    if (bytes.empty() && first.damage.empty()) return "an empty file went unnoticed";

    const std::vector<detail::SaveLine> lines = detail::SaveLines(bytes);
    std::vector<std::optional<std::pair<std::string, PrefStore::Value>>> alone;
    for (const detail::SaveLine& line : lines)
        alone.push_back(line.whole ? detail::ReadAlone(line.raw) : std::nullopt);

    if (!lines.empty() && detail::NamesOtherVersion(lines.front().text)) {
        if (!first.values.empty()) return "a save of another format version was read";
    } else if (lines.empty() || !detail::IsEndLine(lines.front().text)) {
        PrefStore::Values kept;
        for (size_t i = 1; i < lines.size() && lines[i].whole && !detail::IsEndLine(lines[i].text); ++i) {
            if (alone[i]) kept[alone[i]->first] = alone[i]->second;
        }
        for (const auto& [key, value] : kept) {
            auto it = first.values.find(key);
            if (it == first.values.end()) return "a line that reads on its own was lost";
            if (!detail::SameValue(it->second, value)) return "a later line of a key did not win";
        }
    }
    std::map<std::string, std::vector<const PrefStore::Value*>> held;
    for (const auto& line : alone) {
        if (line) held[line->first].push_back(&line->second);
    }
    for (const auto& [key, value] : first.values) {
        bool fromALine = false;
        for (const PrefStore::Value* v : held[key])
            fromALine = fromALine || detail::SameValue(*v, value);
        if (!fromALine) return "a value was read that no line holds";
    }

    const std::string written = PrefStore::Serialize(first.values);
    const PrefStore::Parsed second = PrefStore::Parse(written);
    if (!second.damage.empty())
        return "a save written from the values read is itself damaged at line " +
               std::to_string(second.damage.front().line) + " (" + second.damage.front().reason + ")";
    if (!detail::SameValues(first.values, second.values))
        return "the values read do not survive being written and read again";
    if (PrefStore::Serialize(second.values) != written) return "writing the same values gives other bytes";
    return {};
}

/// The reference-table reader, both stages, with the record classes of the shipped tables and with
/// text and enumeration keys. Checks: no more rows than lines, no more records than rows, every row
/// has a cell for each field name, and the reader forgets the current row.
inline std::string TableBytes(std::string_view bytes) {
    engine::LogCapture quiet;
    const TableRows rows = D2TableMgr::LoadTableByText("fuzz", bytes, 2, 3);
    if (rows.size() > detail::CountNonEmptyLines(bytes)) return "more rows than lines";
    size_t fieldCount = 0;
    for (const auto& [key, row] : rows) {
        if (fieldCount == 0) fieldCount = row.size();
        if (row.size() != fieldCount) return "rows of one table have different field counts";
    }
    for (const std::string& failure : {
             detail::LoadRecords<int32_t, RefShop>(rows, "shop by int"),
             detail::LoadRecords<int32_t, RefSign>(rows, "sign by int"),
             detail::LoadRecords<int32_t, RefTask>(rows, "task by int"),
             detail::LoadRecords<std::string, RefShop>(rows, "shop by text"),
             detail::LoadRecords<TaskType, RefTask>(rows, "task by enumeration"),
         }) {
        if (!failure.empty()) return failure;
    }
    return {};
}

namespace detail {

/// The headless engine the template target runs its inputs in, with the game's systems and the
/// shipped physics settings. Building one costs far more than most inputs (the physics world
/// allocates its pools, the settings file is read), so the fuzz programs keep one between inputs.
/// `Clear` gives each input what a new engine would: an empty scene, no routine or tween left,
/// the tweens' random stream from its seed and the clock at zero.
class TemplateWorld {
public:
    TemplateWorld() {
        engine::EngineConfig cfg;
        cfg.assetsDir = SLINGSLICE_ASSETS_DIR;
        m_engine = std::make_unique<engine::Engine>(cfg);
        engine::PhysicsSettings::Load(std::string(SLINGSLICE_ASSETS_DIR) + "/settings/physics.json");
        m_engine->AddSystem(std::make_unique<engine::InputSystem>());
        m_engine->AddSystem(std::make_unique<engine::UiSystem>());
        m_engine->AddSystem(std::make_unique<engine::PhysicsWorld>());
        m_tweens = m_engine->AddSystem(std::make_unique<engine::TweenSystem>());
        m_mark = m_engine->RunStateMark();
    }
    TemplateWorld(const TemplateWorld&) = delete;
    TemplateWorld& operator=(const TemplateWorld&) = delete;

    engine::Engine& Engine() { return *m_engine; }

    /// Empties the world for the next input. False when something outlived the clearing (the
    /// world must then be built afresh, so that no input depends on the ones before it).
    bool Clear() {
        engine::Scene& scene = m_engine->scene();
        for (engine::GameObject* root : scene.Roots())
            engine::Destroy(root);
        scene.ReleaseDestroyed();
        m_tweens->KillAll(false);
        m_engine->RunFrame();  // routines of destroyed hosts end at their next resume
        m_tweens->Random() = engine::TweenSystem().Random();
        m_engine->pauseListeners.clear();
        m_engine->SetScreenSize(m_engine->config().screenWidth, m_engine->config().screenHeight);
        scene.SetName("");
        // What the input's run made (the game's managers, the prefs it opened) goes; the world's
        // own set-up stays.
        m_engine->DropRunStatesAfter(m_mark);
        m_engine->time() = engine::Time::State{};
        return scene.ObjectCount() == 0 && m_engine->routines().RunningCount() == 0 &&
               m_tweens->ActiveCount() == 0 && !m_engine->QuitRequested();
    }

private:
    std::unique_ptr<engine::Engine> m_engine;
    engine::TweenSystem* m_tweens = nullptr;
    size_t m_mark = 0;
};

inline bool& KeepsTemplateWorld() {
    static bool keep = false;
    return keep;
}

inline std::unique_ptr<TemplateWorld>& KeptTemplateWorld() {
    static std::unique_ptr<TemplateWorld> world;
    return world;
}

}  // namespace detail

/// With true, the template target keeps one headless engine between inputs (the fuzz programs
/// ask for it: it is most of the cost of an input); with false it releases that engine, and each
/// input builds and destroys its own. While it is kept no other Engine may be made.
inline void KeepTemplateEngine(bool keep) {
    detail::KeepsTemplateWorld() = keep;
    if (!keep) detail::KeptTemplateWorld().reset();
}

/// The template loader: parses the bytes as a template, instantiates it into a headless engine with
/// the game's systems (nested templates resolve against the shipped resource tree), both as an
/// object and as a scene, and runs frames; then destroys it. Checks only that nothing breaks: no
/// crash, no exception out of the engine, no sanitizer report.
inline std::string TemplateBytes(std::string_view bytes) {
    engine::LogCapture quiet;
    std::string failure;
    std::unique_ptr<detail::TemplateWorld> own;
    std::unique_ptr<detail::TemplateWorld>& world =
        detail::KeepsTemplateWorld() ? detail::KeptTemplateWorld() : own;
    try {
        if (!world) world = std::make_unique<detail::TemplateWorld>();
        engine::Engine& eng = world->Engine();
        engine::Engine::Scope current(eng);
        auto tpl = engine::Template::Parse("Fuzz/Input", std::string(bytes));
        if (tpl && !detail::AsksForHugeAllocation(tpl->Root())) {
            engine::GameObject* root = engine::Instantiate(*tpl);
            eng.RunFrames(3);
            engine::InstantiateRoots(*tpl);
            eng.RunFrames(3);
            if (root && root->IsAlive()) engine::Destroy(root);
            eng.RunFrame();
        }
        if (!world->Clear()) world.reset();
    } catch (const std::exception& ex) {
        failure = std::string("an exception left the engine: ") + ex.what();
        world.reset();
    } catch (...) {
        failure = "an exception left the engine";
        world.reset();
    }
    own.reset();
    return failure;
}

/// The name map "ResMap", read through the resource tree as the game reads it. Checks: a text the
/// format accepts gives exactly its entries, and a text it rejects leaves the map unusable.
inline std::string NameMapBytes(std::string_view bytes) {
    engine::LogCapture quiet;
    const std::string text(bytes);
    const std::string& folder = detail::ScratchFolder();
    {
        std::ofstream out(folder + "/ResMap.txt", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) return "cannot write the scratch name map";
    }
    engine::Engine run;  // a fresh run: no map read yet, nothing cached
    engine::Resources::SetRoot(folder);

    std::string failure;
    std::map<std::string, std::string> expected;
    const bool valid = detail::ExpectedNameMap(text, expected);
    if (ResourceManager::Broken() == valid) {
        failure = valid ? "a valid name map was refused" : "a name map with a faulty line was accepted";
    } else if (valid && ResourceManager::dic() != expected) {
        failure = "the name map does not hold exactly the entries of its lines";
    } else if (valid) {
        for (const auto& [key, value] : expected) {
            if (ResourceManager::GetValue(key) != value) {
                failure = "GetValue does not give the value of its key";
                break;
            }
        }
    } else if (!ResourceManager::dic().empty() || ResourceManager::GetValue("") ||
               ResourceManager::GetValue(text)) {
        failure = "an unusable name map still gives paths";
    }
    return failure;
}

struct Target {
    const char* name;
    std::string (*run)(std::string_view bytes);
};

/// Every target by the name of its folder under fuzz/corpus/ and tests/fuzz_regressions/.
inline const std::array<Target, 4>& Targets() {
    static const std::array<Target, 4> targets = {{
        {"prefs", &PrefsBytes},
        {"table", &TableBytes},
        {"template", &TemplateBytes},
        {"namemap", &NameMapBytes},
    }};
    return targets;
}

}  // namespace fuzz
