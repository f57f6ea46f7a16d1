// The table reader: line rules of stage one and the typed records of stage two.
#include "data/D2TableMgr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/RefShop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/ExpectLog.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// A record keyed by text, for the text-key rules.
class RefWord : public RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefWord";
    std::string GetFirstKeyName() const override { return "Word"; }
    std::string_view ClassName() const override { return CLASS_NAME; }
    void LoadByLine(const TableRow& _value, int _line) override {
        RefBase::LoadByLine(_value, _line);
        Word = GetString("Word");
        Count = GetInt("Count");
    }
    std::string Word;
    int32_t Count = 0;
};

enum class Colour : int32_t { Red = 0, Green = 1, Blue = 2 };
}  // namespace

template <>
struct EnumText<Colour> {
    static constexpr std::string_view TYPE_NAME = "Colour";
    static constexpr std::array<std::pair<Colour, std::string_view>, 3> MEMBERS = {{
        {Colour::Red, "Red"},
        {Colour::Green, "Green"},
        {Colour::Blue, "Blue"},
    }};
};

namespace {
// A record keyed by an enumeration.
class RefPaint : public RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefPaint";
    std::string GetFirstKeyName() const override { return "Colour"; }
    std::string_view ClassName() const override { return CLASS_NAME; }
    void LoadByLine(const TableRow& _value, int _line) override {
        RefBase::LoadByLine(_value, _line);
        Price = GetInt("Price");
    }
    int32_t Price = 0;
};

std::vector<std::string> Keys(const TableRows& rows) {
    std::vector<std::string> keys;
    for (const auto& [key, row] : rows)
        keys.push_back(key);
    return keys;
}

TableRows Read(std::string_view text, std::string_view name = "t") {
    return D2TableMgr::LoadTableByText(name, text, 2, 3);
}

}  // namespace

