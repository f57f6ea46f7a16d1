/*
 * Parses the JSON text of a template into a tree of nodes, with checks that name the exact place
 * of an error. The parser descends from the root, filling each node's own values first, then its
 * components, then its children. Errors come in two grades: a Fault is thrown, ends the whole
 * parse and makes the result nullptr, while lesser trouble is logged and only the part concerned
 * is left out or marked. The JSON document is used up on the way, because the component objects
 * are moved into the template.
 */
#include "engine/assets/Template.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries finished text, not a Loc: the chain of Locs lives on the call stack and is gone by the
// time Parse() catches the fault.
struct Fault {
    std::string what;
    std::string where;
};

// Where a value sits in the file ("/children/0/position"), spelled out only for a message: the
// parse of a sound file builds no location text.
struct Loc {
    // Points at a Loc in a calling frame, so a Loc may only be used while the one it was made from
    // still exists.
    const Loc* parent = nullptr;
    // A view, not a copy: the key text belongs to the JSON document or to a literal and must
    // outlive this Loc.
    std::string_view key;  // an object key, or empty for an array index
    size_t index = 0;

    Loc Key(std::string_view k) const { return Loc{this, k, 0}; }
    Loc Index(size_t i) const { return Loc{this, {}, i}; }
    // Recurses up to the root and appends on the way back. The root gives "", then "/children",
    // then "/children/0", then "/children/0/position".
    std::string Str() const {
        if (!parent) return std::string(key);
        std::string s = parent->Str();
        s += '/';
        // Tests the pointer and not the length: an empty JSON key "" has a non-null pointer and is
        // still written as a key, while Index() leaves the pointer null.
        if (key.data())
            s += key;
        else
            s += std::to_string(index);
        return s;
    }
};

const char* ShapeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

class Parser {
public:
    Parser(const std::string& path) : m_path(path) {}

    // The component objects are moved out of `v` into the template, not copied.
    void ParseNode(json& v, const Loc& where, const std::string& parentPath, bool isRoot, TemplateNode& out,
                   int level = 1) {
        if (!v.is_object())
            throw Fault{std::string("an object must be a JSON object, not ") + ShapeName(v), where.Str()};
        // The mere presence of "template" makes the node an instance, which follows other rules.
        // ParseInstance() relies on this test having found the key.
        if (v.contains("template")) {
            ParseInstance(v, where, parentPath, out);
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const json& val = it.value();
            const Loc at = where.Key(key);
            if (key == "name") {
                out.name = Text(val, at);
            } else if (key == "tag") {
                out.tag = Text(val, at);
            } else if (key == "layer") {
                ParseLayer(val, at, out);
            } else if (key == "active") {
                out.active = Bool(val, at);
            } else if (key == "position") {
                out.position = Vector(val, at, false);
            } else if (key == "rotation") {
                out.rotation = Vector(val, at, false);
            } else if (key == "scale") {
                out.scale = Scale(val, at, out);
            } else if (key != "components" && key != "children") {
                Unknown(key, at);
            }
        }
        // Worked out after the loop and before components and children, which need it for their
        // messages; the document hands out its keys sorted, so "children" turns up before "name".
        // In the template "Prefab/Level1", an unnamed root gives "Level1" and its unnamed child
        // "Level1/GameObject".
        out.objectPath = parentPath.empty() ? out.name.value_or(isRoot ? RootDefaultName() : "GameObject")
                                            : parentPath + "/" + out.name.value_or("GameObject");
        if (auto it = v.find("components"); it != v.end()) {
            const Loc at = where.Key("components");
            if (!it->is_array())
                throw Fault{std::string("\"components\" must be an array, not ") + ShapeName(*it), at.Str()};
            out.components.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                // Only a component with fields nested too deep comes back empty. One of an unknown
                // type is still added, with `known` false.
                if (auto c = ParseComponent((*it)[i], at.Index(i), out.objectPath))
                    out.components.push_back(std::move(*c));
            }
        }
        if (auto it = v.find("children"); it != v.end()) {
            const Loc at = where.Key("children");
            if (!it->is_array())
                throw Fault{std::string("\"children\" must be an array, not ") + ShapeName(*it), at.Str()};
            // The root is level 1. A node at level kMaxNesting is kept with its components, but
            // its children are not read, which also bounds the recursion of this method.
            if (level >= Template::kMaxNesting && !it->empty()) {
                Log::Error("ASSETS: [" + m_path + "] object \"" + out.objectPath + "\": its " +
                           std::to_string(it->size()) + " children would nest deeper than " +
                           std::to_string(Template::kMaxNesting) + " levels (at " + at.Str() +
                           "; children skipped)");
                return;
            }
            // Sized in full before the loop, so the vector does not move its elements while the
            // recursion holds a reference to one of them.
            out.children.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                ParseNode((*it)[i], at.Index(i), out.objectPath, false, out.children[i], level + 1);
        }
    }

    std::string RootDefaultName() const {
        const auto slash = m_path.find_last_of('/');
        return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    }

