// The record getters: their defaults and their messages, and ParseValue.
#include "data/RefBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/ExpectLog.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// A record that runs a given read against its row inside LoadByLine, where getters are valid.
class RefProbe : public RefBase {
public:
    // This name appears in the expected messages below, so changing it means changing those texts
    // too.
    static constexpr std::string_view CLASS_NAME = "RefProbe";
    std::string_view ClassName() const override { return CLASS_NAME; }
    // The order matters: the base call supplies the row and line that the getters work from, the
    // read runs while they are available, and ClearData comes after it because the getters need
    // the row.
    void LoadByLine(const TableRow& _value, int _line) override {
        RefBase::LoadByLine(_value, _line);
        read(*this);
        ClearData();
    }
    // Must be set before LoadByLine, since calling an empty std::function throws.
    std::function<void(RefProbe&)> read;

    using RefBase::GetBool;
    using RefBase::GetEnum;
    using RefBase::GetFloat;
    using RefBase::GetInt;
    using RefBase::GetList;
    using RefBase::GetString;
};

// Builds a row with the single column "Cell", loads it into a fresh probe and hands back what the
// getter returned. Callers name R explicitly because it cannot be deduced from a lambda passed as
// a std::function. The default line of 7 is the one seen in the expected messages.
template <class R>
R ReadCell(const std::string& cell, const std::function<R(RefProbe&)>& get, int line = 7) {
    RefProbe probe;
    R result{};
    // Capturing the local result by reference works because LoadByLine runs the read before it
    // returns.
    probe.read = [&](RefProbe& p) { result = get(p); };
    probe.LoadByLine(TableRow{{"Cell", cell}}, line);
    return result;
}

// Nothing follows the final colon because an absent cell has no text to quote; a present but bad
// cell has its text there.
const std::string kAbsentCellMessage = "表\"RefProbe\"：第7行第Missing列数据填写错误: ";

}  // namespace

TEST(RefBaseTest, GetIntAndGetFloatReadNumbersAndFallBackToZero) {
    struct Case {
        std::string cell;
        int32_t asInt;
        float asFloat;
    };
    // The two getters disagree on some cells: "1.5" and "2e2" are floats but not whole numbers,
    // and 99999999999 overflows int32_t yet fits a float. "1,5" fails both, so a comma is no
    // decimal point. An explicit plus sign is accepted.
    const std::vector<Case> cases = {
        {"42", 42, 42.0f}, {"-3", -3, -3.0f},  {"+8", 8, 8.0f},  {"", 0, 0.0f},
        {"12a", 0, 0.0f},  {"1.5", 0, 1.5f},   {"abc", 0, 0.0f}, {"99999999999", 0, 99999999999.0f},
        {"1,5", 0, 0.0f},  {"2e2", 0, 200.0f}, {"--1", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        LogCapture log;
        // An unreadable number still reads as 0 (a Gold item is then free), but with a warning that
        // names the table, the line and the column.
        const bool intReads = c.cell.empty() || CellText::ParseInteger<int32_t>(c.cell).has_value();
        // An empty cell counts as readable because it gives 0 with no warning. For the rest, the
        // same CellText parsers decide whether a warning is due, and the table above fixes the
        // value.
        const bool floatReads = c.cell.empty() || CellText::ParseFloat(c.cell).has_value();
        if (intReads) {
            EXPECT_EQ(ReadCell<int32_t>(c.cell, [](RefProbe& p) { return p.GetInt("Cell"); }), c.asInt);
        } else {
            // Created before the read so that the expectation is in place when the warning is
            // logged.
            ExpectLog expect(LogLevel::Warning, "TABLES: [RefProbe] line 7, column Cell: \"" + c.cell +
                                                    "\" is not a whole number");
            EXPECT_EQ(ReadCell<int32_t>(c.cell, [](RefProbe& p) { return p.GetInt("Cell"); }), c.asInt);
        }
        if (floatReads) {
            EXPECT_FLOAT_EQ(ReadCell<float>(c.cell, [](RefProbe& p) { return p.GetFloat("Cell"); }),
                            c.asFloat);
        } else {
            ExpectLog expect(LogLevel::Warning,
                             "column Cell: \"" + c.cell + "\" is not a number; it reads as 0");
            EXPECT_FLOAT_EQ(ReadCell<float>(c.cell, [](RefProbe& p) { return p.GetFloat("Cell"); }),
                            c.asFloat);
        }
        // Each failing getter adds one warning: "42" gives 0, "1.5" gives 1 from the integer read,
        // and "12a" gives 2.
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), (intReads ? 0 : 1) + (floatReads ? 0 : 1));
    }
}

