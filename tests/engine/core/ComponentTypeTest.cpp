// Lookups by type read a table instead of casting: they must give what dynamic_cast gives, for
// base classes, for interfaces beside Component, for components made by a registry (known only
// as Component*), and for an answer "no" learnt on one type that must not stick to another.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Clickable {
    virtual ~Clickable() = default;
    virtual int Clicks() const { return 0; }
};
struct Shape : Component {};
struct Round : Shape {};
struct Boxy : Shape, Clickable {
    int Clicks() const override { return 3; }
};
struct Loner : Component {};

class ComponentTypeTest : public EngineTest {};

TEST_F(ComponentTypeTest, LookupsFindWhatDynamicCastFinds) {
    GameObject* a = GameObject::Create("a");
    Round* round = a->AddComponent<Round>();
    // Made elsewhere and handed over as a plain component, as the template registry does.
    auto* boxy = static_cast<Boxy*>(a->AddComponentInstance(std::make_unique<Boxy>()));
    GameObject* b = GameObject::Create("b");
    Loner* loner = b->AddComponent<Loner>();

    EXPECT_EQ(a->GetComponent<Shape>(), round);
    EXPECT_EQ(a->GetComponent<Boxy>(), boxy);
    EXPECT_EQ(a->GetComponents<Shape>(), (std::vector<Shape*>{round, boxy}));
    ASSERT_NE(a->GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(a->GetComponent<Clickable>(), static_cast<Clickable*>(boxy));
    EXPECT_EQ(a->GetComponent<Clickable>()->Clicks(), 3);
    EXPECT_EQ(a->GetComponent<Loner>(), nullptr);
    EXPECT_EQ(b->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(b->GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(b->GetComponent<Loner>(), loner);

    // Every pair, asked twice (the second answer comes from the table), against dynamic_cast.
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : std::vector<Component*>{a->transform(), round, boxy, loner}) {
            SCOPED_TRACE(std::to_string(pass) + " " + typeid(*c).name());
            EXPECT_EQ(c->As<Shape>(), dynamic_cast<Shape*>(c));
            EXPECT_EQ(c->As<Round>(), dynamic_cast<Round*>(c));
            EXPECT_EQ(c->As<Boxy>(), dynamic_cast<Boxy*>(c));
            EXPECT_EQ(c->As<Clickable>(), dynamic_cast<Clickable*>(c));
            EXPECT_EQ(c->As<Loner>(), dynamic_cast<Loner*>(c));
            EXPECT_EQ(c->As<Transform>(), dynamic_cast<Transform*>(c));
        }
    }

    // A second object of a type already answered for.
    GameObject* c = GameObject::Create("c");
    Boxy* second = c->AddComponent<Boxy>();
    EXPECT_EQ(c->GetComponent<Clickable>(), static_cast<Clickable*>(second));
    EXPECT_EQ(c->GetComponent<Round>(), nullptr);
}

}  // namespace
