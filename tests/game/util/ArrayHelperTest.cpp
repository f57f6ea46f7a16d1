/*
 * Checks list helpers that search, select, pick extremes and sort by a function the caller passes
 * in, and a geometric test of whether a point lies inside a triangle. Short lists of named items,
 * some with equal keys, go through the helpers, and the results are compared by name or by key.
 * The triangle test runs one table of points through the forms with and without an explicit
 * normal, in both windings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "support/ExpectLog.h"
#include "util/ArrayHelper.h"
#include "util/Tools.h"

using engine::Vec3;

namespace {
// The key drives most searches and orderings, while the name tells items with equal keys apart.
// The defaulted equality lets a result be compared with Item{}, which the helpers return when they
// have nothing to give.
struct Item {
    std::string name;
    int key = 0;
    bool operator==(const Item&) const = default;
};
int KeyOf(const Item& i) {
    return i.key;
}
std::vector<std::string> Names(const std::vector<Item>& v) {
    std::vector<std::string> out;
    for (const Item& i : v)
        out.push_back(i.name);
    return out;
}
}  // namespace

TEST(ArrayHelperTest, FindAndSelect) {
    const std::vector<Item> items{{"a", 2}, {"b", 5}, {"c", 5}, {"d", 1}};
    EXPECT_EQ(ArrayHelper::Find(items, [](const Item& i) { return i.key == 5; }).name, "b");
    // No key exceeds 9, so Find falls back to a default-built item: empty name, key 0.
    EXPECT_EQ(ArrayHelper::Find(items, [](const Item& i) { return i.key > 9; }), Item{});
    EXPECT_EQ(Names(ArrayHelper::FindAll(items, [](const Item& i) { return i.key >= 2; })),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ArrayHelper::FindAll(items, [](const Item&) { return false; }).empty());
    EXPECT_EQ(ArrayHelper::Select(items, KeyOf), (std::vector<int>{2, 5, 5, 1}));
    ArrayHelper::FindHandle<Item> handle = [](const Item& i) { return i.name == "d"; };
    EXPECT_EQ(ArrayHelper::Find(items, handle).key, 1);
}

TEST(ArrayHelperTest, MaxAndMinTakeTheFirstOfEqualKeys) {
    // Keys 5 and 1 each occur twice, so getting b and d shows that a later equal key does not
    // replace the earlier one.
    const std::vector<Item> items{{"a", 2}, {"b", 5}, {"c", 5}, {"d", 1}, {"e", 1}};
    EXPECT_EQ(ArrayHelper::Max(items, KeyOf).name, "b");
    EXPECT_EQ(ArrayHelper::Min(items, KeyOf).name, "d");
    EXPECT_EQ(ArrayHelper::Max(std::vector<Item>{{"only", 3}}, KeyOf).name, "only");

    // Declared ahead of both checks so that the count at the end sees their two errors together.
    engine::LogCapture log;
    EXPECT_LOGGED(engine::LogLevel::Error, "ArrayHelper: Max of an empty array",
                  EXPECT_EQ(ArrayHelper::Max(std::vector<Item>{}, KeyOf), Item{}));
    EXPECT_LOGGED(engine::LogLevel::Error, "ArrayHelper: Min of an empty array",
                  EXPECT_EQ(ArrayHelper::Min(std::vector<int>{}, [](int v) { return v; }), 0));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
}

TEST(ArrayHelperTest, OrderBySortsInPlace) {
    std::vector<Item> items{{"a", 3}, {"b", -1}, {"c", 7}, {"d", 0}, {"e", 3}};
    ArrayHelper::OrderBy(items, KeyOf);
    // Items a and e share key 3. Comparing keys keeps the check independent of which of the two
    // comes first.
    EXPECT_EQ(ArrayHelper::Select(items, KeyOf), (std::vector<int>{-1, 0, 3, 3, 7}));
    ArrayHelper::OrderByDescending(items, KeyOf);
    EXPECT_EQ(ArrayHelper::Select(items, KeyOf), (std::vector<int>{7, 3, 3, 0, -1}));
    // Keys of any ordered type.
    std::vector<Item> byName{{"pear", 0}, {"apple", 0}, {"fig", 0}};
    ArrayHelper::OrderBy(byName, [](const Item& i) { return i.name; });
    EXPECT_EQ(Names(byName), (std::vector<std::string>{"apple", "fig", "pear"}));
    std::vector<Item> empty;
    // Sorting nothing must leave the list empty and touch no element.
    ArrayHelper::OrderBy(empty, KeyOf);
    EXPECT_TRUE(empty.empty());
}

TEST(ToolsTest, PointInsideTriangle) {
    const Vec3 t0(0, 0, 0), t1(4, 0, 0), t2(0, 4, 0);
    const Vec3 up(0, 0, 1);  // t0, t1, t2 wind counter-clockwise about +z
    struct Case {
        Vec3 point;
        bool inside;
    };
    // A point of this plane is inside when x >= 0, y >= 0 and x + y <= 4, borders included: (2, 2)
    // adds up to 4 and is in, (3, 3) adds up to 6 and is out.
    const Case cases[] = {
        {{1, 1, 0}, true},  {{0, 0, 0}, true},  // a corner
        {{2, 0, 0}, true},                      // on an edge
        {{2, 2, 0}, true},                      // on the slanted edge
        {{3, 3, 0}, false}, {{-1, 1, 0}, false}, {{1, -0.01f, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tools::IsPointInsideTriangle(c.point, t0, t1, t2, up), c.inside)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(Tools::IsPointInsideTriangle(c.point, t0, t1, t2), c.inside);
        // The own-normal form accepts the opposite winding too.
        EXPECT_EQ(Tools::IsPointInsideTriangle(c.point, t0, t2, t1), c.inside);
    }
    // With the explicit normal, the opposite winding contains nothing.
    EXPECT_FALSE(Tools::IsPointInsideTriangle(Vec3(1, 1, 0), t0, t2, t1, up));
    // Degenerate triangles contain nothing, not even their own corners.
    EXPECT_FALSE(Tools::IsPointInsideTriangle(Vec3(1, 0, 0), t0, t1, Vec3(2, 0, 0), up));
    // All three corners coincide, so there is no area to derive a normal from.
    EXPECT_FALSE(Tools::IsPointInsideTriangle(t0, t0, t0, t0));
}