TEST(RefBaseTest, GetBoolAcceptsTrueAndFalseInAnyCase) {
    struct Case {
        std::string cell;
        bool value;
        bool logged;
    };
    // Numbers are not flags here: "1" reads as false and is reported, just like "yes". An empty
    // cell is false without a report.
    const std::vector<Case> cases = {
        {"true", true, false}, {"TRUE", true, false}, {"False", false, false},
        {"", false, false},    {"yes", false, true},  {"1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        LogCapture log;
        // Held in an optional so that the expectation exists just for the cells that should log,
        // and can be ended before the captured lines are checked.
        std::optional<ExpectLog> expect;
        if (c.logged) expect.emplace(LogLevel::Error, "第7行第Cell列数据填写错误");
        EXPECT_EQ(ReadCell<bool>(c.cell, [](RefProbe& p) { return p.GetBool("Cell"); }), c.value);
        expect.reset();
        if (c.logged) {
            // The reported text ends with the cell itself, and the count of one rules out a second
            // report from the same read.
            EXPECT_EQ(log.Count(LogLevel::Error, "表\"RefProbe\"：第7行第Cell列数据填写错误: " + c.cell), 1);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(RefBaseTest, AbsentCellsAreReportedWithClassLineAndField) {
    LogCapture log;
    ExpectLog expect(LogLevel::Error, kAbsentCellMessage);
    // The row has a "Cell" column but no "Missing" one, so every read in this test takes the
    // absent path and falls back to zero, false or empty.
    EXPECT_EQ(ReadCell<int32_t>("x", [](RefProbe& p) { return p.GetInt("Missing"); }), 0);
    EXPECT_EQ(ReadCell<float>("x", [](RefProbe& p) { return p.GetFloat("Missing"); }), 0.0f);
    EXPECT_EQ(ReadCell<bool>("x", [](RefProbe& p) { return p.GetBool("Missing"); }), false);
    EXPECT_EQ(ReadCell<std::string>("x", [](RefProbe& p) { return p.GetString("Missing"); }), "");
    EXPECT_TRUE(ReadCell<std::vector<int32_t>>("x", [](RefProbe& p) {
                    return p.GetList<int32_t>("Missing");
                }).empty());
    // Five getters, five lines: the list getter also reports an absent cell once and adds no
    // message of its own. This is an ASSERT because the loop below would pass on an empty log.
    ASSERT_EQ(log.Lines().size(), 5u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.text, kAbsentCellMessage);
    }
}

TEST(RefBaseTest, GetStringKeepsTheCell) {
    LogCapture log;
    EXPECT_EQ(ReadCell<std::string>("Own {0} gold", [](RefProbe& p) { return p.GetString("Cell"); }),
              "Own {0} gold");
    // An empty cell is a valid empty text and stays quiet, whereas an absent column gives the same
    // value with an error.
    EXPECT_EQ(ReadCell<std::string>("", [](RefProbe& p) { return p.GetString("Cell"); }), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RefBaseTest, GetEnumByNameOrNumberElseTheMemberNumberedZero) {
    struct Case {
        std::string cell;
        UnLockType value;
        bool logged;
    };
    // Names match in any case and numbers match a member's value, so "TASK" and "2" both give
    // Task. A number with no member, such as 9 or -1, is refused instead of being cast, and reads
    // as None with a report. An empty cell gives None quietly.
    const std::vector<Case> cases = {
        {"gold", UnLockType::Gold, false}, {"TASK", UnLockType::Task, false},
        {"2", UnLockType::Task, false},    {"0", UnLockType::None, false},
        {"", UnLockType::None, false},     {"Coins", UnLockType::None, true},
        {"9", UnLockType::None, true},     {"-1", UnLockType::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        LogCapture log;
        // A bad enumeration cell logs twice, an error and then a warning, so two expectations are
        // held and both are ended before the lines are compared.
        std::optional<ExpectLog> expect, warned;
        if (c.logged) {
            expect.emplace(LogLevel::Error, "字段名Cell:填写错误 UnLockType枚举不存在");
            warned.emplace(LogLevel::Warning, "names no UnLockType; it reads as None");
        }
        EXPECT_EQ(ReadCell<UnLockType>(c.cell, [](RefProbe& p) { return p.GetEnum<UnLockType>("Cell"); }),
                  c.value);
        expect.reset();
        warned.reset();
        if (c.logged) {
            // Stops the test before the indexed reads below if a line is absent.
            ASSERT_EQ(log.Lines().size(), 2u);
            EXPECT_EQ(log.Lines()[0].text,
                      "字段名Cell:填写错误 UnLockType枚举不存在" + c.cell + "这个值, 将返回一个默认值");
            EXPECT_EQ(log.Lines()[1].text, "TABLES: [RefProbe] line 7, column Cell: \"" + c.cell +
                                               "\" names no UnLockType; it reads as None");
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

// With no cell there is no text to quote, so the enumeration message has nothing between its two
// halves. The warning that a bad but present cell gets is not logged here, which leaves two lines.
TEST(RefBaseTest, GetEnumOfAnAbsentCellGivesTheCellMessageThenTheEnumerationMessage) {
    LogCapture log;
    {
        ExpectLog cell(LogLevel::Error, kAbsentCellMessage);
        ExpectLog enumeration(LogLevel::Error, "字段名Missing:填写错误 UnLockType枚举不存在这个值");
        EXPECT_EQ(ReadCell<UnLockType>("x", [](RefProbe& p) { return p.GetEnum<UnLockType>("Missing"); }),
                  UnLockType::None);
    }
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, kAbsentCellMessage);
    EXPECT_EQ(log.Lines()[1].text, "字段名Missing:填写错误 UnLockType枚举不存在这个值, 将返回一个默认值");
}

TEST(RefBaseTest, GetListSplitsAtSemicolons) {
    LogCapture log;
    auto ints = [](RefProbe& p) { return p.GetList<int32_t>("Cell"); };
    EXPECT_EQ(ReadCell<std::vector<int32_t>>("1;2;3", ints), (std::vector<int32_t>{1, 2, 3}));
    // An empty cell is an empty list, not a list holding one 0, although ParseValue turns empty
    // text into 0.
    EXPECT_EQ(ReadCell<std::vector<int32_t>>("", ints), std::vector<int32_t>{});
    EXPECT_TRUE(log.Lines().empty());

    // A piece that does not convert is reported (ParseValue, then the cell with its whole text).
    {
        ExpectLog piece(LogLevel::Error, "ParseValue type:int, value:x");
        ExpectLog cell(LogLevel::Error, "第7行第Cell列数据填写错误: 1;x;3");
        // The bad piece is dropped and not replaced by 0, so later items move up: "1;x;3" gives
        // {1, 3}. Code that relies on an item's position must allow for this.
        EXPECT_EQ(ReadCell<std::vector<int32_t>>("1;x;3", ints), (std::vector<int32_t>{1, 3}));
    }
    ASSERT_EQ(log.Lines().size(), 2u);
    // The piece is reported first, with the reason, and then the whole cell with its table, line
    // and column.
    EXPECT_EQ(log.Lines()[0].text, "ParseValue type:int, value:x, failed: not a decimal integer in range");
    EXPECT_EQ(log.Lines()[1].text, "表\"RefProbe\"：第7行第Cell列数据填写错误: 1;x;3");

    // Pieces are trimmed before conversion and follow the enumeration rules, so " task " gives
    // Task and "0" gives None.
    auto kinds = [](RefProbe& p) { return p.GetList<UnLockType>("Cell"); };
    EXPECT_EQ(ReadCell<std::vector<UnLockType>>("gold; task ;0", kinds),
              (std::vector<UnLockType>{UnLockType::Gold, UnLockType::Task, UnLockType::None}));
}

TEST(RefBaseTest, GetListOfATextWithASeparator) {
    // GetList is made public here through a small derived class. This overload is static and takes
    // the text itself, so no row has to be loaded first.
    struct Probe : RefBase {
        using RefBase::GetList;
    };
    LogCapture log;
    EXPECT_EQ(Probe::GetList<std::string>("a, b ,c", ','), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Probe::GetList<float>("0.5|2", '|'), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_TRUE(log.Lines().empty());

    // Unlike an empty cell, an empty text passed to this overload is an error, though the result
    // is still an empty list.
    EXPECT_LOGGED(LogLevel::Error, "原字符串：为空", EXPECT_TRUE(Probe::GetList<int32_t>("", ',').empty()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "原字符串：为空"));
    log.Clear();
    {
        ExpectLog piece(LogLevel::Error, "ParseValue type:int, value:x");
        ExpectLog text(LogLevel::Error, "字符串转换失败,原字符串为4,x");
        // The good piece survives: "4,x" returns {4} and logs first the piece, then the whole
        // source text. With no row there is no table or line to name.
        EXPECT_EQ(Probe::GetList<int32_t>("4,x", ','), std::vector<int32_t>{4});
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "字符串转换失败,原字符串为4,x"));
}

TEST(RefBaseTest, ParseValue) {
    LogCapture log;
    EXPECT_EQ(RefBase::ParseValue<int32_t>(" 5 "), 5);
    // Empty or blank text is not a failure: it gives the type's zero, the empty string or the
    // member numbered zero. Blanks around a value are trimmed, even for strings.
    EXPECT_EQ(RefBase::ParseValue<int32_t>(""), 0);
    EXPECT_EQ(RefBase::ParseValue<int32_t>("   "), 0);
    // The value is below the int32_t range, which shows that the limits follow the requested type.
    EXPECT_EQ(RefBase::ParseValue<int64_t>("-9000000000"), -9000000000LL);
    EXPECT_EQ(RefBase::ParseValue<std::string>(""), "");
    EXPECT_EQ(RefBase::ParseValue<std::string>("  text "), "text");
    EXPECT_EQ(RefBase::ParseValue<float>("0"), 0.0f);
    EXPECT_EQ(RefBase::ParseValue<float>(" "), 0.0f);
    EXPECT_EQ(RefBase::ParseValue<float>("-2.25"), -2.25f);
    EXPECT_EQ(RefBase::ParseValue<bool>(" True "), true);
    EXPECT_EQ(RefBase::ParseValue<UnLockType>(" gold"), UnLockType::Gold);
    EXPECT_EQ(RefBase::ParseValue<UnLockType>(""), UnLockType::None);
    EXPECT_TRUE(log.Lines().empty());

    // Each parse lambda reduces its typed result to whether a value came back, so failures of
    // different types fit in one table. The message is the full expected log line.
    struct Failure {
        std::optional<std::string_view> value;
        std::function<bool(std::optional<std::string_view>)> parse;
        std::string message;
    };
    // The text in the message is already trimmed, so " 12a " is reported as 12a. 3000000000 is a
    // proper integer but exceeds the int32_t maximum of 2147483647, and it fails instead of
    // wrapping. For strings, an absent value fails while an empty one succeeds.
    const std::vector<Failure> failures = {
        {"yes", [](auto v) { return RefBase::ParseValue<bool>(v).has_value(); },
         "ParseValue type:bool, value:yes, failed: not true or false"},
        {" 12a ", [](auto v) { return RefBase::ParseValue<int32_t>(v).has_value(); },
         "ParseValue type:int, value:12a, failed: not a decimal integer in range"},
        {"3000000000", [](auto v) { return RefBase::ParseValue<int32_t>(v).has_value(); },
         "ParseValue type:int, value:3000000000, failed: not a decimal integer in range"},
        {"1.2.3", [](auto v) { return RefBase::ParseValue<float>(v).has_value(); },
         "ParseValue type:float, value:1.2.3, failed: not a decimal number"},
        {"Coins", [](auto v) { return RefBase::ParseValue<UnLockType>(v).has_value(); },
         "ParseValue type:UnLockType, value:Coins, failed: no member of that name or number"},
        {std::nullopt, [](auto v) { return RefBase::ParseValue<std::string>(v).has_value(); },
         "ParseValue type:string, value:, failed: no text"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.message);
        // Without this, lines from earlier cases would break the count of one and the index 0
        // below.
        log.Clear();
        EXPECT_LOGGED(LogLevel::Error, f.message, EXPECT_FALSE(f.parse(f.value)));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, f.message);
    }
}

// ---- the record classes ---------------------------------------------------------------------------

class RefShopTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is still capturing while the engine is destroyed.
    LogCapture log;
    engine::Engine eng;  // holds the records
};

TEST_F(RefShopTest, ReadsItsFieldsAndReportsAuthoringErrors) {
    ExpectLog price(LogLevel::Warning,
                    "TABLES: [RefShop] line 4, column Param: \"12a\" is not a whole number");
    ExpectLog kind(LogLevel::Warning,
                   "TABLES: [RefShop] line 5, column UnLockType: \"Coins\" names no UnLockType");
    EXPECT_LOGGED(LogLevel::Error, "字段名UnLockType:填写错误 UnLockType枚举不存在Coins这个值",
                  D2TableMgr::LoadByTable(RefShop::cacheMap(), D2TableMgr::LoadTableByText(
                                                                   "shop",
                                                                   "Shop\nItemId\tUnLockType\tParam\tDesc\n"
                                                                   "1\tgold\t500\tOwn {0} gold\n"
                                                                   "2\t2\t12a\tFinish it\n"
                                                                   "3\tCoins\t7\tOdd\n",
                                                                   2, 3)));
    // A bad cell does not drop its record: all three are kept, two of them with a fallback value.
    ASSERT_EQ(RefShop::cacheMap().size(), 3u);
    auto one = RefShop::GetRef(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->ItemId, 1);
    EXPECT_EQ(one->UnLockType, UnLockType::Gold);
    EXPECT_EQ(one->Param, 500);
    EXPECT_EQ(one->Desc, "Own {0} gold");
    EXPECT_EQ(RefShop::GetRef(2)->UnLockType, UnLockType::Task);
    EXPECT_EQ(RefShop::GetRef(2)->Param, 0);  // 12a reads as 0, with the warning above
    EXPECT_EQ(RefShop::GetRef(3)->UnLockType, UnLockType::None);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "字段名UnLockType:填写错误 UnLockType枚举不存在Coins这个值"));
}

TEST_F(RefShopTest, AMissingColumnIsReportedOncePerRecord) {
    EXPECT_LOGGED(LogLevel::Error, "第Desc列数据填写错误",
                  D2TableMgr::LoadByTable(RefShop::cacheMap(),
                                          D2TableMgr::LoadTableByText("shop",
                                                                      "Shop\nItemId\tUnLockType\tParam\n"
                                                                      "1\tNone\t0\n2\tNone\t0\n",
                                                                      2, 3)));
    EXPECT_EQ(log.Count(LogLevel::Error, "第3行第Desc列数据填写错误: "), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "表\"RefShop\"：第4行第Desc列数据填写错误: "), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(RefShop::GetRef(2)->Desc, "");
}

// A failed lookup gives a null reference and an error naming the table and key, so callers must
// test the result before using it.
TEST_F(RefShopTest, GetRefOfAnUnknownKeyLogsAndGivesNone) {
    EXPECT_LOGGED(LogLevel::Error, "error RefShop key:42", EXPECT_EQ(RefShop::GetRef(42), nullptr));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "error RefShop key:42");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

TEST(RefTaskTest, ReadsItsFieldsAndGetRefReportsUnknownKeys) {
    LogCapture log;
    engine::Engine eng;
    ExpectLog warned(LogLevel::Warning,
                     "TABLES: [RefTask] line 5, column TaskType: \"Relive\" names no TaskType");
    EXPECT_LOGGED(LogLevel::Error, "字段名TaskType:填写错误 TaskType枚举不存在Relive这个值",
                  D2TableMgr::LoadByTable(RefTask::cacheMap(),
                                          D2TableMgr::LoadTableByText("task",
                                                                      "Task\nTaskId\tTaskType\tCondition\n"
                                                                      "1\tsignInDay\t3\n"
                                                                      "2\t3\t100\n"
                                                                      "3\tRelive\t1\n",
                                                                      2, 3)));
    ASSERT_EQ(RefTask::cacheMap().size(), 3u);
    // The three rows cover a name in another case, a number (3 is BestScore) and an unknown name.
    EXPECT_EQ(RefTask::GetRef(1)->TaskType, TaskType::SignInDay);
    EXPECT_EQ(RefTask::GetRef(1)->Condition, 3);
    EXPECT_EQ(RefTask::GetRef(2)->TaskType, TaskType::BestScore);
    // "Relive" is only the start of ReliveTimes, and a partial name does not match.
    EXPECT_EQ(RefTask::GetRef(3)->TaskType, TaskType::Nothing);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "字段名TaskType:填写错误 TaskType枚举不存在Relive这个值, 将返回一个默认值"));
    // Clears the loading messages so that the indexes below count just the failed lookups.
    log.Clear();
    EXPECT_LOGGED(LogLevel::Error, "error RefTask key:12", EXPECT_EQ(RefTask::GetRef(12), nullptr));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "error RefTask key:12");
    // No sign table has been loaded here, so this also covers a lookup in an empty table.
    EXPECT_LOGGED(LogLevel::Error, "error RefSign key:-4", EXPECT_EQ(RefSign::GetRef(-4), nullptr));
    EXPECT_EQ(log.Lines()[1].text, "error RefSign key:-4");
}
