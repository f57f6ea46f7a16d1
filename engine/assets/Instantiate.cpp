/*
 * Turns parsed templates into live scene objects in two passes while a scene construction is open.
 * The first pass walks the template tree, creating objects and components and expanding nested
 * templates in place; the second hands each surviving component its authored fields, when the
 * whole tree exists and references can point forwards as well as back. Names are recorded in a
 * side tree of nodes, which is what object paths are resolved against. Closing the construction
 * comes last, so hooks see loaded fields. If another construction was already open, the new roots
 * wait in a shared list until the outermost one closes.
 */
#include "engine/assets/Instantiate.h"

#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <optional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using nlohmann::json;

/// One created object as the template named it, for resolving references by authored names
/// (LoadFields may rename or move objects; references still mean what the file said).
struct InstNode {
    GameObject* go = nullptr;  // nullptr for the virtual root of a scene
    std::string name;
    // Borrowed pointers into the builder's node storage. A nested template's root hangs here too,
    // so an outer path can reach into it.
    std::vector<InstNode*> children;
};

// A component created in the first pass and waiting for its fields. The spec and scope are
// borrowed: the spec lives in a template that must outlive the second pass, the scope in the
// builder's nodes.
struct PendingFields {
    Component* component;
    const TemplateComponent* spec;
    // Where the component's object paths start: the root of the template that declares it, not the
    // object that carries it.
    const InstNode* scope;
    std::string templatePath;
    std::string objectPath;
};

// A static null, so that Raw can return a reference for an absent field that outlives the reader.
const json& NullJson() {
    static const json null;
    return null;
}

// The view of one component's JSON that LoadFields reads. An absent field gives the default
// silently; a value of the wrong kind is logged and then gives the default too, so one bad field
// does not stop the rest from loading.
class Fields final : public TemplateFields {
public:
    explicit Fields(const PendingFields& p) : m_p(p) {}

    // True for a field written as null as well, since the key exists.
    bool Has(const std::string& name) const override { return m_p.spec->fields.contains(name); }

