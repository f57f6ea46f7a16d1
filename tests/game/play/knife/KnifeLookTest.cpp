// The knife's look, one per shop item: each look is only drawn parts under the knife's body, so
// every look has the same colliders and flies the same throw step for step; the item in use is
// read as a knife is made, so a new choice shows on the next knife, never on one in flight.
#include <cstdio>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "KnifeWorld.h"
#include "data/LocalSave.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/knife/KnifeLook.h"
#include "progress/ShopMgr.h"
#include "support/ExpectLog.h"
#include "support/Hsv.h"

using engine::Vec3;

namespace {

/// The item ids of the shipped shop table (first column, after its two heading lines).
std::vector<int> ShopItemIds() {
    std::ifstream f(std::string(SLINGSLICE_ASSETS_DIR) + "/refdata/shop.txt");
    std::vector<int> ids;
    std::string line;
    for (int n = 0; std::getline(f, line); ++n)
        if (n >= 2 && !line.empty() && line[0] != '\r')
            ids.push_back(std::stoi(line.substr(0, line.find('\t'))));
    return ids;
}

std::string Exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}
std::string Exact(const Vec3& v) {
    return Exact(v.x) + " " + Exact(v.y) + " " + Exact(v.z);
}

std::string PathOf(engine::Transform* t, engine::Transform* root) {
    std::string p = t->gameObject()->Name();
    for (engine::Transform* up = t->Parent(); up && t != root; t = up, up = up->Parent())
        if (up != root) p = up->gameObject()->Name() + "/" + p;
    return p;
}

class KnifeLookTest : public KnifeWorld {
public:
    KnifeLookTest() { startLevel = 0; }

    /// A fresh world whose first knife is made with item `itemId` in use, on level 1.
    void StartWithItem(int itemId) {
        TearDown();
        sent.clear();
        SetUp();
        LocalSave::SetInt(ShopMgr::USE_ITEM_ID, itemId);
        LevelMgr::Instance().SetLevel(1);
        StartGame();
    }

    engine::GameObject* KnifeGO() const { return Knife() ? Knife()->ItemGO() : nullptr; }

    /// Every collider and body of the knife: path, kind, trigger, layer and world box, exactly.
    std::string Colliders() const {
        std::string out;
        engine::Transform* root = KnifeGO()->transform();
        for (engine::Collider* c : KnifeGO()->GetComponentsInChildren<engine::Collider>(true)) {
            const engine::Bounds b = c->Bounds();
            out += PathOf(c->transform(), root) + " " + typeid(*c).name() +
                   (c->IsTrigger() ? " trigger" : "") + " layer " + std::to_string(c->gameObject()->Layer()) +
                   " box " + Exact(b.center) + " / " + Exact(b.size) + "\n";
        }
        for (engine::Rigidbody* r : KnifeGO()->GetComponentsInChildren<engine::Rigidbody>(true))
            out += PathOf(r->transform(), root) + " body\n";
        return out;
    }

    /// The parts of the look that are not a drawn mesh (there must be none).
    std::vector<std::string> NonVisualParts() const {
        std::vector<std::string> out;
        engine::Transform* body = KnifeGO()->transform()->Find("knife");
        for (engine::Transform* look : body->Children()) {
            std::vector<engine::Transform*> all{look};
            for (size_t i = 0; i < all.size(); ++i)
                for (engine::Transform* c : all[i]->Children())
                    all.push_back(c);
            for (engine::Transform* t : all)
                for (const auto& comp : t->gameObject()->Components()) {
                    const engine::Component& part = *comp;
                    if (!dynamic_cast<const engine::MeshRenderer*>(&part) &&
                        !dynamic_cast<const engine::Transform*>(&part))
                        out.push_back(PathOf(t, body) + ": " + typeid(part).name());
                }
        }
        return out;
    }

    /// Throws `pull` and writes down every physics step until the knife stops: position,
    /// angles, speed, vertical speed; then the level's gold.
    std::string FlyAndRecord(const Vec3& pull) {
        std::string steps;
        driver->onStep = [this, &steps] {
            if (!Knife() || !Knife()->isFlyState) return;
            engine::Transform* t = KnifeGO()->transform();
            steps += Exact(t->Position()) + " | " + Exact(t->LocalEulerAngles()) + " | " +
                     Exact(Knife()->speed) + " " + Exact(Knife()->y_Speed) + "\n";
        };
        Throw(pull);
        EXPECT_TRUE(RunUntilStopped());
        driver->onStep = nullptr;
        return steps + "gold " + std::to_string(Level()->Gold()) + "\n";
    }
};

