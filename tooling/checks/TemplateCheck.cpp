/*
 * Checks play templates by inspecting live objects and gathers each departure as a TemplateProblem
 * instead of stopping at the first. The calls that take a path go through WithInstance, which
 * loads and instantiates the template, passes the new root to the matching object check and
 * destroys it once the results are held. Each object check makes its own Checker, so no problems
 * carry over between templates. What the knife or the player can touch is decided by asking the
 * physics layer table about the object's layer.
 */
#include "tooling/checks/TemplateCheck.h"

#include <functional>
#include <set>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "play/level/AnimCurveProxy.h"

namespace {
using engine::GameObject;
using engine::Transform;

// A level must hold at least one object for each tag in this set, so adding a tag here makes every
// level without such a fruit report a problem. The environment, in turn, may carry none of them.
const std::set<std::string> kObstacleTags = {"Watermelon", "Pumpkin",  "Banana",
                                             "Orange",     "Waxgourd", "Eggplant"};
// Tags the knife's contacts handle by name; any other tag on a collider it meets is an obstacle.
const std::set<std::string> kNamedTags = {"FinalTarget", "FinalWall", "BrickWall", "Sunkens", "Sliced"};

// Path relative to the checked root, starting with the root's own name.
std::string RelPath(const Transform* t, const Transform* root) {
    // The climb ends at the root's parent, so whatever the root hangs under stays out of the path.
    // With a root Level1, a piece under Holder gives "Level1/Holder/piece", and the root itself
    // gives just "Level1" because the loop ends at once.
    std::string path = t->gameObject()->Name();
    for (const Transform* p = t->Parent(); p && p != root->Parent(); p = p->Parent())
        path = p->gameObject()->Name() + "/" + path;
    return path;
}

// Visits the object before its children and includes the starting object, so tags and components
// on the root are checked as well. The callback should not add or remove children, because it runs
// while the list of children is being iterated.
void Walk(Transform* t, const std::function<void(Transform*)>& f) {
    f(t);
    for (Transform* c : t->Children())
        Walk(c, f);
}

// Meeting either of the two knife layers is enough. A negative index means the layer name is not
// defined, and that half then counts as no contact instead of reaching the table with a bad index.
bool KnifeMeets(int layer) {
    const int prepare = engine::Layers::NameToLayer("Prepare");
    const int body = engine::Layers::NameToLayer("KnifeBody");
    return (prepare >= 0 && engine::PhysicsSettings::LayersCollide(layer, prepare)) ||
           (body >= 0 && engine::PhysicsSettings::LayersCollide(layer, body));
}
// Without a Player layer this is false for each layer: CheckFruit then reports each fruit that has
// a collider, while CheckEnv finds no contact with the player.
bool PlayerMeets(int layer) {
    const int player = engine::Layers::NameToLayer("Player");
    return player >= 0 && engine::PhysicsSettings::LayersCollide(layer, player);
}

// Works on one root and keeps only a plain pointer to it, so the object must outlive the checker.
// The three large checks are independent of each other, and each assumes that the root is of its
// own kind.
class Checker {
public:
    Checker(GameObject* root, std::string tpl) : m_root(root->transform()), m_tpl(std::move(tpl)) {}

    // A null object leaves the object path empty, which stands for the template as a whole.
    void Problem(const Transform* t, const std::string& what) {
        problems.push_back({m_tpl, t ? RelPath(t, m_root) : "", what});
    }

    // A missing object has no transform to name, so its path is put together from the starting
    // object and the path searched. Looking for FinalLine under "Level1/paodao/zhongdian" reports
    // "Level1/paodao/zhongdian/FinalLine". The null result lets callers skip checks that depend on
    // the object.
    Transform* Require(Transform* from, const std::string& path) {
        Transform* t = from->Find(path);
        if (!t) problems.push_back({m_tpl, RelPath(from, m_root) + "/" + path, "is missing"});
        return t;
    }

