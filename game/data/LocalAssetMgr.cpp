/*
 * Joins fixed prefixes with short names to fetch engine resources, and reads, writes and lists
 * files on disk. Both writers take the same path: check the name, join it to `EditorFilePath`,
 * hand the bytes to WriteFile. Both listings go through FindFiles, which fixes their order.
 * Callbacks run before the method returns, but a disk read that fails a check returns without
 * calling back, whereas Load_RefData calls back on a miss too.
 */
#include "data/LocalAssetMgr.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/DataFolder.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

// The data folder is read once, here, so it has to be settled before the instance is first
// created. No folder is made yet; WriteFile does that on the first write.
LocalAssetMgr::LocalAssetMgr() {
    const std::string streamingAssets = engine::DataFolder::Get() + "/data-files";
    EditorFilePath = streamingAssets + "/Editor";
}

void LocalAssetMgr::Init() {
    EditorFilePath = fs::path(EditorFilePath).make_preferred().string();
}

// ---- loaders ----

std::shared_ptr<engine::Template> LocalAssetMgr::LoadTemplate(const std::string& path, const char* failure) {
    auto tpl = engine::Resources::LoadTemplate(path);
    // The path is appended directly, so `failure` has to bring its own trailing space. The empty
    // pointer still goes back to the caller.
    if (!tpl) engine::Log::Error(failure + path);
    return tpl;
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_UI(const std::string& name) {
    // One operand has to be a std::string, since two C strings cannot be joined with +.
    return LoadTemplate(std::string(basic_ui) + "Win_" + name, "Failed UIPrb_Local from ");
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_Prefab(const std::string& name) {
    return LoadTemplate("Prefab/" + name, "Failed Load_UIPrefab from ");
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_UIPrefab(const std::string& name) {
    return LoadTemplate(std::string(basic_ui) + "Prefab/" + name, "Failed Load_UIPrefab from ");
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_Avatar(const std::string& name) {
    return LoadTemplate("Atlas/Avatar/" + name, "Failed Load_UIPrefab from ");
}

std::shared_ptr<engine::Template> LocalAssetMgr::Load_Anim(const std::string& name) {
    return LoadTemplate("Atlas/Anim/" + name, "Failed Load_Anim from ");
}

std::shared_ptr<engine::AudioClip> LocalAssetMgr::Load_Music(const std::string& name) {
    const std::string path = std::string(basic_music) + name;
    auto clip = engine::Resources::LoadClip(path);
    if (!clip) engine::Log::Error("Failed Load_Music from " + path);
    return clip;
}

std::shared_ptr<engine::Sprite> LocalAssetMgr::Load_UISprite(const std::string& pack,
                                                             const std::string& name) {
    const std::string path = "Atlas/" + pack + "/" + name;
    auto sprite = engine::Resources::LoadSprite(path);
    if (!sprite) engine::Log::Error("Load_UISprite: sprite = " + path + ", failed!");
    return sprite;
}

void LocalAssetMgr::Load_RefData(const std::string& name,
                                 const std::function<void(std::shared_ptr<engine::TextAsset>)>& callback) {
    const std::string path = std::string(basic_refdata) + name;
    auto text = engine::Resources::LoadText(path);
    if (!text) engine::Log::Error("Failed Load_RefData from " + path);
    // Runs with an empty pointer too: BaseRefDataMgr lowers its pending count from this call, and
    // Co_LoadGeneric would wait on without it.
    if (callback) callback(text);
}

void LocalAssetMgr::Load_Scene(const std::string& name) {
    engine::Log::Warning("Load_Scene : " + name);
    engine::SceneLoader::LoadScene(name);
}

// ---- data files ----

bool LocalAssetMgr::CheckFileName(const char* op, const std::string& name) {
    // The first test that matches gives the reason, so "/a/../b" is reported as absolute only. A
    // leading slash is tested by hand because Windows does not count a path without a drive as
    // absolute. ".." is refused anywhere, even in "a..b", and a NUL would cut the name short where
    // the system takes it as a C string.
    const char* why = nullptr;
    if (name.empty())
        why = "it is empty";
    else if (fs::path(name).is_absolute() || name[0] == '/' || name[0] == '\\')
        why = "it is an absolute path";
    else if (name.find_first_of("/\\") != std::string::npos)
        why = "it holds a path separator";
    else if (name.find("..") != std::string::npos)
        why = "it holds \"..\"";
    else if (name.find('\0') != std::string::npos)
        why = "it holds a NUL character";
    if (!why) return true;
    engine::Log::Error(std::string(op) + ": refused the file name \"" + name + "\": " + why +
                       "; nothing was written");
    return false;
}

bool LocalAssetMgr::WriteFile(const char* op, const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        engine::Log::Error(std::string(op) + ": cannot create the folder " + file.parent_path().string() +
                           ": " + ec.message());
        return false;
    }
    // Binary mode keeps PNG bytes and "\n" as given; text mode on Windows would write CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Log::Error(std::string(op) + ": cannot open " + file.string() + " for writing");
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, because buffered bytes may reach the disk only then and a full disk
    // would show up no earlier.
    if (!out) {
        engine::Log::Error(std::string(op) + ": writing " + file.string() + " failed");
        return false;
    }
    return true;
}

void LocalAssetMgr::CreateOrOpenFile(const std::string& name, const std::string& info) {
    // Has to come before the join below: an absolute right-hand side of `/` would replace
    // EditorFilePath altogether.
    if (!CheckFileName("CreateOrOpenFile", name)) return;
    // LoadFile does not strip the added line end: "abc" is stored as four bytes and read back as
    // "abc\n".
    WriteFile("CreateOrOpenFile", fs::path(EditorFilePath) / (name + ".dp"), info + "\n");
}

void LocalAssetMgr::CreatPng(const std::string& name, const engine::Texture& picture) {
    if (!CheckFileName("CreatPng", name)) return;
    const std::vector<uint8_t> png = picture.EncodePng();
    // Encoding comes before any disk access, so a failure here leaves an earlier file as it was.
    if (png.empty()) {
        engine::Log::Error("CreatPng: the picture for \"" + name + "\" could not be encoded as PNG");
        return;
    }
    WriteFile("CreatPng", fs::path(EditorFilePath) / (name + ".png"), std::string(png.begin(), png.end()));
}

void LocalAssetMgr::LoadFile(const std::string& folder, const std::string& name,
                             const std::function<void(const std::string&)>& callback) {
    const fs::path file = fs::path(folder) / (name + ".dp");
    std::error_code ec;
    // Some platforms let a stream open a folder, so the file type is tested first. The error-code
    // form gives false for a missing file instead of throwing.
    if (!fs::is_regular_file(file, ec)) {
        engine::Log::Error("LoadFile: cannot open " + file.string());
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("LoadFile: cannot open " + file.string());
        return;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::Log::Error("line is null");
        return;
    }
    if (callback) callback(text);
}

void LocalAssetMgr::LoadPng(const std::string& folder, const std::string& fileName,
                            const std::function<void(std::shared_ptr<engine::Texture>)>& callback) {
    const fs::path file = fs::path(folder) / fileName;
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!fs::is_regular_file(file, ec) || !in) {
        engine::Log::Error("LoadPng: cannot open " + file.string());
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        engine::Log::Error("LoadPng: reading " + file.string() + " failed");
        return;
    }
    auto picture = std::make_shared<engine::Texture>(1, 1);
    std::string why;
    if (!picture->LoadImage(bytes, &why)) {
        engine::Log::Error("LoadPng: " + file.string() + " is not a picture: " + why);
        return;
    }
    // "axe.png" is named "axe"; the name is set before the callback sees the picture.
    picture->SetName(file.stem().string());
    if (callback) callback(picture);
}

std::vector<fs::path> LocalAssetMgr::FindFiles(const std::string& folder, SearchOption option,
                                               const std::vector<std::string>& extensions) {
    std::error_code ec;
    // A folder just created has nothing to list, so the empty result is returned at once.
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) engine::Log::Error("cannot create the folder " + folder + ": " + ec.message());
        return {};
    }
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // One group for each wanted extension, at the same index.
    std::vector<std::vector<fs::path>> groups(extensions.size());
    auto consider = [&](const fs::directory_entry& entry) {
        // A separate code: an entry whose type cannot be read is passed over, while an error in
        // `ec` would end the loops below.
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) return;
        // Only the file's extension is lowered, so the wanted ones have to be given in lower case
        // with their dot.
        const std::string ext = lower(entry.path().extension().string());
        for (size_t i = 0; i < extensions.size(); ++i)
            if (ext == extensions[i]) groups[i].push_back(entry.path());
    };
    // A failed step sets `ec` and ends either loop; the error is logged and the files found so far
    // are still returned. In the recursive search, subfolders that deny access are skipped instead
    // of ending it.
    if (option == SearchOption::AllDirectories) {
        for (auto it =
                 fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            consider(*it);
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            consider(*it);
    }
    if (ec) engine::Log::Error("cannot list the folder " + folder + ": " + ec.message());
    std::vector<fs::path> out;
    for (auto& g : groups) {
        // Directory order is unspecified, so each group is sorted, and sorting before the append
        // keeps the groups apart: b.png, a.jpg and a.PNG come out as a.PNG, b.png, a.jpg.
        std::sort(g.begin(), g.end());
        out.insert(out.end(), g.begin(), g.end());
    }
    return out;
}

std::vector<fs::path> LocalAssetMgr::GetAllDP(const std::string& folder, SearchOption option) {
    return FindFiles(folder, option, {".dp"});
}

std::vector<fs::path> LocalAssetMgr::GetAllPng(const std::string& folder, SearchOption option) {
    // The order of this list is the order of the groups in the result; a ".jpeg" file matches
    // neither entry.
    return FindFiles(folder, option, {".png", ".jpg"});
}