TEST_F(KnifeLookTest, EveryLookHasTheSameCollidersAndFliesTheSameThrow) {
    const std::vector<int> items = ShopItemIds();
    ASSERT_EQ(items.size(), 8u) << "every shop item has its knife";
    ASSERT_EQ(items.front(), 0);
    std::string colliders0, flight0;
    for (const int item : items) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        StartWithItem(item);
        ASSERT_NE(KnifeGO(), nullptr);
        EXPECT_EQ(KnifeLook::Shown(KnifeGO()), item);
        engine::Transform* look = KnifeGO()->transform()->Find("knife/Item" + std::to_string(item));
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(KnifeGO()->transform()->Find("knife")->ChildCount(), 1);
        EXPECT_GE(look->gameObject()->GetComponentsInChildren<engine::MeshRenderer>().size(), 4u);
        EXPECT_EQ(NonVisualParts(), std::vector<std::string>{});

        const std::string colliders = Colliders();
        // A throw that glances off the side wall, so that the path's reflections count too.
        const std::string flight = FlyAndRecord(PullAt(3.5f, 12));
        EXPECT_GT(std::count(flight.begin(), flight.end(), '\n'), 60) << "the throw hardly flew";
        if (item == 0) {
            colliders0 = colliders;
            flight0 = flight;
            continue;
        }
        EXPECT_EQ(colliders, colliders0);
        EXPECT_EQ(flight, flight0);
    }
}

TEST_F(KnifeLookTest, ANewChoiceShowsOnTheNextKnifeAndNotInFlight) {
    StartWithItem(0);
    engine::GameObject* first = KnifeGO();
    ASSERT_NE(first, nullptr);
    Throw(PullAt(4, 0));
    ASSERT_TRUE(eng->RunUntil([this] { return Knife()->isFlyState; }, 10));
    eng->RunFrames(5);
    ASSERT_TRUE(Knife()->isFlyState);
    ShopMgr::Instance().SetUseItemId(5);
    eng->RunFrames(5);
    EXPECT_EQ(KnifeLook::Shown(first), 0) << "in flight";
    ASSERT_TRUE(RunUntilReady());
    EXPECT_EQ(KnifeGO(), first) << "the same knife, reset for the next throw";
    EXPECT_EQ(KnifeLook::Shown(first), 0);

    // The next knife: the one a new level (or a replay) makes.
    Send::SendMsg(SendType::DestroyKnife);
    Send::SendMsg(SendType::CreateKnife);
    ASSERT_NE(KnifeGO(), nullptr);
    EXPECT_EQ(KnifeLook::Shown(KnifeGO()), 5);
    ASSERT_NE(KnifeGO()->transform()->Find("knife/Item5"), nullptr);
    EXPECT_EQ(KnifeGO()->transform()->Find("knife/Item0"), nullptr);
}

// Behind the main window the knife rests in the slingshot with no play going on: a choice made in
// the shop shows on it at once, as a preview. In play it waits for the next knife.
TEST_F(KnifeLookTest, BehindTheMainWindowTheKnifeAtRestShowsTheChoiceAtOnce) {
    StartWithItem(0);
    engine::GameObject* knife = KnifeGO();
    const std::string colliders = Colliders();
    GameStateMgr::Instance().curState = GameState::Main;
    ShopMgr::Instance().SetUseItemId(3);
    EXPECT_EQ(KnifeGO(), knife) << "the same knife, another look";
    EXPECT_EQ(KnifeLook::Shown(knife), 3);
    eng->RunFrame();  // the old look's memory goes at the frame's end
    EXPECT_EQ(knife->transform()->Find("knife")->ChildCount(), 1);
    EXPECT_NE(knife->transform()->Find("knife/Item3"), nullptr);
    EXPECT_EQ(Colliders(), colliders);

    GameStateMgr::Instance().curState = GameState::Battle;
    ShopMgr::Instance().SetUseItemId(4);
    eng->RunFrame();
    EXPECT_EQ(KnifeLook::Shown(knife), 3) << "in play";
}

