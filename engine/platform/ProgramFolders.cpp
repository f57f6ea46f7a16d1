/*
 * Turns environment variables and a program location into the folders for saved data, cache and
 * assets. Each function tries its sources in a fixed order and returns the first usable one.
 * Nothing is created here, and failed lookups come back as a fallback path or an empty string, not
 * as an exception from a folder check.
 */
#include "engine/platform/ProgramFolders.h"

#include <filesystem>

namespace engine {

std::string ResolveDataDir(const std::string& option, const std::function<const char*(const char*)>& getenv,
                           std::string* warning) {
    if (!option.empty()) return option;
    // Unset and empty variables both come out as "", so an empty setting falls through to the next
    // source.
    auto env = [&getenv](const char* name) -> std::string {
        const char* v = getenv(name);
        return v ? std::string(v) : std::string();
    };
    if (std::string d = env("SLINGSLICE_DATA_DIR"); !d.empty()) return d;
    if (std::string x = env("XDG_DATA_HOME"); !x.empty() && x[0] == '/') return x + "/slingslice";
    const std::string home = env("HOME");
    if (!home.empty() && home[0] == '/') return home + "/.local/share/slingslice";
    // A relative HOME would move the saves with the current folder, as this fallback does: say so.
    const std::string chosen = "slingslice-data";
    if (warning) {
        std::error_code ec;
        // The absolute form is only for the message; the returned path stays relative.
        const std::filesystem::path where = std::filesystem::absolute(chosen, ec);
        *warning =
            std::string("DATA: ") +
            (home.empty() ? "HOME is not set" : "HOME is relative (\"" + home + "\")") +
            " and no data folder is given (--data-dir, SLINGSLICE_DATA_DIR, XDG_DATA_HOME); saved data goes "
            "to \"" +
            (ec ? chosen : where.string()) + "\"";
    }
    return chosen;
}

std::string ResolveCacheDir(const std::function<const char*(const char*)>& getenv) {
    // Only null counts as unset here, so an empty value is returned at once and HOME is not tried.
    if (const char* v = getenv("SLINGSLICE_CACHE_DIR")) return v;
    const char* xdg = getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/slingslice";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/slingslice";
    return "";
}

std::string FindAssetsDir(const std::string& option, const std::string& programDir, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!option.empty()) {
        if (fs::is_directory(option, ec)) return option;
        if (error) *error = "--assets: \"" + option + "\" is not a folder";
        return "";
    }
    fs::path dir = programDir.empty() ? fs::current_path(ec) : fs::path(programDir);
    // Built before the loop, which moves dir upwards: /opt/x/bin gives
    // /opt/x/bin/../share/slingslice/assets.
    const fs::path installed = dir / ".." / "share" / "slingslice" / "assets";
    // Looks in at most five folders. /src/build/bin tries its own assets, then those of
    // /src/build, /src and /, where the parent equals the folder and the climb stops.
    for (int up = 0; up < 5 && !dir.empty(); ++up) {
        const fs::path candidate = dir / "assets";
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
        if (!dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
    if (error)
        *error = "cannot find the assets folder beside \"" + programDir + "\"; give it with --assets DIR";
    return "";
}

}  // namespace engine
