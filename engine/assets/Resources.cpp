/*
 * Turns a resource path into a shared object: the path is checked, joined to the root with the
 * extension of the kind asked for, and the file is read and decoded. Two layers of cache sit in
 * front of that work. The first belongs to the running engine, is keyed by path alone and is
 * emptied when the root changes. The second is shared by the whole process, holds templates and
 * clips only, and is used after the file has been read, since it compares the bytes. A load that
 * fails stores nothing in either layer.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

// The name is cut from m_path because the `path` argument has been moved from by then.
// "refdata/shop" gives the name "shop"; a path without a slash is its own name.
TextAsset::TextAsset(std::string path, std::string text) : m_path(std::move(path)), m_text(std::move(text)) {
    const auto slash = m_path.find_last_of('/');
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

namespace {

// One map per kind, so the same path can be loaded as, say, a text and a texture without one
// hiding the other.
struct Cache {
    std::optional<std::string> explicitRoot;
    std::string cachedFor;  // root the entries below were loaded from
    std::map<std::string, std::shared_ptr<Template>> templates;
    std::map<std::string, std::shared_ptr<TextAsset>> texts;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;

    // Leaves explicitRoot and cachedFor as they are: emptying the cache must not change where the
    // next load looks.
    void Clear() {
        templates.clear();
        texts.clear();
        clips.clear();
        textures.clear();
        sprites.clear();
    }
};

/// Parsed templates and decoded clips, shared by every engine of the process: a pure cache keyed
/// by the resource's path and its file's bytes (the same bytes always make the same result, and
/// templates and clips are immutable), so engines in threads share it, under its lock. Only what
/// was made without a logged line is kept, so that each engine still hears of a faulty file.
template <class T>
class ContentCache {
public:
    // Compares the full bytes, not just the path, so a file edited between two engine runs misses
    // here and is made again.
    std::shared_ptr<T> Find(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(path);
        return it != m_entries.end() && it->second.first == bytes ? it->second.second : nullptr;
    }
    /// Makes the value with `make` (outside the lock), and keeps it when nothing was logged.
    template <class Make>
    std::shared_ptr<T> Made(const std::string& path, const std::string& bytes, const Make& make) {
        // The count is per thread, so lines logged meanwhile by engines on other threads do not
        // stop this value from being kept.
        const uint64_t before = Log::LinesOnThisThread();
        std::shared_ptr<T> made = make();
        if (made && Log::LinesOnThisThread() == before) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Each path has one entry: new bytes replace the old ones. When two threads make the
            // same value at once, the later store wins and each caller still returns its own
            // object.
            m_entries[path] = {bytes, made};
        }
        return made;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::shared_ptr<T>>> m_entries;
};

ContentCache<Template>& ParsedTemplates() {
    static ContentCache<Template> cache;
    return cache;
}
ContentCache<AudioClip>& DecodedClips() {
    static ContentCache<AudioClip> cache;
    return cache;
}

/// The current engine's loaded resources (textures and clips belong to one run's devices).
Cache& TheCache() {
    return Engine::Get().RunState<Cache>();
}

/// The cache, emptied first when the effective root changed since it was filled.
Cache& CacheForRoot(const std::string& root) {
    // The comparison happens at load time. Setting root A, then B, then A again with no load
    // between them therefore keeps the entries of A.
    Cache& c = TheCache();
    if (c.cachedFor != root) {
        c.Clear();
        c.cachedFor = root;
    }
    return c;
}

std::string LastPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The file for `path` with `ext`, or nullopt when the path is refused or there is no root.
std::optional<fs::path> FileFor(const std::string& path, const char* ext, std::string& root) {
    // The path is checked before the root, so a refused path logs its refusal and nothing about a
    // missing root. `root` is written only once the path has passed.
    if (!Resources::CheckPath(path)) return std::nullopt;
    root = Resources::Root();
    if (root.empty()) {
        Log::Error("ASSETS: [" + path + "] cannot be loaded: no resource root is set");
        return std::nullopt;
    }
    // The extension is added to the end of the text and replaces nothing, so a dot in the name
    // survives: "ui/v1.2" becomes "ui/v1.2.json".
    return fs::path(root) / (path + ext);
}

bool IsFile(const fs::path& p) {
    // The overload with an error code does not throw for a missing file or folder; such a path
    // simply counts as no file.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<std::string> ReadAll(const fs::path& file, const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, without newline translation, which the
    // sound and picture decoders need.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("ASSETS: [" + path + "] cannot be read from " + file.string());
        return std::nullopt;
    }
    std::ostringstream data;
    data << in.rdbuf();  // in one piece: a byte at a time was a tenth of the start-up
    if (in.bad()) {
        Log::Error("ASSETS: [" + path + "] read error in " + file.string());
        return std::nullopt;
    }
    return data.str();
}

// Makes a copy, so the caller's string stays whole; LoadClip still needs it as the key of the
// content cache after decoding.
std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

// Only records the choice. The entries of the old root are dropped by CacheForRoot() at the next
// load.
void Resources::SetRoot(const std::string& dir) {
    if (dir.empty())
        TheCache().explicitRoot.reset();
    else
        TheCache().explicitRoot = dir;
}

std::string Resources::Root() {
    // Asked first because both the cache and the configuration are reached through Engine::Get().
    if (!Engine::Exists()) return std::string();
    const Cache& c = TheCache();
    if (c.explicitRoot) return *c.explicitRoot;
    return Engine::Get().config().assetsDir;
}

// The tests run in order and the first that matches gives the reason in the log, so one refusal
// logs one line.
bool Resources::CheckPath(const std::string& path) {
    const char* why = nullptr;
    if (path.empty()) {
        why = "the path is empty";
    } else if (path[0] == '/') {
        why = "absolute paths are not allowed";
    } else if (path.find(':') != std::string::npos) {
        why = "\":\" is not allowed (no drive letters or schemes)";
    } else if (path.find('\\') != std::string::npos) {
        why = "use \"/\" between the parts of a path";
    } else if (path.find('\0') != std::string::npos) {
        why = "the path holds a NUL character";
    } else {
        size_t start = 0;
        // The "<=" lets a trailing slash be seen. For "a/" the second round starts at 2, which
        // equals the size, and finds an empty part; with "<" the path would pass.
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(start, end - start);
            // Whole parts are compared, so a name that merely contains dots, such as "a..b", is
            // accepted.
            if (part.empty() || part == "." || part == "..") {
                why = part == ".." ? "\"..\" would leave the resource root" : "the path has an empty part";
                break;
            }
            start = end + 1;
        }
    }
    if (!why) return true;
    Log::Error("ASSETS: [" + path + "] refused: " + why);
    return false;
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& path) {
    std::string root;
    auto file = FileFor(path, ".json", root);
    if (!file) return nullptr;
    Cache& c = CacheForRoot(root);
    // A hit returns before the disk is touched, so a file changed or deleted since is not noticed
    // until the cache is emptied.
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second;
    if (!IsFile(*file)) return nullptr;
    auto text = ReadAll(*file, path);
    if (!text) return nullptr;
    auto tpl = ParsedTemplates().Find(path, *text);
    if (!tpl) tpl = ParsedTemplates().Made(path, *text, [&] { return Template::Parse(path, *text); });
    // A template that parsed with logged complaints is kept here though not in the content cache:
    // this engine logs them once, and another engine parses the file again and logs them too.
    if (tpl) c.templates[path] = tpl;
    return tpl;
}

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
    std::string root;
    auto file = FileFor(path, ".txt", root);
    if (!file) return nullptr;
    Cache& c = CacheForRoot(root);
    if (auto it = c.texts.find(path); it != c.texts.end()) return it->second;
    if (!IsFile(*file)) return nullptr;
    auto text = ReadAll(*file, path);
    if (!text) return nullptr;
    auto asset = std::make_shared<TextAsset>(path, std::move(*text));
    c.texts[path] = asset;
    return asset;
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& path) {
    std::string root;
    auto wav = FileFor(path, ".wav", root);
    if (!wav) return nullptr;
    Cache& c = CacheForRoot(root);
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    const fs::path ogg = fs::path(root) / (path + ".ogg");
    const bool isWav = IsFile(*wav);
    if (!isWav && !IsFile(ogg)) return nullptr;
    // When both files exist, the ".wav" one is used.
    const fs::path& file = isWav ? *wav : ogg;
    auto data = ReadAll(file, path);
    if (!data) return nullptr;
    std::string why;
    // The extension is part of the key, so the two formats of one path have separate entries.
    const std::string key = path + (isWav ? ".wav" : ".ogg");
    auto clip = DecodedClips().Find(key, *data);
    if (!clip)
        clip = DecodedClips().Made(key, *data, [&] {
            return isWav ? AudioClip::FromWav(LastPart(path), Bytes(*data), &why)
                         : AudioClip::FromOgg(LastPart(path), Bytes(*data), &why);
        });
    if (!clip) {
        Log::Error("ASSETS: [" + path + "] bad sound file " + file.filename().string() + ": " + why);
        return nullptr;
    }
    c.clips[path] = clip;
    return clip;
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    std::string root;
    auto file = FileFor(path, ".png", root);
    if (!file) return nullptr;
    Cache& c = CacheForRoot(root);
    if (auto it = c.textures.find(path); it != c.textures.end()) return it->second;
    if (!IsFile(*file)) return nullptr;
    auto data = ReadAll(*file, path);
    if (!data) return nullptr;
    std::string why;
    // Only the header is read now: a run that never draws never decodes the pixels.
    auto tex = Texture::DecodeOnUse(Bytes(*data), &why);
    if (!tex) {
        Log::Error("ASSETS: [" + path + "] bad picture " + file->filename().string() + ": " + why);
        return nullptr;
    }
    tex->SetName(LastPart(path));
    tex->SetPath(path);
    // Stored only for this engine; there is no process-wide cache for textures.
    c.textures[path] = tex;
    return tex;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
    // Returning here keeps LoadTexture() from checking and logging the same bad path a second
    // time.
    if (!CheckPath(path)) return nullptr;
    {
        Cache& c = CacheForRoot(Root());
        if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
    }
    auto tex = LoadTexture(path);
    if (!tex) return nullptr;
    auto sprite = std::make_shared<Sprite>(tex, LastPart(path));
    CacheForRoot(Root()).sprites[path] = sprite;
    return sprite;
}

bool Resources::Exists(const std::string& path) {
    return ExistsUnder(Root(), path);
}

bool Resources::ExistsUnder(const std::string& root, const std::string& path) {
    if (!CheckPath(path)) return false;
    // Joined to an empty root, the path would be looked up in the process's working directory.
    if (root.empty()) return false;
    for (const char* ext : {".json", ".txt", ".wav", ".ogg", ".png"})
        if (IsFile(fs::path(root) / (path + ext))) return true;
    return false;
}

void Resources::ClearCache() {
    // The process-wide caches stay filled. The next load reads the file again, and if its bytes
    // are unchanged it may get the same parsed template or decoded clip back.
    TheCache().Clear();
}

}  // namespace engine