    bool GetBool(const std::string& name, bool def) const override {
        const json* v = Find(name);
        if (!v) return def;
        if (v->is_boolean()) return v->get<bool>();
        return Wrong(name, "true or false", def);
    }
    // Accepts whole numbers however they are written: 4 and 4.0 both give 4, while 4.5 is reported
    // and gives the default.
    int GetInt(const std::string& name, int def) const override {
        const json* v = Find(name);
        if (!v) return def;
        // A number beyond int is as wrong as a fraction: converting it would wrap or be undefined.
        constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // Unsigned must be tested first, because is_number_integer is true for unsigned values
        // too: 18446744073709551615 read as int64_t would become -1 and pass the range check.
        if (v->is_number_unsigned()) {
            if (v->get<uint64_t>() <= static_cast<uint64_t>(hi)) return static_cast<int>(v->get<uint64_t>());
        } else if (v->is_number_integer()) {
            const int64_t i = v->get<int64_t>();
            if (i >= lo && i <= hi) return static_cast<int>(i);
        } else if (v->is_number_float()) {
            // The finite test and the range test both come before the cast, as casting an
            // out-of-range double to int is undefined.
            const double d = v->get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) return static_cast<int>(d);
        }
        return Wrong(name, "a whole number within int range", def);
    }
    float GetFloat(const std::string& name, float def) const override {
        const json* v = Find(name);
        if (!v) return def;
        float f;
        if (Number(*v, f)) return f;
        return Wrong(name, "a number", def);
    }
    std::string GetString(const std::string& name, const std::string& def) const override {
        const json* v = Find(name);
        if (!v) return def;
        if (v->is_string()) return v->get<std::string>();
        return Wrong(name, "a text", def);
    }
    Vec2 GetVec2(const std::string& name, const Vec2& def) const override {
        const json* v = Find(name);
        if (!v) return def;
        float a[2];
        if (Numbers(*v, a, 2)) return Vec2(a[0], a[1]);
        return Wrong(name, "[x, y]", def);
    }
    Vec3 GetVec3(const std::string& name, const Vec3& def) const override {
        const json* v = Find(name);
        if (!v) return def;
        Vec3 out;
        if (ToVec3(*v, out)) return out;
        return Wrong(name, "[x, y, z]", def);
    }
    Vec4 GetVec4(const std::string& name, const Vec4& def) const override {
        const json* v = Find(name);
        if (!v) return def;
        float a[4];
        if (Numbers(*v, a, 4)) return Vec4(a[0], a[1], a[2], a[3]);
        return Wrong(name, "[x, y, z, w]", def);
    }
    // Takes three or four numbers, used as they are without scaling or clamping, or a hex text.
    // With three numbers the alpha keeps its initial 1, so [1, 0.5, 0] is opaque.
    Color GetColor(const std::string& name, const Color& def) const override {
        const json* v = Find(name);
        if (!v) return def;
        float a[4] = {0, 0, 0, 1};
        if (v->is_array() && (v->size() == 3 || v->size() == 4) && Numbers(*v, a, v->size()))
            return Color(a[0], a[1], a[2], a[3]);
        if (v->is_string()) {
            Color c;
            if (ParseHex(v->get<std::string>(), c)) return c;
        }
        return Wrong(name, "[r, g, b(, a)] or \"#rrggbb(aa)\"", def);
    }
    // One bad element discards the whole list, so the caller gets either every number or an empty
    // list, not a list with shifted positions.
    std::vector<float> GetFloatList(const std::string& name) const override {
        const json* v = Find(name);
        if (!v) return {};
        std::vector<float> out;
        if (v->is_array()) {
            for (const json& e : *v) {
                float f;
                if (!Number(e, f)) return Wrong(name, "an array of numbers", std::vector<float>{});
                out.push_back(f);
            }
            return out;
        }
        return Wrong(name, "an array of numbers", std::vector<float>{});
    }
    std::vector<Vec3> GetVec3List(const std::string& name) const override {
        const json* v = Find(name);
        if (!v) return {};
        std::vector<Vec3> out;
        if (v->is_array()) {
            for (const json& e : *v) {
                Vec3 p;
                if (!ToVec3(e, p)) return Wrong(name, "an array of [x, y, z]", std::vector<Vec3>{});
                out.push_back(p);
            }
            return out;
        }
        return Wrong(name, "an array of [x, y, z]", std::vector<Vec3>{});
    }
    std::vector<std::string> GetStringList(const std::string& name) const override {
        const json* v = Find(name);
        if (!v) return {};
        std::vector<std::string> out;
        if (v->is_array()) {
            for (const json& e : *v) {
                if (!e.is_string()) return Wrong(name, "an array of texts", std::vector<std::string>{});
                out.push_back(e.get<std::string>());
            }
            return out;
        }
        return Wrong(name, "an array of texts", std::vector<std::string>{});
    }

    // Null means "no object" on purpose and is not logged; a path that leads nowhere is.
    GameObject* GetObject(const std::string& name) const override {
        const json* v = Find(name);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_string()) return Wrong(name, "an object path", static_cast<GameObject*>(nullptr));
        return ResolveLogged(name, v->get<std::string>());
    }
    // A path that does not resolve is logged and left out, so the result can be shorter than the
    // array and its indices need not match. An element that is not a text empties the whole
    // result.
    std::vector<GameObject*> GetObjectList(const std::string& name) const override {
        const json* v = Find(name);
        if (!v || v->is_null()) return {};
        if (!v->is_array()) return Wrong(name, "an array of object paths", std::vector<GameObject*>{});
        std::vector<GameObject*> out;
        for (const json& e : *v) {
            if (!e.is_string()) return Wrong(name, "an array of object paths", std::vector<GameObject*>{});
            if (GameObject* go = ResolveLogged(name, e.get<std::string>())) out.push_back(go);
        }
        return out;
    }
    // Loads the template without instantiating it; null in the file means none and is not logged.
    std::shared_ptr<Template> GetTemplate(const std::string& name) const override {
        const json* v = Find(name);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_string()) return Wrong(name, "a template path", std::shared_ptr<Template>());
        const std::string path = v->get<std::string>();
        auto tpl = Resources::LoadTemplate(path);
        if (!tpl) Problem(name, "template \"" + path + "\" not found");
        return tpl;
    }
    // The reference points into the template's own JSON, or to the shared null when the field is
    // absent. Nothing is checked or logged here.
    const json& Raw(const std::string& name) const override {
        const json* v = Find(name);
        return v ? *v : NullJson();
    }
    const std::string& TemplatePath() const override { return m_p.templatePath; }
    std::string ObjectPath() const override { return m_p.objectPath; }

