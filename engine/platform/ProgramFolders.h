// The folders a program of the engine needs, found the same way on every machine: where its saved
// data goes, where it may keep a cache, and where its resources are. The desktop program and the tools call
// them with what their command lines were given.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// The data folder: `option` when given, else $SLINGSLICE_DATA_DIR, else $XDG_DATA_HOME/slingslice
/// (an absolute XDG_DATA_HOME only), else $HOME/.local/share/slingslice (an absolute HOME only),
/// else "slingslice-data" in the current folder, and then `warning` (when given) says why and
/// names the folder. `getenv` reads the environment (tests pass their own).
std::string ResolveDataDir(const std::string& option, const std::function<const char*(const char*)>& getenv,
                           std::string* warning = nullptr);

/// The cache folder, for what the program can make again but keeps to start faster and smaller
/// (its linked GL programs): $SLINGSLICE_CACHE_DIR when set (set empty: no cache), else
/// $XDG_CACHE_HOME/slingslice (an absolute XDG_CACHE_HOME only), else $HOME/.cache/slingslice (an
/// absolute HOME only), else "" (no cache).
std::string ResolveCacheDir(const std::function<const char*(const char*)>& getenv);

/// The resource root: `option` when given (it must be a folder, else `error` is set and "" is
/// returned); otherwise the first existing "assets" folder beside the program or in one of its
/// parent folders (a build folder inside the source tree finds the source's assets), or in
/// "../share/slingslice/assets" of an installed program.
std::string FindAssetsDir(const std::string& option, const std::string& programDir, std::string* error);

}  // namespace engine
