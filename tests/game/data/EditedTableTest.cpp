// Tables that people edit: a byte order mark, a spreadsheet's quoted cells, an empty table, cells
// that change what a player gets (a price that is no number, a misspelt unlock kind), and the
// shipped tables as a spreadsheet exports them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "data/ResourceManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using engine::LogLevel;

namespace {

// Binary mode hands the bytes over unchanged, so CR LF line ends and a byte order mark reach the
// parser. A file that cannot be opened fails the test with its path but does not stop it; the
// caller then gets an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Copies the rows into a plain vector of pairs, so that one EXPECT_EQ compares the keys, the cells
// and the row order.
std::vector<std::pair<std::string, TableRow>> Rows(const TableRows& rows) {
    std::vector<std::pair<std::string, TableRow>> out;
    for (const auto& [key, row] : rows)
        out.emplace_back(key, row);
    return out;
}

using RowList = std::vector<std::pair<std::string, TableRow>>;

TEST(EditedTableTest, StageOneReadsWhatEditorsAndSpreadsheetsWrite) {
    struct Case {
        const char* what;
        std::string text;
        RowList want;
        const char* warned;  // a warning that must come, or nullptr
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The quote rule behind these cases: a cell loses its outer quotes only if it is quoted as a
    // whole and the quotes inside are doubled, each pair then reading as one. So "a"b" and a lone
    // quote stay as written. Blanks inside the quotes survive, while blanks around an unquoted key
    // are trimmed with a warning.
    const Case cases[] = {
        {"a byte order mark before a title line",
         bom + "title\nId\tName\n7\tApple\n",
         {{"7", {{"Id", "7"}, {"Name", "Apple"}}}},
         nullptr},
        {"a byte order mark alone on the title line keeps the line",
         bom + "\nId\tName\n7\tApple\n",
         {{"7", {{"Id", "7"}, {"Name", "Apple"}}}},
         nullptr},
        // Read with the field line first (below): once the mark spoiled the first field name.
        {"a byte order mark before the field line",
         bom + "Id\tName\n7\tApple\n",
         {{"7", {{"Id", "7"}, {"Name", "Apple"}}}},
         nullptr},
        {"quoted field names, key and cells",
         "\"t\"\n\"Id\"\t\"Name\"\n\"7\"\t\"A \"\"legendary\"\" axe, own {0} gold\"\n",
         {{"7", {{"Id", "7"}, {"Name", "A \"legendary\" axe, own {0} gold"}}}},
         nullptr},
        {"quotes around blanks inside the cell keep the blanks",
         "t\nId\tName\n7\t\" spaced \"\n",
         {{"7", {{"Id", "7"}, {"Name", " spaced "}}}},
         nullptr},
        {"a cell not wholly quoted stays as it is",
         "t\nId\tName\n7\tsay \"hi\"\n8\t\"a\"b\"\n9\t\"\n",
         {{"7", {{"Id", "7"}, {"Name", "say \"hi\""}}},
          {"8", {{"Id", "8"}, {"Name", "\"a\"b\""}}},
          {"9", {{"Id", "9"}, {"Name", "\""}}}},
         nullptr},
        {"an empty quoted cell is empty",
         "t\nId\tName\n7\t\"\"\n",
         {{"7", {{"Id", "7"}, {"Name", ""}}}},
         nullptr},
        {"CR LF line ends of a one-column table warn of no blank",
         "t\r\nId\r\n7\r\n",
         {{"7", {{"Id", "7"}}}},
         nullptr},
        {"a table with fields and no record", "t\nId\tName\n", {}, "the table has no records, name:edited"},
        {"an empty text", "", {}, "the table has no records, name:edited"},
        {"a row key with blanks",
         "t\nId\tName\n7 \tApple\n",
         {{"7", {{"Id", "7"}, {"Name", "Apple"}}}},
         "row key \"7 \" has blanks around it; read as \"7\", name:edited, line:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRows rows;
        const int fieldLine = std::string(c.what) == "a byte order mark before the field line" ? 1 : 2;
        if (c.warned) {
            // The expectation must be alive while the table is read, because the warning is logged
            // inside LoadTableByText.
            ExpectLog expect(LogLevel::Warning, c.warned);
            rows = D2TableMgr::LoadTableByText("edited", c.text, fieldLine, fieldLine + 1);
        } else {
            rows = D2TableMgr::LoadTableByText("edited", c.text, fieldLine, fieldLine + 1);
        }
        EXPECT_EQ(Rows(rows), c.want);
    }
}

// GoogleTest builds a new fixture for each test, so the record tables start with a fresh Engine.
class EditedRecordsTest : public ::testing::Test {
protected:
    engine::Engine eng;  // holds the records
};

TEST_F(EditedRecordsTest, CellsThatChangeWhatAPlayerGetsAreWarnedAboutWithTableLineAndColumn) {
    struct Case {
        const char* what;
        const char* row;
        UnLockType type;
        int32_t param;
        std::vector<std::pair<LogLevel, std::string>> logged;
    };
    // The first price is a 3 followed by two letters O, so it reads as 0. The misspelt kind must
    // log both an error and a warning. The quoted "300" has lost its quotes in stage one and is an
    // ordinary number in stage two; the empty price gives 0 and lists no message.
    const Case cases[] = {
        {"a price that is no number makes a Gold item free",
         "3\tGold\t3OO\tx",
         UnLockType::Gold,
         0,
         {{LogLevel::Warning,
           "TABLES: [RefShop] line 3, column Param: \"3OO\" is not a whole number; it reads as 0"}}},
        {"a misspelt unlock kind",
         "3\tGlod\t300\tx",
         UnLockType::None,
         300,
         {{LogLevel::Error, "UnLockType枚举不存在Glod"},
          {LogLevel::Warning,
           "TABLES: [RefShop] line 3, column UnLockType: \"Glod\" names no UnLockType; it reads as None"}}},
        {"a price written as a quoted number", "3\tGold\t\"300\"\tx", UnLockType::Gold, 300, {}},
        {"an empty price", "3\tGold\t\tx", UnLockType::Gold, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases use key 3. Without clearing, a row that failed to load would leave the
        // previous case's record in place, and the size check below would still pass.
        RefShop::cacheMap().Clear();
        const TableRows rows = D2TableMgr::LoadTableByText(
            "shop", std::string("t\nItemId\tUnLockType\tParam\tDesc\n") + c.row + "\n", 2, 3);
        {
            // The number of expected lines differs by case, and all of them must be alive during
            // LoadByTable. Holding them by pointer means that a growing vector moves no ExpectLog.
            // The block ends them before the records are checked.
            std::vector<std::unique_ptr<ExpectLog>> expected;
            for (const auto& [level, text] : c.logged)
                expected.push_back(std::make_unique<ExpectLog>(level, text));
            D2TableMgr::LoadByTable(RefShop::cacheMap(), rows);
        }
        // Stops the test here on a wrong count, since the next lines index the first record.
        ASSERT_EQ(RefShop::cacheMap().size(), 1u);
        EXPECT_EQ(RefShop::cacheMap()[0].second->UnLockType, c.type);
        EXPECT_EQ(RefShop::cacheMap()[0].second->Param, c.param);
    }
}

// Runs both stages on a text and flattens each record to one string, such as "1 Gold 500 Sword",
// so that two loads can be compared as lists. Only the fields named below take part; a type
// without a branch would be compared by key alone.
template <class TValue>
std::vector<std::string> Records(const std::string& text) {
    // A local table instead of the shared cacheMap, so the two loads being compared cannot mix.
    RecordTable<int32_t, TValue> table;
    D2TableMgr::LoadByTable(table,
                            D2TableMgr::LoadTableByText(D2TableMgr::TableShortName<TValue>(), text, 2, 3));
    std::vector<std::string> out;
    for (const auto& [key, record] : table) {
        std::string fields = std::to_string(key);
        // This has to be "if constexpr": the branch is dropped for other record types, which need
        // not have these fields. With a plain "if" the template would have to compile every branch
        // for every type.
        if constexpr (std::is_same_v<TValue, RefShop>)
            fields += " " + EnumToText(record->UnLockType) + " " + std::to_string(record->Param) + " " +
                      record->Desc;
        if constexpr (std::is_same_v<TValue, RefSign>)
            fields += " " + EnumToText(record->RewardType) + " " + std::to_string(record->RewardNum);
        if constexpr (std::is_same_v<TValue, RefTask>)
            fields += " " + EnumToText(record->TaskType) + " " + std::to_string(record->Condition);
        out.push_back(fields);
    }
    return out;
}

TEST(SpreadsheetTableTest, ASpreadsheetsTextExportOfTheShippedTablesGivesTheSameRecords) {
    // Once every record of the exported shop failed: the quoted field names matched no field.
    for (const char* name : {"shop", "sign", "task"}) {
        SCOPED_TRACE(name);
        const std::string shipped =
            ReadFile(std::string(SLINGSLICE_ASSETS_DIR) + "/refdata/" + name + ".txt");
        const std::string exported =
            ReadFile(std::string(SLINGSLICE_FIXTURES_DIR) + "/spreadsheet/" + name + ".txt");
        // Without a quote in the fixture, equal records would prove nothing about reading quoted
        // cells.
        ASSERT_NE(exported.find('"'), std::string::npos) << "the fixture is not a quoted export";
        std::vector<std::string> want, got;
        // The name is a char pointer; making it a std::string compares the text and not the
        // address.
        if (std::string(name) == "shop") {
            want = Records<RefShop>(shipped);
            got = Records<RefShop>(exported);
        } else if (std::string(name) == "sign") {
            want = Records<RefSign>(shipped);
            got = Records<RefSign>(exported);
        } else {
            want = Records<RefTask>(shipped);
            got = Records<RefTask>(exported);
        }
        // Two empty lists are equal as well, so the shipped table must yield records before the
        // comparison means anything.
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(got, want);
    }
}

// The lookup of "Knife" is the real check: a mark left on the key would make it miss, while the
// size would still be 2.
TEST(EditedNameMapTest, AByteOrderMarkIsNoPartOfTheFirstKey) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The escape \xBF ends at the K because K is no hex digit; a first key starting with
    // A to F or a digit would need the literal split in two.
    std::ofstream(dir.File("ResMap.txt"), std::ios::binary)
        << "\xEF\xBB\xBFKnife=Prefab/Knife\nDot=Prefab/Dot\n";
    engine::Engine eng;  // a fresh run: no map read, nothing cached
    // The root must point at the temporary folder before the first lookup, which has to find
    // ResMap.txt there.
    engine::Resources::SetRoot(dir.Path());
    EXPECT_EQ(ResourceManager::GetValue("Knife"), std::optional<std::string>("Prefab/Knife"));
    EXPECT_EQ(ResourceManager::dic().size(), 2u);
}

}  // namespace