TEST(D2TableMgrTest, CrLfYieldsTheSameRowsAsLf) {
    LogCapture log;
    const std::string lf =
        "Shop items\tignored\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\tFree\n2\tGold\t500\tOwn {0}\n";
    std::string crlf;
    for (char ch : lf) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    TableRows a = Read(lf);
    TableRows b = Read(crlf);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first);
        EXPECT_EQ(a[i].second, b[i].second);
    }
    // The CR is gone from the last field name and from the last cell.
    EXPECT_EQ(b[1].second.at("Desc"), "Own {0}");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST(D2TableMgrTest, EmptyLinesAreDroppedBeforeNumberingBlankLinesKeepTheirNumber) {
    struct Case {
        const char* label;
        std::string text;
        const char* expectedMessage;
        bool noRecord = false;
    };
    const std::vector<Case> cases = {
        // 1 title, 2 fields, 3 record, (empty: dropped), 4 blank, 5 one-cell line.
        {"LF", "title\nA\tB\n1\tx\n\n  \t \nbad\n", "这是一个空行,表:t , 行:5"},
        // With CR LF the empty line holds a CR, so it keeps a number: the one-cell line is 6.
        {"CRLF", "title\r\nA\tB\r\n1\tx\r\n\r\n  \t \r\nbad\r\n", "这是一个空行,表:t , 行:6"},
        // Leading and doubled LFs do not count either.
        {"leading", "\n\ntitle\nA\tB\n\n\nbad\n", "这是一个空行,表:t , 行:3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        TableRows rows;
        std::optional<ExpectLog> empty;
        if (c.noRecord) empty.emplace(LogLevel::Warning, "the table has no records, name:t");
        EXPECT_LOGGED(LogLevel::Error, c.expectedMessage, rows = Read(c.text));
        empty.reset();
        EXPECT_EQ(log.Count(LogLevel::Error, c.expectedMessage), 1);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_FALSE(rows.ContainsKey("bad"));
    }
}

TEST(D2TableMgrTest, WhitespaceOnlyLinesAreSkippedWhereverTheyStand) {
    LogCapture log;
    // A blank line in the field line's place means no field line: the first record is refused.
    TableRows rows;
    EXPECT_LOGGED(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: t",
                  rows = Read("title\n \t\n1\tx\n"));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: t"));

    log.Clear();
    rows = Read("title\nA\tB\n \r\n1\tx\n\t\t\n2\ty\n");
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST(D2TableMgrTest, MissingCellsAreEmptyAndExtraCellsAreIgnored) {
    LogCapture log;
    TableRows rows = Read("title\nId\tName\tPrice\n1\tApple\n2\tPear\t3\t99\textra\n3\t\t\t\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows.Find("1"), (TableRow{{"Id", "1"}, {"Name", "Apple"}, {"Price", ""}}));
    EXPECT_EQ(*rows.Find("2"), (TableRow{{"Id", "2"}, {"Name", "Pear"}, {"Price", "3"}}));
    EXPECT_EQ(*rows.Find("3"), (TableRow{{"Id", "3"}, {"Name", ""}, {"Price", ""}}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST(D2TableMgrTest, CellsFieldNamesAndTheRowKeyAreTrimmed) {
    LogCapture log;
    TableRows rows;
    EXPECT_LOGGED(LogLevel::Warning, "row key \" 7 \" has blanks around it; read as \"7\", name:t, line:3",
                  rows = Read("title\n Id \t Name\t\tName\n 7 \t  Apple  \tgone\tkept \n"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "7");
    // Two tabs in a row give an empty field name; the later of two same-named columns wins.
    EXPECT_EQ(rows[0].second, (TableRow{{"Id", "7"}, {"Name", "kept"}, {"", "gone"}}));
}

TEST(D2TableMgrTest, DuplicateFirstCellKeepsTheFirstRow) {
    LogCapture log;
    TableRows rows;
    // Once " 7" was a row of its own, which then replaced row 7 in silence in stage two.
    {
        ExpectLog spaced(LogLevel::Warning, "row key \" 7\" has blanks around it");
        ExpectLog duplicate(LogLevel::Error, "duplicate key:7, name:t, line:");
        rows = Read("title\nId\tName\n7\tfirst\n8\tother\n7\tsecond\n 7\tspaced\n");
    }
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(rows.Find("7")->at("Name"), "first");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "duplicate key:7, name:t, line:5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "duplicate key:7, name:t, line:6"));
}

TEST(D2TableMgrTest, OneCellLines) {
    LogCapture log;
    // Several fields: a line without TAB is logged as an empty line and skipped.
    TableRows rows;
    EXPECT_LOGGED(LogLevel::Error, "这是一个空行,表:four , 行:4",
                  rows = Read("title\nA\tB\tC\tD\n1\tx\ty\tz\nword\n2\tx\n", "four"));
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:four , 行:4"));

    // A single field: one-cell lines are the records.
    log.Clear();
    rows = Read("title\nName\nalpha\nbeta\n", "one");
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(rows.Find("beta")->at("Name"), "beta");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST(D2TableMgrTest, RowsKeepFileOrder) {
    LogCapture log;
    TableRows rows = Read("title\nId\n10\n2\n1\n", "order");
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"10", "2", "1"}));
}

TEST(D2TableMgrTest, NoResourceGivesNoRowsAndNoMessage) {
    LogCapture log;
    EXPECT_TRUE(D2TableMgr::LoadTable(nullptr, 2, 3).empty());
    EXPECT_TRUE(log.Lines().empty());
    // A resource is read under its name (the last part of its path).
    const engine::TextAsset named("refdata/named", "title\nId\tName\nbad\n5\tx\n");
    TableRows rows;
    EXPECT_LOGGED(LogLevel::Error, "这是一个空行,表:named , 行:3",
                  rows = D2TableMgr::LoadTable(&named, 2, 3));
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"5"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:named , 行:3"));
}

TEST(D2TableMgrTest, ShortNameDropsThePrefixAndLowersTheRest) {
    EXPECT_EQ(D2TableMgr::TableShortName<RefShop>(), "shop");
    EXPECT_EQ(D2TableMgr::TableShortName("RefSign"), "sign");
    EXPECT_EQ(D2TableMgr::TableShortName("RefMixedCase"), "mixedcase");
}

// ---- stage two -----------------------------------------------------------------------------------

class D2TableStageTwoTest : public ::testing::Test {
protected:
    LogCapture log;
    engine::Engine eng;  // holds the records
};

TEST_F(D2TableStageTwoTest, IntegerKeysFillTheDictionaryInFileOrder) {
    TableRows rows =
        Read("Shop\nItemId\tUnLockType\tParam\tDesc\n3\tNone\t0\tc\n1\tgold\t500\ta\n2\t2\t1\tb\n", "shop");
    EXPECT_TRUE(D2TableMgr::LoadByTable(RefShop::cacheMap(), rows));
    ASSERT_EQ(RefShop::cacheMap().size(), 3u);
    EXPECT_EQ(RefShop::cacheMap()[0].first, 3);
    EXPECT_EQ(RefShop::cacheMap()[1].first, 1);
    EXPECT_EQ(RefShop::cacheMap()[2].first, 2);
    const RefShop& gold = *RefShop::cacheMap()[1].second;
    EXPECT_EQ(gold.UnLockType, UnLockType::Gold);
    EXPECT_EQ(gold.Param, 500);
    EXPECT_EQ(gold.line, 4);
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadTable:<shop> end !!! cnt:3"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(D2TableStageTwoTest, KeysThatDifferOnlyInSpacingAreOneIntegerKey) {
    // The key field's own cell is trimmed (the row key is too, in stage one): "7" and "7 " are one
    // integer key, and the later row replaces the earlier one in its place.
    TableRows rows = Read(
        "Shop\nRow\tItemId\tUnLockType\tParam\tDesc\na\t7\tNone\t0\tfirst\nb\t8\tNone\t0\tx\n"
        "c\t7 \tNone\t0\tsecond\n");
    ASSERT_EQ(rows.size(), 3u);
    D2TableMgr::LoadByTable(RefShop::cacheMap(), rows);
    ASSERT_EQ(RefShop::cacheMap().size(), 2u);
    EXPECT_EQ(RefShop::cacheMap()[0].first, 7);  // replaced in its place
    EXPECT_EQ(RefShop::cacheMap()[0].second->Desc, "second");
    EXPECT_EQ(RefShop::cacheMap()[0].second->line, 5);
}

TEST_F(D2TableStageTwoTest, ATableWithoutTheKeyColumnKeepsOnlyTheLastRowUnderKeyZero) {
    TableRows rows = Read("Shop\nId\tUnLockType\tParam\tDesc\n1\tNone\t0\ta\n2\tNone\t0\tb\n3\tNone\t0\tc\n");
    EXPECT_LOGGED(LogLevel::Error, "第ItemId列数据填写错误",
                  D2TableMgr::LoadByTable(RefShop::cacheMap(), rows));
    ASSERT_EQ(RefShop::cacheMap().size(), 1u);
    EXPECT_EQ(RefShop::cacheMap()[0].first, 0);
    EXPECT_EQ(RefShop::cacheMap()[0].second->Desc, "c");
    // Every record also reported its missing ItemId cell.
    EXPECT_EQ(log.Count(LogLevel::Error, "列数据填写错误"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:1"));
}

TEST_F(D2TableStageTwoTest, TheRowCounterCountsAcceptedRowsFromThree) {
    // The one-cell line (file line 4) is rejected by stage one, so the record on file line 5 is
    // numbered 4 in the messages of stage two.
    TableRows rows;
    EXPECT_LOGGED(
        LogLevel::Error, "这是一个空行,表:t",
        rows = Read("Shop\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\ta\njunk\n2\tCoins\t0\tb\n"));
    {
        ExpectLog warned(LogLevel::Warning, "TABLES: [RefShop] line 4, column UnLockType: \"Coins\"");
        EXPECT_LOGGED(LogLevel::Error, "字段名UnLockType:填写错误 UnLockType枚举不存在Coins这个值",
                      D2TableMgr::LoadByTable(RefShop::cacheMap(), rows));
    }
    EXPECT_EQ(RefShop::cacheMap().Find(2)->get()->line, 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "字段名UnLockType:填写错误 UnLockType枚举不存在Coins这个值, 将返回一个默认值"));
}

TEST_F(D2TableStageTwoTest, NoContentReportsTheRecordsAlreadyPresent) {
    D2TableMgr::LoadByTable(RefShop::cacheMap(), D2TableMgr::LoadTable(nullptr, 2, 3));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:0"));

    D2TableMgr::LoadByTable(RefShop::cacheMap(),
                            Read("Shop\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\ta\n"));
    log.Clear();
    EXPECT_LOGGED(
        LogLevel::Warning, "the table has no records, name:t",
        D2TableMgr::LoadByTable(RefShop::cacheMap(), Read("Shop\nItemId\tUnLockType\tParam\tDesc\n")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:1"));
}

TEST_F(D2TableStageTwoTest, LoadingAgainReplacesInPlaceAndAddsNewKeys) {
    D2TableMgr::LoadByTable(RefShop::cacheMap(),
                            Read("Shop\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\ta\n2\tNone\t0\tb\n"));
    std::shared_ptr<RefShop> held = RefShop::GetRef(1);
    D2TableMgr::LoadByTable(RefShop::cacheMap(),
                            Read("Shop\nItemId\tUnLockType\tParam\tDesc\n3\tNone\t0\tc\n1\tGold\t9\tA\n"));
    ASSERT_EQ(RefShop::cacheMap().size(), 3u);
    EXPECT_EQ(RefShop::cacheMap()[0].first, 1);
    EXPECT_EQ(RefShop::cacheMap()[0].second->Desc, "A");
    EXPECT_EQ(RefShop::cacheMap()[2].first, 3);
    // A holder of the replaced record still has it.
    EXPECT_EQ(held->Desc, "a");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:3"));
}

TEST(D2TableKeyTest, TextKeys) {
    LogCapture log;
    RecordTable<std::string, RefWord> table;
    D2TableMgr::LoadByTable(table, Read("Words\nWord\tCount\napple\t1\npear\t2\n"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.Find("pear")->get()->Count, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<word> end !!! cnt:2"));

    // Without the key column every row fails, with the failure and the row message.
    log.Clear();
    RecordTable<std::string, RefWord> none;
    {
        ExpectLog missing(LogLevel::Error, "key field Word is missing");
        ExpectLog rowFailed(LogLevel::Error, "word表第");
        D2TableMgr::LoadByTable(none, Read("Words\nName\tCount\napple\t1\npear\t2\n"));
    }
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Word"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "word表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "word表第4行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<word> end !!! cnt:0"));
}

TEST(D2TableKeyTest, EnumerationKeys) {
    LogCapture log;
    RecordTable<Colour, RefPaint> table;
    {
        ExpectLog noMember(LogLevel::Error, "key Purple of field Colour names no member of Colour");
        ExpectLog rowFailed(LogLevel::Error, "paint表第5行解析错误");
        D2TableMgr::LoadByTable(table, Read("Paints\nColour\tPrice\nblue\t30\n1\t20\nPurple\t99\nRED\t10\n"));
    }
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].first, Colour::Blue);
    EXPECT_EQ(table[1].first, Colour::Green);
    EXPECT_EQ(table[2].first, Colour::Red);
    EXPECT_EQ(table.Find(Colour::Red)->get()->Price, 10);
    // The row naming no member fails; loading goes on with the next row and the counter moves on.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Purple"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "paint表第5行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    EXPECT_EQ(table.Find(Colour::Red)->get()->line, 6);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<paint> end !!! cnt:3"));
}
