#include "engine/assets/ComponentRegistry.h"

#include <map>

namespace engine {
namespace {
// Process-wide on purpose: the factories are constants of the program, filled by REGISTER_COMPONENT
// before main and only read afterwards, by every engine alike.
std::map<std::string, ComponentRegistry::Factory>& Table() {
    static std::map<std::string, ComponentRegistry::Factory> table;
    return table;
}
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    Table()[typeName] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Table().find(typeName);
    if (it == Table().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) {
    return Table().count(typeName) > 0;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table())
        out.push_back(k);
    return out;
}

}  // namespace engine
