// A lookup from logical names to resource paths, read once from the text resource "ResMap"
// (one "key=value" line per entry), and loading by logical name. All class-wide: the component
// form exists only so that a template may carry it; nothing needs an instance.
//
// Map format: every line holds at least one "="; it is split at each "=", the first piece is the
// key, the second the value, further pieces are dropped. Keys are unique; there are no blank lines
// (a line break at the very end is allowed; "\r\n" line ends are read as "\n").
// A missing "ResMap", a line without "=" or a repeated key is an authoring fault: it is logged
// with the line, the building stops, and the map is unusable for the rest of the run (every
// lookup gives nothing and says so).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

class ResourceManager : public engine::Component {
public:
    DECLARE_COMPONENT(ResourceManager)

    /// Resource path of the name map.
    static constexpr const char* kMapPath = "ResMap";

    /// The map, built on first use.
    static const std::map<std::string, std::string>& dic();
    /// Fills the map from "ResMap". Runs once, on the first use of the class; later calls do nothing.
    static void TxtLoadDic();
    /// The path stored for `key`, or nothing.
    static std::optional<std::string> GetValue(const std::string& key);
    /// The resource of kind T (engine::Template, TextAsset, AudioClip, Texture, Sprite) at the
    /// path of `logicalName`; nullptr (logged) when the name or the resource is missing.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& logicalName);

    /// Whether building the map failed (the map is then unusable).
    static bool Broken();
    /// Test use: forgets the map so that the next use reads "ResMap" again.
    static void ResetForTest();

private:
    struct State {
        std::map<std::string, std::string> dic;
        bool loaded = false;
        bool broken = false;
    };
    static State& S();
};

template <class T>
std::shared_ptr<T> ResourceManager::Load(const std::string& logicalName) {
    const std::optional<std::string> path = GetValue(logicalName);
    if (!path) {
        engine::Log::Error("ResourceManager: no resource path for \"" + logicalName + "\"");
        return nullptr;
    }
    auto res = engine::Resources::Load<T>(*path);
    if (!res)
        engine::Log::Error("ResourceManager: nothing of the asked kind at " + *path + " for \"" +
                           logicalName + "\"");
    return res;
}
