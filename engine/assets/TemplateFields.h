// The fields a template gives one component, as the component reads them in LoadFields().
// Every getter returns the default when the field is absent; a field of the wrong shape is
// logged with the template's path, the object's path and the field name, and also gives the
// default. References resolve against the tree being instantiated: an object path is relative
// to the template's root ("" or "." is the root itself, "Slicer/Blade" a descendant), and a
// template reference is a resource path ("Prefab/Dot").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Component;
class Template;

class TemplateFields {
public:
    virtual ~TemplateFields() = default;

    virtual bool Has(const std::string& name) const = 0;
    virtual bool GetBool(const std::string& name, bool def) const = 0;
    virtual int GetInt(const std::string& name, int def) const = 0;
    virtual float GetFloat(const std::string& name, float def) const = 0;
    virtual std::string GetString(const std::string& name, const std::string& def) const = 0;
    /// [x, y] / [x, y, z] / [x, y, z, w] arrays.
    virtual Vec2 GetVec2(const std::string& name, const Vec2& def) const = 0;
    virtual Vec3 GetVec3(const std::string& name, const Vec3& def) const = 0;
    virtual Vec4 GetVec4(const std::string& name, const Vec4& def) const = 0;
    /// [r, g, b] or [r, g, b, a] with components 0..1, or "#rrggbb" / "#rrggbbaa".
    virtual Color GetColor(const std::string& name, const Color& def) const = 0;
    virtual std::vector<float> GetFloatList(const std::string& name) const = 0;
    virtual std::vector<Vec3> GetVec3List(const std::string& name) const = 0;
    virtual std::vector<std::string> GetStringList(const std::string& name) const = 0;

    /// The object of this tree at the path stored in the field, or nullptr (logged when the
    /// field is present but the path does not resolve).
    virtual GameObject* GetObject(const std::string& name) const = 0;
    /// The component of type T on the referenced object.
    template <class T>
    T* GetComponentRef(const std::string& name) const;
    /// The template at the resource path stored in the field, or nullptr (logged when missing).
    virtual std::shared_ptr<Template> GetTemplate(const std::string& name) const = 0;
    /// The raw JSON value of the field (null when absent), for components with richer data.
    virtual const nlohmann::json& Raw(const std::string& name) const = 0;

    /// Resource path of the template being instantiated (for messages).
    virtual const std::string& TemplatePath() const = 0;

    /// The objects at the paths of an array field, in order; paths that do not resolve are
    /// logged and skipped.
    virtual std::vector<GameObject*> GetObjectList(const std::string& /*name*/) const { return {}; }
    /// The path of the object that holds the component, from the instance root ("Knife/Slicer"),
    /// for messages.
    virtual std::string ObjectPath() const { return ""; }
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
T* engine::TemplateFields::GetComponentRef(const std::string& name) const {
    GameObject* go = GetObject(name);
    return go ? go->GetComponent<T>() : nullptr;
}
