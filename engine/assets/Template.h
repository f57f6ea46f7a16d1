// A parsed template: the description of one object tree, read from a JSON file of the resource
// tree and kept (shared, immutable) by Resources. Instantiate() (Instantiate.h) turns it into scene
// objects. Parsing checks the whole shape of the file; a file that is not valid JSON or whose
// values have the wrong shapes gives no template, with the path and the fault logged.
//
// Format (one JSON object per file, every key optional):
//   {
//     "name": "Knife",                   object name (default: the last part of the path)
//     "tag": "Player",                   tag (default "Untagged")
//     "layer": "KnifeBody" | 3,          layer by name or by index 0..31 (default 0)
//     "active": true,                    active flag of the object itself (default true)
//     "position": [x, y, z],             local position (default 0, 0, 0)
//     "rotation": [x, y, z],             local rotation, Euler degrees (default 0, 0, 0)
//     "scale": [x, y, z] | s,            local scale, or one number for all axes (default 1)
//     "components": [ { "type": "BoxCollider", "enabled": true, ...fields }, ... ],
//     "children": [ { ...object... }, { "template": "Prefab/Dot", ...overrides... }, ... ]
//   }
// - A component's "type" is its registry name (ComponentRegistry); every other key is a field
//   the component reads in LoadFields (TemplateFields). "enabled": false creates it disabled.
//   An unknown type is logged with the template path and the object path; the rest loads.
// - A child of the form {"template": "<resource path>", ...} is an instance of another template;
//   it may override "name", "tag", "layer", "active", "position", "rotation" and "scale" of that
//   template's root, nothing else.
// - Keys starting with "_" are comments and ignored; other unknown keys are reported as warnings.
// - Object references in fields are paths of names relative to the root of the template that
//   holds the component ("" or "." is that root, "Slicer/Blade" a descendant); template
//   references are resource paths. Both resolve at instantiation, after the whole tree exists.
// - Depth is bounded, so that a deep file costs memory in proportion to its size and never
//   overflows the stack: objects nest at most kMaxNesting levels in one file (the root is level
//   1), a component's fields at most kMaxFieldDepth, and a chain of templates that include each
//   other holds at most kMaxIncludeChain templates (Instantiate.h). Whatever goes deeper is
//   skipped with an error that names the JSON location or the chain; the rest loads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

struct TemplateComponent {
    std::string type;
    bool enabled = true;
    bool known = true;      // whether the registry knew the type when the file was parsed
    nlohmann::json fields;  // the whole component object, "type" included
};

/// One object of a template. For a plain object every absent value takes its default; for an
/// instance of another template (`templateRef` set) only the present values override.
struct TemplateNode {
    std::string templateRef;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<std::string> layerName;
    std::optional<int> layerIndex;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;  // Euler degrees
    std::optional<Vec3> scale;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    /// Names from the template root down to this object ("Knife/Slicer"), for messages.
    std::string objectPath;

    bool IsTemplateInstance() const { return !templateRef.empty(); }
};

class Template {
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxFieldDepth = 32;
    static constexpr int kMaxIncludeChain = 16;

    /// Parses `text` as the template at resource path `path`. On a fault logs
    /// "ASSETS: [path] malformed template: <what> (at <where>)" and returns nullptr.
    static std::shared_ptr<Template> Parse(const std::string& path, const std::string& text);

    /// Resource path it was loaded from ("Prefab/Dot").
    const std::string& Path() const { return m_path; }
    const TemplateNode& Root() const { return m_root; }
    /// Name the root object gets: its "name", else the last part of the path.
    std::string RootName() const;

private:
    std::string m_path;
    TemplateNode m_root;
};

}  // namespace engine