private:
    // Returns a pointer into the template's JSON, or nullptr when the key is absent, which is how
    // the getters tell "absent" from "wrong".
    const json* Find(const std::string& name) const {
        auto it = m_p.spec->fields.find(name);
        return it == m_p.spec->fields.end() ? nullptr : &*it;
    }

    void Problem(const std::string& field, const std::string& what) const {
        Log::Error("ASSETS: [" + m_p.templatePath + "] object \"" + m_p.objectPath + "\" " + m_p.spec->type +
                   " field \"" + field + "\": " + what);
    }
    // Call this just for a field that exists: the message dumps the found value through Find
    // without a null check.
    template <class T>
    T Wrong(const std::string& field, const char* expected, T def) const {
        Problem(field, std::string("expected ") + expected + ", found " + Find(field)->dump());
        return def;
    }

    static bool Number(const json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if (!std::isfinite(d)) return false;
        out = static_cast<float>(d);
        return true;
    }
    // Demands exactly n elements. On failure `out` may be partly written, so callers use it just
    // when this returns true.
    static bool Numbers(const json& v, float* out, size_t n) {
        if (!v.is_array() || v.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (!Number(v[i], out[i])) return false;
        return true;
    }
    static bool ToVec3(const json& v, Vec3& out) {
        float a[3];
        if (!Numbers(v, a, 3)) return false;
        out = Vec3(a[0], a[1], a[2]);
        return true;
    }
    // Reads "#rrggbb" or "#rrggbbaa" in either case; alpha stays 1 when left out. "#ff8000" gives
    // 255, 128 and 0, that is 1, about 0.502 and 0.
    static bool ParseHex(const std::string& s, Color& out) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Pair i sits at characters 2i+1 and 2i+2, after the '#'. Seven characters give three
        // pairs and nine give four, which fits c exactly.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int v = 0;
            for (int k = 1; k <= 2; ++k) {
                const char ch = s[i * 2 + k];
                int d;
                if (ch >= '0' && ch <= '9')
                    d = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    d = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    d = ch - 'A' + 10;
                else
                    return false;
                v = v * 16 + d;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Walks down from the scope root one name at a time. For "Body/Gun" it takes "Body" (0 to 4),
    // then "Gun" (5 to 8), and stops when start becomes 9. An empty path or "." means the scope
    // root itself. There is no step upwards: ".." is looked up as a child's name.
    GameObject* ResolveLogged(const std::string& field, const std::string& path) const {
        const InstNode* node = m_p.scope;
        size_t start = 0;
        std::string rest = path;
        while (rest.rfind("./", 0) == 0)
            rest = rest.substr(2);
        if (!rest.empty() && rest != ".") {
            // The comparison includes equality so that a trailing slash yields one more, empty
            // part; "Body/" then fails unless a child has an empty name.
            while (node && start <= rest.size()) {
                size_t end = rest.find('/', start);
                if (end == std::string::npos) end = rest.size();
                const std::string part = rest.substr(start, end - start);
                const InstNode* next = nullptr;
                // Among siblings with the same name the first one in template order wins.
                for (const InstNode* child : node->children)
                    if (child->name == part) {
                        next = child;
                        break;
                    }
                node = next;
                start = end + 1;
            }
        }
        // The virtual root of a scene has no object, so "." is reported there. An object that an
        // earlier LoadFields destroyed counts as missing too.
        if (node && node->go && node->go->IsAlive()) return node->go;
        Problem(field, "no object at \"" + path + "\" in this template");
        return nullptr;
    }

    // Refers to an entry of the builder's pending list, which must not grow while fields are being
    // loaded.
    const PendingFields& m_p;
};

// Holds the state of one instantiation. Build must finish for the whole tree before RunLoadFields
// is called, and the builder must live until then, since pending entries point into it.
class Builder {
public:
    /// Builds `node` of `tpl` under `parent`. `overrides` is the instance node of an outer template
    /// when `node` is the root of a nested one. Returns nullptr when the child had to be skipped.
    InstNode* Build(const TemplateNode& node, const Template& tpl, Transform* parent, const InstNode* scope,
                    const std::string& parentPath, const TemplateNode* overrides = nullptr) {
        // An instance node makes no object of its own. It comes back as `overrides` for the nested
        // root, which takes its name, tag, layer, active flag and transform from it where they are
        // set.
        if (node.IsTemplateInstance()) return BuildNested(node, tpl, parent, scope, parentPath);

        // A value of the template's root, unless the instance that includes it overrides it.
        auto pick = [&](auto member) {
            // The test asks whether the override is set, not what it holds, so an instance with
            // active set to false still wins over the root.
            auto value = node.*member;
            if (overrides && overrides->*member) value = overrides->*member;
            return value;
        };
        // The name comes from the instance, then from the node itself; failing both, a template
        // root uses the template's root name and other nodes "GameObject".
        std::string name;
        if (overrides && overrides->name)
            name = *overrides->name;
        else if (node.name)
            name = *node.name;
        else
            name = &node == &tpl.Root() ? tpl.RootName() : "GameObject";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* go = GameObject::Create(name, parent);
        if (auto tag = pick(&TemplateNode::tag)) go->SetTag(*tag);
        // Index and name are two spellings of one setting, so they are overridden together. Picked
        // separately, a root's layerIndex would beat an instance's layerName, because the index is
        // looked at first.
        const bool overrideLayer = overrides && (overrides->layerName || overrides->layerIndex);
        const TemplateNode& layerFrom = overrideLayer ? *overrides : node;
        if (layerFrom.layerIndex) {
            go->SetLayer(*layerFrom.layerIndex);
        } else if (layerFrom.layerName) {
            const int l = Layers::NameToLayer(*layerFrom.layerName);
            if (l < 0)
                Log::Error("ASSETS: [" + tpl.Path() + "] object \"" + path + "\": unknown layer \"" +
                           *layerFrom.layerName + "\" (left on the default layer)");
            else
                go->SetLayer(l);
        }
        if (auto active = pick(&TemplateNode::active)) go->SetActive(*active);
        Transform* t = go->transform();
        if (auto p = pick(&TemplateNode::position)) t->SetLocalPosition(*p);
        if (auto r = pick(&TemplateNode::rotation)) t->SetLocalEulerAngles(*r);
        if (auto s = pick(&TemplateNode::scale)) t->SetLocalScale(*s);

        InstNode* inst = NewNode(go, name);
        // The root of a template (outer or nested) starts the scope its references resolve in.
        const InstNode* ownScope = (&node == &tpl.Root()) ? inst : scope;

        for (const TemplateComponent& spec : node.components) {
            std::unique_ptr<Component> c = ComponentRegistry::Create(spec.type);
            if (!c) {
                if (spec.known)
                    Log::Error("ASSETS: [" + tpl.Path() + "] object \"" + path + "\": component type \"" +
                               spec.type + "\" could not be created");
                continue;  // unknown types were reported when the file was read
            }
            // Disabled before it is attached, so the object does not receive it in an enabled
            // state.
            if (!spec.enabled) c->SetEnabled(false);
            // Ownership moves to the object; the raw pointer is kept for the second pass.
            Component* raw = go->AddComponentInstance(std::move(c));
            m_pending.push_back(PendingFields{raw, &spec, ownScope, tpl.Path(), path});
        }
        // Children follow the object's own components, so fields load parent before child. A
        // skipped child leaves its siblings unaffected.
        for (const TemplateNode& child : node.children)
            if (InstNode* ci = Build(child, tpl, t, ownScope, path)) inst->children.push_back(ci);
        return inst;
    }

    // Nodes point at each other, and a deque keeps its elements in place on push_back; a vector
    // would move them and leave those pointers dangling.
    InstNode* NewNode(GameObject* go, const std::string& name) {
        m_nodes.push_back(InstNode{go, name, {}});
        return &m_nodes.back();
    }

    // Loads fields in creation order. Exceptions stop at the component that threw, so the others
    // still load and the caller still reaches the end of the construction.
    void RunLoadFields() {
        for (const PendingFields& p : m_pending) {
            // The LoadFields of an earlier component may have destroyed this one.
            if (!p.component->IsAlive()) continue;
            Fields fields(p);
            try {
                p.component->LoadFields(fields);
            } catch (const std::exception& ex) {
                Log::Error("ASSETS: [" + p.templatePath + "] object \"" + p.objectPath +
                           "\": LoadFields of " + p.spec->type + " failed: " + ex.what());
            } catch (...) {
                Log::Error("ASSETS: [" + p.templatePath + "] object \"" + p.objectPath +
                           "\": LoadFields of " + p.spec->type + " failed");
            }
        }
    }

    // Whoever starts a build pushes the top template's path first; without it, a template that
    // directly includes itself would be expanded once before being caught.
    std::vector<std::string> stack;  // template paths being built, outermost first

private:
    // Loads the referenced template and builds its root in place of the node. Each refusal is
    // logged and returns nullptr, and the rest of the outer template is still built.
    InstNode* BuildNested(const TemplateNode& node, const Template& tpl, Transform* parent,
                          const InstNode* scope, const std::string& parentPath) {
        const std::string where = "ASSETS: [" + tpl.Path() + "] object \"" + node.objectPath + "\": ";
        auto nested = Resources::LoadTemplate(node.templateRef);
        if (!nested) {
            Log::Error(where + "template \"" + node.templateRef + "\" not found (child skipped)");
            return nullptr;
        }
        // Just the templates still open count. A including B twice side by side is fine, as B is
        // popped in between; A > B > A is refused.
        for (const std::string& open : stack)
            if (open == nested->Path()) {
                Log::Error(where + "template \"" + node.templateRef + "\" contains itself (child skipped)");
                return nullptr;
            }
        // The stack includes the top template, so a limit of n allows the top one and n - 1 levels
        // below it.
        if (stack.size() >= static_cast<size_t>(Template::kMaxIncludeChain)) {
            std::string chain;
            for (const std::string& open : stack)
                chain += open + " > ";
            Log::Error(where + "template \"" + node.templateRef + "\" would make a chain of more than " +
                       std::to_string(Template::kMaxIncludeChain) + " templates (" + chain +
                       node.templateRef + "; child skipped)");
            return nullptr;
        }
        // Pending entries point at component specs inside this template, so it must stay loaded
        // until RunLoadFields is done, after the local pointer is gone.
        m_keep.push_back(nested);
        stack.push_back(nested->Path());
        // The node goes along as the overrides. The outer scope passed here is replaced at the
        // nested root, so components inside cannot refer to objects outside.
        InstNode* inst = Build(nested->Root(), *nested, parent, scope, parentPath, &node);
        stack.pop_back();
        return inst;
    }

    std::deque<InstNode> m_nodes;
    std::vector<PendingFields> m_pending;
    std::vector<std::shared_ptr<Template>> m_keep;
};

/// Roots made while another construction was open; their hooks run when it closes.
struct DeferredRoots {
    std::vector<Ref<GameObject>> roots;
};
std::vector<Ref<GameObject>>& Deferred() {
    return Engine::Get().RunState<DeferredRoots>().roots;
}

// Closes the construction the caller opened. A nested call parks its roots for later; the
// outermost one finishes its own roots first, then the parked ones in the order they were added.
void FinishConstruction(Scene& scene, const std::vector<GameObject*>& roots, bool nested) {
    if (nested) {
        for (GameObject* r : roots)
            Deferred().push_back(Ref<GameObject>(r));
        scene.EndConstruction(nullptr);
        return;
    }
    // One construction is open: the first EndConstruction closes it; the rest reopen briefly so
    // that each root gets its hooks in order.
    bool first = true;
    // With roots a, b and c the calls are End(a), Begin, End(b), Begin, End(c), so each Begin has
    // its End.
    for (GameObject* r : roots) {
        if (!first) scene.BeginConstruction();
        scene.EndConstruction(r);
        first = false;
    }
    // With no roots the loop closed nothing, and the caller's BeginConstruction still needs its
    // End.
    if (first) scene.EndConstruction(nullptr);
    std::vector<Ref<GameObject>> later;
    // Taken out by swap because hooks run below may instantiate more; anything they park goes to
    // the shared list, not the one being walked.
    later.swap(Deferred());
    for (auto& ref : later) {
        if (GameObject* r = ref.Get()) {
            scene.BeginConstruction();
            scene.EndConstruction(r);
        }
    }
}

GameObject* InstantiateImpl(const Template& tpl, Transform* parent, const std::optional<Vec3>& position,
                            const std::optional<Quat>& rotation) {
    Scene& scene = Scene::Current();
    // Must be read before BeginConstruction, which opens a construction of its own.
    const bool nested = scene.Constructing();
    scene.BeginConstruction();
    Builder b;
    b.stack.push_back(tpl.Path());
    InstNode* root = b.Build(tpl.Root(), tpl, parent, nullptr, "");
    GameObject* go = root->go;
    // Applied after the build, so it replaces the template's own root placement, and before the
    // fields load, so LoadFields sees the final one.
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
    b.RunLoadFields();
    FinishConstruction(scene, {go}, nested);
    // LoadFields or a hook may have destroyed the new root; the caller then gets nullptr.
    return go->IsAlive() ? go : nullptr;
}

}  // namespace