private:
    void ParseInstance(const json& v, const Loc& where, const std::string& parentPath, TemplateNode& out) {
        // The const operator[] requires the key to exist, which ParseNode() has checked before
        // calling.
        out.templateRef = Text(v["template"], where.Key("template"));
        if (out.templateRef.empty())
            throw Fault{"\"template\" must name a resource path", where.Key("template").Str()};
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const json& val = it.value();
            const Loc at = where.Key(key);
            if (key == "template") continue;
            if (key == "name") {
                out.name = Text(val, at);
            } else if (key == "tag") {
                out.tag = Text(val, at);
            } else if (key == "layer") {
                ParseLayer(val, at, out);
            } else if (key == "active") {
                out.active = Bool(val, at);
            } else if (key == "position") {
                out.position = Vector(val, at, false);
            } else if (key == "rotation") {
                out.rotation = Vector(val, at, false);
            } else if (key == "scale") {
                out.scale = Scale(val, at, out);
            } else if (key == "components" || key == "children") {
                // Stricter than an unknown key: this ends the parse of the whole template, where
                // an unknown key costs only a warning.
                throw Fault{"an instance of another template may not add \"" + key + "\"", at.Str()};
            } else {
                Unknown(key, at);
            }
        }
        // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole reference
        // is used: "Prefab/Door" and "Door" both give "Door".
        const std::string own =
            out.name.value_or(out.templateRef.substr(out.templateRef.find_last_of('/') + 1));
        out.objectPath = parentPath.empty() ? own : parentPath + "/" + own;
    }

    std::optional<TemplateComponent> ParseComponent(json& v, const Loc& where,
                                                    const std::string& objectPath) {
        if (!v.is_object())
            throw Fault{std::string("a component must be an object, not ") + ShapeName(v), where.Str()};
        auto type = v.find("type");
        if (type == v.end()) throw Fault{"a component needs a \"type\"", where.Str()};
        TemplateComponent c;
        // Type and enabled flag must be read before `v` is moved into the fields below.
        c.type = Text(*type, where.Key("type"));
        if (auto en = v.find("enabled"); en != v.end()) c.enabled = Bool(*en, where.Key("enabled"));
        // The cheap walk runs for every component; the one that builds location text runs only
        // once a problem is known.
        if (NestsDeeperThan(v, Template::kMaxFieldDepth)) {
            const std::string deep = DeeperThan(v, Template::kMaxFieldDepth, where.Str());
            // Copying such fields would recurse once per level; no component reads them so deep.
            Log::Error("ASSETS: [" + m_path + "] object \"" + objectPath + "\": the fields of " + c.type +
                       " nest deeper than " + std::to_string(Template::kMaxFieldDepth) + " levels (at " +
                       deep + "; component skipped)");
            return std::nullopt;
        }
        // The whole object moves, so "type" and "enabled" stay among the fields. The iterators
        // found above must not be used after this.
        c.fields = std::move(v);
        // Settled at parse time, so a component type has to be registered before the templates
        // using it are parsed.
        c.known = ComponentRegistry::Has(c.type);
        if (!c.known)
            Log::Error("ASSETS: [" + m_path + "] object \"" + objectPath + "\": unknown component type \"" +
                       c.type + "\" (skipped)");
        return c;
    }

    /// Whether a value of `v` is nested more than `limit` levels below it (DeeperThan says where).
    /// Walks with its own stack, not the call stack.
    static bool NestsDeeperThan(const json& v, int limit) {
        std::vector<std::pair<const json*, int>> open{{&v, 0}};
        while (!open.empty()) {
            // Copied out, since the pop and the later pushes would leave a reference into the
            // vector dangling.
            const auto [value, depth] = open.back();
            open.pop_back();
            if (!value->is_structured()) continue;
            // A container at depth `limit` already counts, even an empty one. With a limit of 2,
            // {"a": {"b": 1}} passes, because the number is not a container, and {"a": {"b": []}}
            // is reported.
            if (depth >= limit) return true;
            for (const json& child : *value)
                if (child.is_structured()) open.emplace_back(&child, depth + 1);
        }
        return false;
    }

    /// The JSON location of the first value of `v` nested more than `limit` levels below it, or
    /// "" when there is none. Walks with its own stack, not the call stack.
    static std::string DeeperThan(const json& v, int limit, const std::string& where) {
        struct Open {
            const json* value;
            int depth;
            std::string at;
        };
        std::vector<Open> open{{&v, 0, where}};
        while (!open.empty()) {
            Open o = std::move(open.back());
            open.pop_back();
            // Plain values are pushed here too, unlike in NestsDeeperThan(), and are dropped at
            // this point.
            if (!o.value->is_structured()) continue;
            if (o.depth >= limit) return o.at;
            if (o.value->is_object()) {
                for (auto it = o.value->begin(); it != o.value->end(); ++it)
                    open.push_back({&it.value(), o.depth + 1, o.at + "/" + it.key()});
            } else {
                for (size_t i = 0; i < o.value->size(); ++i)
                    open.push_back({&(*o.value)[i], o.depth + 1, o.at + "/" + std::to_string(i)});
            }
        }
        return {};
    }

    void ParseLayer(const json& v, const Loc& at, TemplateNode& out) {
        if (v.is_string()) {
            // The name is stored as written and not looked up here; only an index is checked.
            out.layerName = v.get<std::string>();
        } else if (v.is_number_integer() || v.is_number_unsigned()) {
            // Read as 64 bits and narrowed after the range check, so a huge number cannot wrap
            // round into a valid index. A number written as 2.0 is a float to the reader and is
            // refused.
            const auto i = v.get<int64_t>();
            if (i < 0 || i >= Layers::kCount)
                throw Fault{"layer index " + std::to_string(i) + " is outside 0.." +
                                std::to_string(Layers::kCount - 1),
                            at.Str()};
            out.layerIndex = static_cast<int>(i);
        } else {
            throw Fault{std::string("\"layer\" must be a layer name or index, not ") + ShapeName(v),
                        at.Str()};
        }
    }

    void Unknown(const std::string& key, const Loc& at) {
        // Keys such as "_note" are passed over silently; other unknown keys are warned about, and
        // the template still loads.
        if (!key.empty() && key[0] == '_') return;
        Log::Warning("ASSETS: [" + m_path + "] unknown key \"" + key + "\" ignored (at " + at.Str() + ")");
    }

    static std::string Text(const json& v, const Loc& at) {
        if (!v.is_string()) throw Fault{std::string("expected a text, found ") + ShapeName(v), at.Str()};
        return v.get<std::string>();
    }
    static bool Bool(const json& v, const Loc& at) {
        // No conversion is made: 0, 1 and "true" are refused.
        if (!v.is_boolean())
            throw Fault{std::string("expected true or false, found ") + ShapeName(v), at.Str()};
        return v.get<bool>();
    }
    static float Number(const json& v, const Loc& at) {
        if (!v.is_number()) throw Fault{std::string("expected a number, found ") + ShapeName(v), at.Str()};
        const double d = v.get<double>();
        // 1e39 is a finite double but no finite float.
        if (!std::isfinite(d) || !std::isfinite(static_cast<float>(d)))
            throw Fault{"expected a finite number within the float range", at.Str()};
        return static_cast<float>(d);
    }
    /// A scale with an axis of 0 (or too small to divide by) would make the object's matrix
    /// singular: the value is refused, with the JSON location, and the object keeps its scale.
    std::optional<Vec3> Scale(const json& v, const Loc& at, const TemplateNode& node) const {
        // One number stands for all three axes, so 2 gives (2, 2, 2). A value of the wrong shape
        // throws here and fails the template, while a zero axis only drops the scale.
        const Vec3 s = Vector(v, at, true);
        // isnormal() is false for 0, for subnormal values (below about 1.2e-38), for infinity and
        // for NaN. Negative scales pass. One bad axis refuses all three.
        if (std::isnormal(s.x) && std::isnormal(s.y) && std::isnormal(s.z)) return s;
        // The name is already known here, as the sorted keys bring "name" before "scale".
        Log::Error("ASSETS: [" + m_path + "] object \"" +
                   node.name.value_or(node.templateRef.empty() ? "GameObject" : node.templateRef) +
                   "\": scale " + v.dump() + " has an axis of 0 (at " + at.Str() +
                   "; the scale is left out)");
        return std::nullopt;
    }

    static Vec3 Vector(const json& v, const Loc& at, bool allowScalar) {
        if (allowScalar && v.is_number()) {
            const float s = Number(v, at);
            return Vec3(s, s, s);
        }
        if (!v.is_array() || v.size() != 3)
            throw Fault{std::string("expected [x, y, z]") + (allowScalar ? " or one number" : "") +
                            ", found " +
                            (v.is_array() ? "an array of " + std::to_string(v.size()) : ShapeName(v)),
                        at.Str()};
        // Each element gets its own location, so a bad third value of a position is reported at
        // "/position/2".
        return Vec3(Number(v[0], at.Index(0)), Number(v[1], at.Index(1)), Number(v[2], at.Index(2)));
    }

    std::string m_path;
};

}  // namespace

