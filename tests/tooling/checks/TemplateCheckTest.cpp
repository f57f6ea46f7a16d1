// The template check on the shipped templates (which must pass) and on broken ones (each missing
// piece is reported by its path).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "support/GameFixture.h"
#include "tooling/checks/TemplateCheck.h"

namespace {
// Holds the helpers shared by the tests: they build an object from inline JSON, hand it straight
// to an object-level check, and then search the returned problems.
class TemplateCheckTest : public GameTest {
protected:
    std::vector<std::string> Lines(const std::vector<TemplateProblem>& problems) {
        std::vector<std::string> out;
        for (const auto& p : problems)
            out.push_back(p.Text());
        return out;
    }
    // The path has to match exactly while the text only has to occur somewhere in the problem, so
    // a problem on P/qidian never satisfies an expectation on P.
    bool Has(const std::vector<TemplateProblem>& problems, const std::string& objectPath,
             const std::string& what) {
        return std::any_of(problems.begin(), problems.end(), [&](const TemplateProblem& p) {
            return p.objectPath == objectPath && p.what.find(what) != std::string::npos;
        });
    }
    // Uses EXPECT because gtest's fatal assertions need a void function. A parse failure therefore
    // comes back as null, and each caller stops on it with ASSERT_NE.
    engine::GameObject* Build(const std::string& json) {
        auto tpl = engine::Template::Parse("test/Broken", json);
        EXPECT_NE(tpl, nullptr);
        return tpl ? engine::Instantiate(*tpl) : nullptr;
    }
};

TEST_F(TemplateCheckTest, ShippedTemplatesAreComplete) {
    // Has to run before the log counts are read, since those counts are meant to cover the loading
    // done here.
    const auto problems = TemplateCheck::CheckShipped();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(Lines(problems));
    // Loading them is clean too.
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(TemplateCheckTest, MissingTemplateIsOneProblem) {
    const auto problems = TemplateCheck::CheckLevel("Prefab/NoSuchLevel");
    // Fatal on purpose: the next line indexes the list, which must not happen when it is empty.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Text(), "Prefab/NoSuchLevel: does not load");
}

TEST_F(TemplateCheckTest, BrokenLevelReportsEachMissingPieceByPath) {
    // Each child carries its own defects next to parts that are in order, so one level exercises
    // many rules. The wall with a collider on the layer Wall is an intact part, used for a
    // negative expectation below.
    engine::GameObject* level = Build(R"({
      "name": "Bad",
      "children": [
        {"name": "paodao", "children": [{"name": "zhongdian"}]},
        {"name": "Wall", "layer": "Wall", "components": [{"type": "BoxCollider"}]},
        {"name": "FinalWall", "tag": "FinalWall", "layer": "Obstacle", "components": [{"type": "BoxCollider"}]},
        {"name": "Holder", "children": [
          {"name": "FinalTarget", "tag": "FinalTarget", "layer": "Wall", "components": [{"type": "BoxCollider"}]},
          {"name": "FinalTarget_root", "children": [{"name": "p1", "layer": "Piece", "components": [{"type": "BoxCollider"}]}]}
        ]},
        {"name": "zhangai_1", "tag": "BrickWall", "layer": "Obstacle",
         "components": [{"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "brick", "layer": "Piece", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]},
        {"name": "Pit", "tag": "Sunkens", "layer": "Sunken", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Melon", "tag": "Watermelon", "layer": "Fruit", "components": [{"type": "BoxCollider"}]},
        {"name": "Stone", "layer": "Obstacle", "components": [{"type": "BoxCollider"}]}
      ]})");
    ASSERT_NE(level, nullptr);
    const auto p = TemplateCheck::CheckLevelObject(level, "test/Broken");
    const std::string all = ::testing::PrintToString(Lines(p));
    // The parent zhongdian exists, so the path names the exact child that is absent.
    EXPECT_TRUE(Has(p, "Bad/paodao/zhongdian/FinalLine", "is missing")) << all;
    EXPECT_TRUE(Has(p, "Bad/PlayerBirthPos1", "is missing")) << all;
    EXPECT_TRUE(Has(p, "Bad/FinalWall", "MeshRenderer")) << all;
    // The missing root is expected beside the wall, as a sibling, not below it.
    EXPECT_TRUE(Has(p, "Bad/FinalWall_root", "is missing")) << all;
    EXPECT_TRUE(Has(p, "Bad/Holder/FinalTarget", "layer Wall")) << all;
    // The JSON says nothing about hiding this object, and that is what has to be reported.
    EXPECT_TRUE(Has(p, "Bad/Holder/FinalTarget_root", "hidden")) << all;
    EXPECT_TRUE(Has(p, "Bad/Holder/FinalTarget_root/p1", "has no Rigidbody")) << all;
    EXPECT_TRUE(Has(p, "Bad/zhangai_1/brick", "has no PieceHolder")) << all;
    // The brick has a Rigidbody and p1 has none, so this negative expectation and the positive one
    // on p1 together show that the rule tells them apart.
    EXPECT_FALSE(Has(p, "Bad/zhangai_1/brick", "has no Rigidbody")) << all;
    EXPECT_TRUE(Has(p, "Bad/Pit", "below y")) << all;
    EXPECT_TRUE(Has(p, "Bad/Melon", "not a trigger")) << all;
    EXPECT_TRUE(Has(p, "Bad/Stone", "no obstacle tag")) << all;
    // A problem of the level as a whole is filed under the root's path. The only tagged fruit here
    // is a Watermelon.
    EXPECT_TRUE(Has(p, "Bad", "no fruit tagged Eggplant")) << all;
    EXPECT_FALSE(Has(p, "Bad", "no collider on the layer Wall")) << all;
    // Every line names the template.
    for (const auto& x : p)
        EXPECT_EQ(x.templatePath, "test/Broken");
}

TEST_F(TemplateCheckTest, BrokenPlayerReportsEachMissingPieceByPath) {
    engine::GameObject* player = Build(R"({
      "name": "P", "layer": "Player",
      "children": [{"name": "qidian", "children": [
        {"name": "Cylinder1", "children": [{"name": "Line1", "components": [{"type": "LineRenderer", "positionCount": 2}]}]}
      ]}]})");
    ASSERT_NE(player, nullptr);
    const auto p = TemplateCheck::CheckPlayerObject(player, "test/Broken");
    const std::string all = ::testing::PrintToString(Lines(p));
    EXPECT_TRUE(Has(p, "P/qidian/CreateKnifePos", "is missing")) << all;
    // The whole Cylinder2 branch is absent, yet the problem is expected at the full path of the
    // line below it.
    EXPECT_TRUE(Has(p, "P/qidian/Cylinder2/Line2", "is missing")) << all;
    EXPECT_TRUE(Has(p, "P/CameraPoint", "is missing")) << all;
    EXPECT_TRUE(Has(p, "P/qidian/Cylinder1/Line1", "2 points")) << all;
    EXPECT_TRUE(Has(p, "P", "AnimCurveProxy")) << all;
    EXPECT_TRUE(Has(p, "P", "trigger collider")) << all;
    EXPECT_TRUE(Has(p, "P", "Rigidbody")) << all;
    // The root is on the layer Player but has no tag, so the layer must not stand in for the tag.
    EXPECT_TRUE(Has(p, "P", "not tagged Player")) << all;
}

TEST_F(TemplateCheckTest, EnvironmentMustNotReachIntoPlay) {
    engine::GameObject* env = Build(R"({
      "name": "E", "children": [{"name": "Bush", "tag": "Pumpkin", "layer": "Fruit",
                                 "components": [{"type": "SphereCollider", "isTrigger": true}]}]})");
    ASSERT_NE(env, nullptr);
    // The bush breaks two rules at once, by its layer and by its tag, and each needs its own
    // problem. The absent light is reported on the root.
    const auto p = TemplateCheck::CheckEnvObject(env, "test/Broken");
    EXPECT_TRUE(Has(p, "E", "DirectionalLight"));
    EXPECT_TRUE(Has(p, "E/Bush", "would touch"));
    EXPECT_TRUE(Has(p, "E/Bush", "play tag Pumpkin"));
}
}  // namespace