GameObject* Instantiate(const Template& tpl, Transform* parent) {
    return InstantiateImpl(tpl, parent, std::nullopt, std::nullopt);
}

GameObject* Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation, Transform* parent) {
    return InstantiateImpl(tpl, parent, position, rotation);
}

// A null template gives nullptr without a message.
GameObject* Instantiate(const std::shared_ptr<Template>& tpl, Transform* parent) {
    return tpl ? Instantiate(*tpl, parent) : nullptr;
}

GameObject* Instantiate(const std::shared_ptr<Template>& tpl, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return tpl ? Instantiate(*tpl, position, rotation, parent) : nullptr;
}

// Builds a scene: the template's top object is not created, and its children become roots without
// a parent. Of the top object just the name and children are used.
std::vector<GameObject*> InstantiateRoots(const Template& tpl) {
    if (!tpl.Root().components.empty())
        Log::Warning("ASSETS: [" + tpl.Path() +
                     "] the components of the top object are ignored: put them on a child");
    Scene& scene = Scene::Current();
    const bool nested = scene.Constructing();
    scene.BeginConstruction();
    Builder b;
    b.stack.push_back(tpl.Path());
    InstNode* top = b.NewNode(nullptr, tpl.RootName());
    std::vector<GameObject*> roots;
    for (const TemplateNode& child : tpl.Root().children) {
        if (InstNode* ci = b.Build(child, tpl, nullptr, top, "")) {
            // Linked before the fields load, as paths are searched through these children.
            top->children.push_back(ci);
            roots.push_back(ci->go);
        }
    }
    b.RunLoadFields();
    FinishConstruction(scene, roots, nested);
    std::vector<GameObject*> alive;
    // Roots destroyed during field loading or by hooks are left out, so the result may be shorter
    // than the list of children.
    for (GameObject* r : roots)
        if (r->IsAlive()) alive.push_back(r);
    return alive;
}

}  // namespace engine