    // The "_root" sibling of `t` with its pieces.
    void CheckRootSibling(Transform* t) {
        // The pieces are tied to their object by name alone: an object X needs a sibling called
        // "X_root", so renaming one without the other breaks the link. If several siblings share
        // that name, the last one is checked.
        const std::string rootName = t->gameObject()->Name() + "_root";
        Transform* parent = t->Parent();
        Transform* root = nullptr;
        if (parent)
            for (Transform* c : parent->Children())
                if (c->gameObject()->Name() == rootName) root = c;
        // Without a parent there are no siblings to search, so this reports the bare name.
        // Returning here keeps the piece checks from using a null root.
        if (!root) {
            problems.push_back({m_tpl, (parent ? RelPath(parent, m_root) + "/" : "") + rootName,
                                "is missing (the sibling holding the pieces of " + RelPath(t, m_root) + ")"});
            return;
        }
        // Looks at the object's own flag and not at its parents', so a hidden parent does not
        // excuse a sibling that is itself left active.
        if (root->gameObject()->ActiveSelf())
            Problem(root, "should be hidden (inactive) until the burst shows it");
        if (root->ChildCount() == 0) Problem(root, "has no pieces");
        // The pieces are checked even while their holder is hidden, which matters because
        // CheckLevel's test for untagged colliders passes over inactive objects.
        for (Transform* piece : root->Children()) {
            if (!piece->gameObject()->GetComponent<engine::Rigidbody>()) Problem(piece, "has no Rigidbody");
            if (!piece->gameObject()->GetComponent<engine::Collider>()) Problem(piece, "has no collider");
            if (KnifeMeets(piece->gameObject()->Layer()))
                Problem(piece, "is on a layer the knife meets (it would be sliced as fruit)");
        }
    }

    void CheckLevel() {
        // FinalLine is looked for only once its parent has been found, so a missing parent gives
        // one problem and not two.
        if (Transform* dest = Require(m_root, "paodao/zhongdian")) {
            if (!dest->Find("FinalLine")) Require(dest, "FinalLine");
        }
        Require(m_root, "PlayerBirthPos1");
        int finalWalls = 0, finalTargets = 0;
        std::set<std::string> kinds;
        // The tag leads to at most one of the branches, while the two layer tests at the end run
        // for each object whichever branch it took. The counts and the kinds seen are judged only
        // after the whole tree has been visited.
        Walk(m_root, [&](Transform* t) {
            GameObject* go = t->gameObject();
            const std::string& tag = go->Tag();
            auto* collider = go->GetComponent<engine::Collider>();
            if (tag == "FinalWall") {
                ++finalWalls;
                if (!go->GetComponent<engine::MeshRenderer>())
                    Problem(t, "has no MeshRenderer (the burst's centre comes from it)");
                CheckContactCollider(t, collider);
                CheckRootSibling(t);
            } else if (tag == "FinalTarget") {
                ++finalTargets;
                if (go->LayerName() == "Wall") Problem(t, "is on the layer Wall");
                CheckContactCollider(t, collider);
                CheckRootSibling(t);
            } else if (tag == "BrickWall") {
                CheckContactCollider(t, collider);
                CheckBrickWall(t);
            } else if (tag == "Sunkens") {
                CheckSunken(t, collider);
            } else if (kObstacleTags.count(tag)) {
                kinds.insert(tag);
                CheckFruit(t, collider);
            }
            // Applies to tagged objects too: a final wall placed on Wall is reported here if that
            // layer meets the knife.
            if (collider && go->LayerName() == "Wall" && KnifeMeets(go->Layer()))
                Problem(t, "is on the layer Wall, which must not meet the knife");
            // Hidden objects are left out, since pieces waiting in an inactive "_root" holder
            // cannot be touched yet.
            if (collider && !kNamedTags.count(tag) && !kObstacleTags.count(tag) && KnifeMeets(go->Layer()) &&
                go->ActiveInHierarchy())
                Problem(t, "has a collider the knife meets but no obstacle tag (tag \"" + tag + "\")");
        });
        // One of each is enough, and more are accepted. These problems are placed on the root
        // because there is no object to point at.
        if (finalWalls == 0) Problem(m_root, "has no object tagged FinalWall");
        if (finalTargets == 0) Problem(m_root, "has no object tagged FinalTarget");
        for (const std::string& kind : kObstacleTags)
            if (!kinds.count(kind)) Problem(m_root, "has no fruit tagged " + kind);
        // The layer and the collider must be on the same object; a Wall object whose collider sits
        // on a child with another layer does not count.
        bool wall = false;
        Walk(m_root, [&](Transform* t) {
            wall |=
                t->gameObject()->LayerName() == "Wall" && t->gameObject()->GetComponent<engine::Collider>();
        });
        if (!wall) Problem(m_root, "has no collider on the layer Wall (no bank shots)");
    }

    // Takes the collider already fetched by the caller, which may be null. Solid and trigger
    // colliders are both accepted here, unlike for fruit and sunken zones.
    void CheckContactCollider(Transform* t, engine::Collider* c) {
        if (!c) {
            Problem(t, "has no collider");
            return;
        }
        if (!KnifeMeets(t->gameObject()->Layer()))
            Problem(t, "is on the layer " + t->gameObject()->LayerName() + ", which the knife does not meet");
    }

