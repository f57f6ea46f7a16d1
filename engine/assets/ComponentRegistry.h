// The registry of component types that templates can name. Both layers register into it with
// REGISTER_COMPONENT(Type) in one of their .cpp files; the template loader creates components by
// the type name given in a template. Type names are the class names ("BoxCollider", "Launch").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    /// Registers a factory under `typeName`; a second registration of the name replaces it.
    static void Register(const std::string& typeName, Factory factory);
    /// A new component of that type, or nullptr for an unknown name.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
    static std::vector<std::string> Names();
};

namespace detail {
/// The registry name of a type spelled as in source: the part after the last "::".
inline const char* UnqualifiedName(const char* spelled) {
    const char* name = spelled;
    for (const char* p = spelled; *p; ++p)
        if (p[0] == ':' && p[1] == ':') name = p + 2;
    return name;
}
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, ComponentRegistry::Factory f) {
        ComponentRegistry::Register(UnqualifiedName(name), std::move(f));
    }
};
}  // namespace detail

}  // namespace engine

#define SLINGSLICE_REGISTRAR_CAT2(a, b) a##b
#define SLINGSLICE_REGISTRAR_CAT(a, b) SLINGSLICE_REGISTRAR_CAT2(a, b)

/// Registers `Type` under its class name (without namespaces: REGISTER_COMPONENT(engine::BoxCollider)
/// registers "BoxCollider"). Put it in the type's .cpp file, at namespace scope.
/// The type should also override TypeName() to return the same name (see DECLARE_COMPONENT).
#define REGISTER_COMPONENT(Type)                                                                           \
    static ::engine::detail::ComponentRegistrar SLINGSLICE_REGISTRAR_CAT(s_componentRegistrar_, __LINE__)( \
        #Type, [] { return std::unique_ptr<::engine::Component>(new Type()); })

/// Inside a component class: reports its registry name.
#define DECLARE_COMPONENT(Type)             \
    const char* TypeName() const override { \
        return #Type;                       \
    }
