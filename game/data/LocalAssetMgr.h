// The one place where the game turns short asset names into resource paths and loads them:
// window templates ("ui/Win_" + class), shared UI templates ("ui/Prefab/"), reference tables
// ("refdata/"), sound clips ("Sound/"), sprites ("Atlas/<pack>/<name>"), avatar and animation
// templates and prefabs. Every loader is synchronous and uncached here (Resources keeps what it
// loaded): it returns the resource, or logs its failure message with the full path and returns
// nothing.
//
// It also writes and reads plain data files (".dp" text) and pictures in the data-files folder
// `EditorFilePath` (the data folder + "/data-files/Editor"). Names given to the writers are file
// names, never paths: a name that is absolute, holds a path separator or ".." is refused with an
// error and nothing is written. Every file error is caught and logged; nothing throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "frame/Singleton.h"

/// Which folders a file search covers.
enum class SearchOption : int32_t { TopDirectoryOnly = 0, AllDirectories = 1 };

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    static constexpr const char* basic_ui = "ui/";
    static constexpr const char* basic_refdata = "refdata/";
    static constexpr const char* basic_music = "Sound/";

    /// Folder of the data files: the streaming-assets folder (data folder + "/data-files")
    /// followed by "/Editor"; set when the instance is created.
    std::string EditorFilePath;

    /// Turns the separators of EditorFilePath into the platform's own (a no-op where that is "/").
    /// Start-up does not call it.
    void Init();
    void Clear() {}

    // ---- loaders: nothing (and a logged "<message><path>") when the resource is missing or of
    // another kind ----
    /// "ui/Win_" + name.
    std::shared_ptr<engine::Template> Load_UI(const std::string& name);
    /// "Prefab/" + name.
    std::shared_ptr<engine::Template> Load_Prefab(const std::string& name);
    /// "ui/Prefab/" + name.
    std::shared_ptr<engine::Template> Load_UIPrefab(const std::string& name);
    /// "Atlas/Avatar/" + name.
    std::shared_ptr<engine::Template> Load_Avatar(const std::string& name);
    /// "Atlas/Anim/" + name.
    std::shared_ptr<engine::Template> Load_Anim(const std::string& name);
    /// "Sound/" + name.
    std::shared_ptr<engine::AudioClip> Load_Music(const std::string& name);
    /// The sprite at "Atlas/<pack>/<name>".
    std::shared_ptr<engine::Sprite> Load_UISprite(const std::string& pack, const std::string& name);
    /// Loads "refdata/" + name and calls `callback` with it, or with nullptr when it is missing:
    /// always exactly once, before returning.
    void Load_RefData(const std::string& name,
                      const std::function<void(std::shared_ptr<engine::TextAsset>)>& callback);
    /// Logs the warning "Load_Scene : <name>" and loads that scene at once, replacing the current one.
    void Load_Scene(const std::string& name);

    // ---- data files ----
    /// Writes `info` and one line end to EditorFilePath/<name>.dp (UTF-8), replacing any earlier
    /// file; creates the folder when missing.
    void CreateOrOpenFile(const std::string& name, const std::string& info);
    /// Writes `picture` as PNG to EditorFilePath/<name>.png, replacing any earlier file.
    void CreatPng(const std::string& name, const engine::Texture& picture);
    /// Reads <folder>/<name>.dp and calls `callback` with its whole text. A file that cannot be
    /// opened is logged and `callback` is not called.
    void LoadFile(const std::string& folder, const std::string& name,
                  const std::function<void(const std::string&)>& callback);
    /// Reads <folder>/<fileName> (the caller gives the extension) and calls `callback` with the
    /// decoded picture. A file that cannot be read, or bytes that are not a picture, are logged
    /// and `callback` is not called.
    void LoadPng(const std::string& folder, const std::string& fileName,
                 const std::function<void(std::shared_ptr<engine::Texture>)>& callback);
    /// The "*.dp" files of `folder` (creating the folder when missing: the list is then empty),
    /// sorted by path.
    std::vector<std::filesystem::path> GetAllDP(const std::string& folder, SearchOption option);
    /// The "*.png" files, then the "*.jpg" files of `folder`, each group sorted by path (extensions
    /// match in any letter case, here and in GetAllDP).
    std::vector<std::filesystem::path> GetAllPng(const std::string& folder, SearchOption option);

private:
    friend class Singleton<LocalAssetMgr>;
    LocalAssetMgr();

    std::shared_ptr<engine::Template> LoadTemplate(const std::string& path, const char* failure);
    /// Whether `name` is a plain file name; logs the refusal for `op` when it is not.
    static bool CheckFileName(const char* op, const std::string& name);
    static bool WriteFile(const char* op, const std::filesystem::path& file, const std::string& bytes);
    std::vector<std::filesystem::path> FindFiles(const std::string& folder, SearchOption option,
                                                 const std::vector<std::string>& extensions);
};