std::shared_ptr<Template> Template::Parse(const std::string& path, const std::string& text) {
    auto tpl = std::shared_ptr<Template>(new Template());
    tpl->m_path = path;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // A syntax error carries the line and column ("parse error at line 3, column 5: ...");
        // the reader also throws other kinds, such as a number too large for a double ("1e999").
        Log::Error("ASSETS: [" + path + "] malformed template: bad JSON: " + e.what());
        return nullptr;
    }
    try {
        Parser parser(path);
        // Checked here because ParseNode() accepts an instance at any level and is not told to
        // refuse one at the root.
        if (doc.is_object() && doc.contains("template"))
            throw Fault{"the root of a template cannot be an instance of another template", "/template"};
        parser.ParseNode(doc, Loc{}, "", true, tpl->m_root);
    } catch (const Fault& f) {
        // An empty location means the root itself and is shown as "/". The partly filled template
        // is released on return.
        Log::Error("ASSETS: [" + path + "] malformed template: " + f.what + " (at " +
                   (f.where.empty() ? "/" : f.where) + ")");
        return nullptr;
    }
    return tpl;
}

// Follows the same rule as Parser::RootDefaultName(); the two must stay in step, or the object
// paths in parse messages would no longer match this name.
std::string Template::RootName() const {
    if (m_root.name) return *m_root.name;
    const auto slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

}  // namespace engine
