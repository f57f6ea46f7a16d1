// The resource tree: loads resources by path without extension ("Prefab/Level1", "refdata/shop",
// "Sound/Hit", "Atlas/pack/name") below the resource root, choosing the file by the kind asked
// for: ".json" templates, ".txt" text resources, ".wav" or ".ogg" clips, ".png" textures and
// sprites. A path that exists only as another kind is nothing for a typed load.
//
// Promises:
// - The root is the one given to SetRoot(); while none is given, the assetsDir of the running
//   Engine's configuration.
// - Successful loads are cached by kind and path: a template file is parsed once and every load
//   of the path returns the same shared object. Failures are not cached (the next load tries
//   again). Changing the root empties the cache.
// - A missing resource gives nullptr without a message (the caller knows what it wanted and says
//   so); a file that exists but cannot be read or decoded is logged with its path and gives
//   nullptr. A path that is absolute, contains "..", a backslash, a ":" or an empty part is refused
//   with a logged error: loads never leave the root.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"

namespace engine {

class Resources {
public:
    /// Sets the resource root folder ("" goes back to the engine configuration's assetsDir).
    static void SetRoot(const std::string& dir);
    /// The folder resources are loaded from ("" when there is none).
    static std::string Root();

    static std::shared_ptr<Template> LoadTemplate(const std::string& path);
    static std::shared_ptr<TextAsset> LoadText(const std::string& path);
    static std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    /// The picture at `path` as one sprite covering the whole texture (which it shares with
    /// LoadTexture of the same path).
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);

    /// Typed load: T is Template, TextAsset, AudioClip, Texture or Sprite.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);

    /// Whether some resource of any kind exists at `path`.
    static bool Exists(const std::string& path);
    /// Exists, below `root` instead of the current root; needs no engine.
    static bool ExistsUnder(const std::string& root, const std::string& path);
    /// Whether `path` is a well-formed resource path (relative, no "..", no empty parts); logs
    /// the refusal when it is not.
    static bool CheckPath(const std::string& path);
    /// Forgets every cached resource (objects already handed out stay valid).
    static void ClearCache();
};

template <>
inline std::shared_ptr<Template> Resources::Load<Template>(const std::string& p) {
    return LoadTemplate(p);
}
template <>
inline std::shared_ptr<TextAsset> Resources::Load<TextAsset>(const std::string& p) {
    return LoadText(p);
}
template <>
inline std::shared_ptr<AudioClip> Resources::Load<AudioClip>(const std::string& p) {
    return LoadClip(p);
}
template <>
inline std::shared_ptr<Texture> Resources::Load<Texture>(const std::string& p) {
    return LoadTexture(p);
}
template <>
inline std::shared_ptr<Sprite> Resources::Load<Sprite>(const std::string& p) {
    return LoadSprite(p);
}

}  // namespace engine
