#include "engine/assets/DataFolder.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
/// The folder the current engine's run was told to use, over its configured one.
struct ChosenFolder {
    std::string dir;
};
}  // namespace

std::string DataFolder::Get() {
    if (!Engine::Exists()) return "data";
    Engine& e = Engine::Get();
    const std::string& chosen = e.RunState<ChosenFolder>().dir;
    if (!chosen.empty()) return chosen;
    if (!e.config().dataDir.empty()) return e.config().dataDir;
    return "data";
}

void DataFolder::Set(const std::string& dir) {
    Engine::Get().RunState<ChosenFolder>().dir = dir;
}

}  // namespace engine