    void CheckBrickWall(Transform* t) {
        GameObject* go = t->gameObject();
        // The tag may sit on the holder or on a single brick, and the name tells which: an object
        // with "zhangai" in its name is taken as the holder, otherwise its parent is. The checks
        // below then cover the holder's direct children only.
        Transform* holder = go->Name().find("zhangai") != std::string::npos ? t : t->Parent();
        if (!holder) return;
        if (holder->ChildCount() == 0) Problem(holder, "has no pieces (brick wall holder)");
        for (Transform* piece : holder->Children()) {
            GameObject* p = piece->gameObject();
            if (!p->GetComponent<engine::Rigidbody>()) Problem(piece, "has no Rigidbody");
            if (!p->GetComponent<engine::PieceHolder>()) Problem(piece, "has no PieceHolder");
            // A brick with its own BrickWall tag may meet the knife, because contacts treat that
            // tag by name. Any other tag is a problem only if the brick has a collider on a layer
            // that the knife meets.
            if (p->Tag() != "BrickWall" && KnifeMeets(p->Layer()) && p->GetComponent<engine::Collider>())
                Problem(piece, "is a brick the knife would slice as fruit");
        }
    }

    void CheckSunken(Transform* t, engine::Collider* c) {
        const bool onWall = t->gameObject()->LayerName() == "Wall";
        if (!c) {
            Problem(t, "has no collider");
            return;
        }
        // Comes after the null test, so even an aiming-line stop needs a collider, but it is
        // spared the trigger, layer and height tests.
        if (onWall) return;  // an aiming-line stop: a plain wall-layer collider
        if (!c->IsTrigger()) Problem(t, "has a collider that is not a trigger");
        if (!KnifeMeets(t->gameObject()->Layer()))
            Problem(t, "is on the layer " + t->gameObject()->LayerName() + ", which the knife does not meet");
        // The trigger has to span from the knife's flight down past the sinking depth, and each
        // end is tested separately. Bounds from 1 to -2.5 pass; from -1 to -3 only the upper end
        // is reported; a bottom at exactly SINK_FLOOR is still too high.
        const engine::Bounds b = c->Bounds();
        if (b.Min().y >= TemplateCheck::SINK_FLOOR)
            Problem(t,
                    "has a trigger that does not reach below y " + std::to_string(TemplateCheck::SINK_FLOOR));
        if (b.Max().y < 0.3f) Problem(t, "has a trigger that does not reach up to the knife's flight");
    }

    // Apart from a missing collider, which ends the check, the tests do not exclude each other, so
    // one fruit can give up to four problems.
    void CheckFruit(Transform* t, engine::Collider* c) {
        if (!c) {
            Problem(t, "has no collider");
            return;
        }
        if (!c->IsTrigger()) Problem(t, "has a collider that is not a trigger");
        const int layer = t->gameObject()->Layer();
        if (!KnifeMeets(layer)) Problem(t, "is on a layer the knife does not meet");
        if (!PlayerMeets(layer)) Problem(t, "is on a layer the running player does not meet");
        const engine::Bounds b = c->Bounds();
        // Only the top is compared: a trigger ending at 0.8 is reported and one reaching exactly
        // FLIGHT_TOP passes.
        if (b.Max().y < TemplateCheck::FLIGHT_TOP)
            Problem(t, "has a trigger below the knife's flight height");
    }

    void CheckPlayer() {
        Require(m_root, "qidian/CreateKnifePos");
        // The band's points are read from Line1 alone; Line2 only has to exist.
        if (Transform* line = Require(m_root, "qidian/Cylinder1/Line1")) {
            auto* lr = line->gameObject()->GetComponent<engine::LineRenderer>();
            if (!lr)
                Problem(line, "has no LineRenderer (the band)");
            else if (lr->PositionCount() != 4)
                Problem(line, "has a band of " + std::to_string(lr->PositionCount()) + " points, not 4");
        }
        Require(m_root, "qidian/Cylinder2/Line2");
        Require(m_root, "CameraPoint");
        GameObject* go = m_root->gameObject();
        // The curve must be on the root itself, and a component without keys is reported apart
        // from a missing one, since both leave nothing to evaluate.
        auto* curve = go->GetComponent<AnimCurveProxy>();
        if (!curve)
            Problem(m_root, "has no AnimCurveProxy");
        else if (curve->AnimCurve.Empty())
            Problem(m_root, "has an AnimCurveProxy without keys");
        auto* c = go->GetComponent<engine::Collider>();
        if (!c || !c->IsTrigger()) Problem(m_root, "has no trigger collider on the root");
        auto* body = go->GetComponent<engine::Rigidbody>();
        if (!body)
            Problem(m_root, "has no Rigidbody on the root (its trigger reports contacts only with one)");
        else if (!body->IsKinematic())
            Problem(m_root, "has a Rigidbody that is not kinematic (the run moves it)");
        if (go->Tag() != "Player") Problem(m_root, "is not tagged Player");
        // An undefined Fruit layer skips this test. Only the root's layer is looked at, as the
        // root carries the trigger that must meet the fruit.
        const int fruit = engine::Layers::NameToLayer("Fruit");
        if (fruit >= 0 && !engine::PhysicsSettings::LayersCollide(go->Layer(), fruit))
            Problem(m_root, "is on a layer that does not meet Fruit");
        if (KnifeMeets(go->Layer())) Problem(m_root, "is on a layer the knife meets");
    }

