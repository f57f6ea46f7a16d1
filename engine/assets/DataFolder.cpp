#include "engine/assets/DataFolder.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string DataFolder::Get() {
    if (!Folder().empty()) return Folder();
    if (Engine::Exists() && !Engine::Get().config().dataDir.empty()) return Engine::Get().config().dataDir;
    return "data";
}

void DataFolder::Set(const std::string& dir) {
    Folder() = dir;
}

}  // namespace engine