// The shop icon and the knife agree: points of the blade and of the handle (in the look's own
// units, which are the icon's: icon (x, y) is knife (x - 0.5, 0.62 - y)) have the colour of the
// look's part there, in the icon as drawn (turned 45 degrees, the star 15).
TEST_F(KnifeLookTest, EachLookHasItsShopIconsColoursWhereTheIconHasThem) {
    const struct {
        int item;
        const char* part;
        float x, z;
    } points[] = {
        {0, "Blade", -0.04f, 0.22f},  {0, "Handle", 0.02f, -0.12f}, {1, "Blade", 0.03f, 0.22f},
        {1, "Handle", 0.03f, -0.14f}, {2, "Blade", -0.05f, 0.22f},  {2, "Handle", 0.02f, -0.12f},
        {3, "Blade", -0.04f, 0.22f},  {3, "Handle", 0.02f, -0.12f}, {4, "Blade", -0.03f, 0.22f},
        {4, "Handle", 0.02f, -0.12f}, {5, "Blade", 0.05f, 0.22f},   {5, "Handle", 0.02f, -0.12f},
        {6, "Star", -0.03f, 0.35f},   {6, "Ring", 0.0f, 0.205f},    {7, "Blade", -0.04f, 0.3f},
        {7, "Handle", 0.02f, -0.12f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "item " << p.item << " " << p.part);
        auto look =
            engine::Resources::LoadTemplate(std::string(KnifeLook::LOOK_PATH) + std::to_string(p.item));
        ASSERT_NE(look, nullptr);
        engine::GameObject* go = engine::Instantiate(*look);
        engine::Transform* part = go->transform()->Find(p.part);
        ASSERT_NE(part, nullptr);
        const engine::Color c = part->gameObject()->GetComponent<engine::MeshRenderer>()->GetColor();
        engine::Destroy(go);
        auto icon = engine::Resources::LoadTexture("Atlas/Shop/Item" + std::to_string(p.item));
        ASSERT_NE(icon, nullptr);
        // The icon point, then turned clockwise on screen about the icon's middle.
        const float ix = p.x + 0.5f, iy = 0.62f - p.z;
        const float a = glm::radians(p.item == 6 ? 15.0f : 45.0f);
        const float dx = ix - 0.5f, dy = iy - 0.5f;
        const int px = static_cast<int>((0.5f + dx * std::cos(a) - dy * std::sin(a)) * icon->Width());
        const int py = static_cast<int>((0.5f + dx * std::sin(a) + dy * std::cos(a)) * icon->Height());
        const uint8_t* rgba = &icon->Pixels()[(static_cast<size_t>(py) * icon->Width() + px) * 4];
        ASSERT_EQ(rgba[3], 255) << "the point is inside the icon's picture";
        const Hsv drawn = ToHsv(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f);
        const Hsv made = ToHsv(c.r, c.g, c.b);
        if (made.s > 0.08f && drawn.s > 0.08f) {
            EXPECT_LT(HueGap(drawn.h, made.h), 12.0f) << "hue: icon " << drawn.h << ", knife " << made.h;
        }
        EXPECT_NEAR(drawn.s, made.s, 0.15f) << "saturation";
        EXPECT_NEAR(drawn.v, made.v, 0.2f) << "brightness (the knife's before the light)";
    }
}

TEST_F(KnifeLookTest, AnItemWithoutALookFliesWithTheFirstItemsLook) {
    EXPECT_LOGGED(engine::LogLevel::Warning,
                  "KnifeLook: no look for item 42 (\"Prefab/KnifeLook/Item42\"); the knife shows item 0's",
                  StartWithItem(42));
    ASSERT_NE(KnifeGO(), nullptr);
    EXPECT_EQ(KnifeLook::Shown(KnifeGO()), 0);
    EXPECT_NE(KnifeGO()->transform()->Find("knife/Item0"), nullptr);
    EXPECT_EQ(ShopMgr::Instance().UseItemId(), 42) << "the stored choice is the shop's, left as it is";
}

}  // namespace