    // Colliders are allowed as long as their layer meets neither the knife nor the player. Unlike
    // in a level, hidden objects are held to this too.
    void CheckEnv() {
        bool light = false;
        Walk(m_root, [&](Transform* t) {
            GameObject* go = t->gameObject();
            light |= go->GetComponent<engine::DirectionalLight>() != nullptr;
            if (go->GetComponent<engine::Collider>() && (KnifeMeets(go->Layer()) || PlayerMeets(go->Layer())))
                Problem(t, "has a collider the knife or the player would touch");
            // A play tag is a problem even on an object without a collider.
            if (kNamedTags.count(go->Tag()) || kObstacleTags.count(go->Tag()))
                Problem(t, "carries the play tag " + go->Tag());
        });
        if (!light) Problem(m_root, "has no DirectionalLight");
    }

    // Kept in the order found; the object checks return it after their single call.
    std::vector<TemplateProblem> problems;

private:
    Transform* m_root;
    std::string m_tpl;
};

// Failing to load or instantiate comes back as a single problem with no object path, so callers
// need no separate error channel. The problems hold strings and no pointers to objects, which is
// why they stay valid after the instance is destroyed.
template <class F>
std::vector<TemplateProblem> WithInstance(const std::string& path, F check) {
    auto tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) return {{path, "", "does not load"}};
    GameObject* go = engine::Instantiate(*tpl);
    if (!go) return {{path, "", "does not instantiate"}};
    std::vector<TemplateProblem> out = check(go, path);
    engine::Destroy(go);
    return out;
}
}  // namespace

// An empty object path drops its separator as well, giving for example "Prefab/Env: does not
// load".
std::string TemplateProblem::Text() const {
    return templatePath + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what;
}

// Lists levels only; CheckShipped adds the player and the environment through the default paths of
// their checks.
std::vector<std::string> TemplateCheck::ShippedLevels() {
    return {"Prefab/Level1", "Prefab/Level2", "Prefab/Level3"};
}

// The caller keeps ownership of the object, which is neither changed nor destroyed here.
std::vector<TemplateProblem> TemplateCheck::CheckLevelObject(GameObject* level,
                                                             const std::string& templatePath) {
    Checker c(level, templatePath);
    c.CheckLevel();
    return c.problems;
}

std::vector<TemplateProblem> TemplateCheck::CheckPlayerObject(GameObject* player,
                                                              const std::string& templatePath) {
    Checker c(player, templatePath);
    c.CheckPlayer();
    return c.problems;
}

std::vector<TemplateProblem> TemplateCheck::CheckEnvObject(GameObject* env, const std::string& templatePath) {
    Checker c(env, templatePath);
    c.CheckEnv();
    return c.problems;
}

std::vector<TemplateProblem> TemplateCheck::CheckLevel(const std::string& templatePath) {
    return WithInstance(templatePath, CheckLevelObject);
}

std::vector<TemplateProblem> TemplateCheck::CheckPlayer(const std::string& templatePath) {
    return WithInstance(templatePath, CheckPlayerObject);
}

std::vector<TemplateProblem> TemplateCheck::CheckEnv(const std::string& templatePath) {
    return WithInstance(templatePath, CheckEnvObject);
}

std::vector<TemplateProblem> TemplateCheck::CheckShipped() {
    std::vector<TemplateProblem> all;
    // Each level's instance is handed to Destroy before the next level is loaded, so checks do not
    // need two levels at once.
    for (const std::string& level : ShippedLevels()) {
        auto p = CheckLevel(level);
        all.insert(all.end(), p.begin(), p.end());
    }
    // Both checks run before the loop starts, the player first, so the result lists levels, player
    // and environment in that order.
    for (auto p : {CheckPlayer(), CheckEnv()})
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
