/*
 * Runs PrefStore against real files in a temporary folder and judges it by what a second store
 * reads back, by the bytes on disk and by the captured log. The sample entries feed both the
 * writing helper and the checking helper, so a value is compared with exactly what was stored. The
 * damage tests start from a valid save, cut or change its bytes, then open it and look at the
 * surviving keys, the error and the copy put aside. Setters and deletions write the file straight
 * away, so tests read it without closing the store first.
 */
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "support/ExpectLog.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// The newline ending the last line adds no empty element: "a\nb\n" gives two lines. Zero bytes
// within a line are kept, since getline stops only at a newline.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::stringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Ends every line with a newline, so it undoes SplitLines only for text that itself ended with
// one.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + '\n';
    return out;
}

// Compares bit patterns, because == would accept 0.0f for -0.0f and would reject a NaN even
// against itself.
bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using Value = std::variant<int32_t, float, std::string>;
// The alternative held by the variant is the entry's kind: it decides which setter stores the
// value and which getter checks it.
struct Entry {
    std::string key;
    Value value;
};

// Keys and values chosen to exercise escaping, number extremes and exact float forms.
const std::vector<Entry>& SampleEntries() {
    // Keys must stay distinct, since tests compare the store's Count with the number of entries.
    // The text with a zero byte needs its explicit length of 18; without it the string would end
    // after "nul", at 14 bytes.
    static const std::vector<Entry> entries = {
        {"LEVEL", int32_t{3}},
        {"Gold", int32_t{12345}},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {"third", 1.0f / 3.0f},
        {"tenth", 0.1f},
        {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", FLT_MAX},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"key\twith\ttabs", std::string("line one\nline two\r\n")},
        {"back\\slash\\", std::string("C:\\path\\to\\")},
        {"", std::string("empty key")},
        {"empty", std::string()},
        {"ctrl\x01", std::string("bell\x07 del\x7f nul\0end", 18)},
        {"LastSignedTime", std::string("2026-12-22 00:00:00")},
        {"名字", std::string("小刀 🍉")},
    };
    return entries;
}

// get_if gives null for an alternative that is not held, so exactly one of the three setters runs.
void Store(PrefStore& store, const Entry& e) {
    if (const int32_t* i = std::get_if<int32_t>(&e.value)) store.SetInt(e.key, *i);
    if (const float* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
    if (const std::string* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
}

// Whether the store holds exactly `e`'s value under its kind.
bool Holds(const PrefStore& store, const Entry& e) {
    if (!store.HasKey(e.key)) return false;
    if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
        // A getter that merely hands back its default has to fail here. Flipping one bit always
        // yields a different number, 2 and 1 for a value of 3, and unlike adding 1 it cannot
        // overflow at the int32 limits.
        return store.GetInt(e.key, *i ^ 1) == *i && store.GetInt(e.key, *i ^ 2) == *i;
    }
    if (const float* f = std::get_if<float>(&e.value)) {
        // No value can equal both defaults, so an answer that is just the default fails at least
        // one of the two reads.
        return SameFloat(store.GetFloat(e.key, 1.5f), *f) && SameFloat(store.GetFloat(e.key, 2.5f), *f);
    }
    // Only text is left at this point; std::get would throw for another kind.
    const std::string& s = std::get<std::string>(e.value);
    return store.GetString(e.key, "<default-a>") == s && store.GetString(e.key, "<default-b>") == s;
}

// A reloaded store may lose keys to damage, but never holds a value that was not saved.
void ExpectExactOrAbsent(const PrefStore& store, const std::vector<Entry>& entries,
                         const std::string& context) {
    size_t present = 0;
    for (const Entry& e : entries) {
        if (!store.HasKey(e.key)) continue;
        ++present;
        EXPECT_TRUE(Holds(store, e)) << context << ": key \"" << e.key << "\" has a wrong value";
    }
    // Catches damage that turns one key into another. If "LEVEL" came back as "MEVEL", the loop
    // would skip the absent "LEVEL", but Count would be one higher than present.
    EXPECT_EQ(store.Count(), present) << context << ": keys that were never saved appeared";
}

// GoogleTest builds a new fixture object for each test, so neither files nor log lines carry over
// from one test to the next.
class PrefStoreTest : public ::testing::Test {
protected:
    std::string SavePath() const { return dir.File("prefs.txt"); }

    // A valid save with every sample entry, written by the store itself.
    std::string WriteSample() {
        PrefStore store;
        store.Open(SavePath());
        for (const Entry& e : SampleEntries())
            Store(store, e);
        // The bytes are read while the store is still alive, so the last setter must already have
        // completed the file. The store is gone before a caller starts to damage it.
        return ReadBytes(SavePath());
    }

    TempDir dir;
    LogCapture log;
};

TEST_F(PrefStoreTest, EveryKindSurvivesReopeningExactly) {
    WriteSample();
    PrefStore reread;
    EXPECT_TRUE(reread.Open(SavePath()));
    for (const Entry& e : SampleEntries())
        EXPECT_TRUE(Holds(reread, e)) << "key \"" << e.key << "\"";
    // Equal counts rule out extra keys, which the loop over the samples would not notice.
    EXPECT_EQ(reread.Count(), SampleEntries().size());

    // NaN keeps its kind and stays NaN.
    reread.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PrefStore again;
    again.Open(SavePath());
    // NaN never compares equal, so isnan is the test; the default of 0 makes a lost key fail too.
    EXPECT_TRUE(std::isnan(again.GetFloat("nan", 0.0f)));

    // Counts over the whole test, so all three stores have to work without a complaint, including
    // the NaN write.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_TRUE(FilesContaining(dir.Path(), ".tmp-").empty()) << "temporary files were left behind";
}

TEST_F(PrefStoreTest, FileIsOneReadableLinePerKey) {
    PrefStore store;
    store.Open(SavePath());
    store.SetInt("LEVEL", 3);
    store.SetFloat("Volume", 0.5f);
    store.SetString("Name", "a\tb");
    std::vector<std::string> lines = SplitLines(ReadBytes(SavePath()));
    // One header, three key lines and one end line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "slingslice-prefs\t1");
    // rfind with position 0 is a starts-with test. The checksum after the last tab is left open,
    // so the test does not depend on how it is computed.
    EXPECT_EQ(lines[1].rfind("i\tLEVEL\t3\t", 0), 0u) << lines[1];
    // Name was set after Volume but stands before it: lines are expected in key order, not in call
    // order. The tab inside the value is written as a backslash and a t, which leaves real tabs to
    // separate the fields.
    EXPECT_EQ(lines[2].rfind("s\tName\ta\\tb\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("f\tVolume\t0.5\t", 0), 0u) << lines[3];
    // The end line carries the number of key lines, here 3, without the header. A reader can then
    // notice a line that was lost or added.
    EXPECT_EQ(lines[4].rfind("end\t3\t", 0), 0u) << lines[4];
}

TEST_F(PrefStoreTest, WritingAKeyReplacesWhateverKindItHeld) {
    PrefStore store;
    store.Open(SavePath());
    store.SetInt("k", 7);
    store.SetFloat("k", 2.5f);
    EXPECT_LOGGED(LogLevel::Warning, "the key \"k\" holds a float (2.5), not an int",
                  EXPECT_EQ(store.GetInt("k", -1), -1) << "an int read of a float key gives the default");
    // The refused int read must leave the stored float as it was.
    EXPECT_EQ(store.GetFloat("k", 0.0f), 2.5f);
    store.SetString("k", "seven");
    EXPECT_LOGGED(LogLevel::Warning, "holds a text (\"seven\"), not a float",
                  EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f));
    EXPECT_EQ(store.GetString("k", ""), "seven");
    store.SetInt("k", 8);
    EXPECT_EQ(store.GetString("k", "def"), "8") << "an int converts to its text exactly";

    PrefStore reread;
    reread.Open(SavePath());
    // Four writes of three kinds leave one key, so a key cannot hold an int and a text side by
    // side.
    EXPECT_EQ(reread.Count(), 1u);
    EXPECT_EQ(reread.GetInt("k", 0), 8);
    // Looks at the parsed value instead of a getter's answer, so a kind left over from the earlier
    // float or text write would show.
    EXPECT_EQ(PrefStore::Parse(ReadBytes(SavePath())).values.at("k"), PrefStore::Value(int32_t{8}));
}

TEST_F(PrefStoreTest, DeletionsAreWrittenThrough) {
    PrefStore store;
    store.Open(SavePath());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    {
        // The first store stays open while this one reads, which proves that DeleteKey itself
        // wrote the file.
        PrefStore reread;
        reread.Open(SavePath());
        EXPECT_FALSE(reread.HasKey("a"));
        EXPECT_EQ(reread.GetInt("b", 0), 2);
    }
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    PrefStore reread;
    // A save emptied by DeleteAll must open as a good one, not as damage.
    EXPECT_TRUE(reread.Open(SavePath()));
    EXPECT_EQ(reread.Count(), 0u);
}

TEST_F(PrefStoreTest, MissingFileIsAFreshInstallAndNothingIsCreatedUntilTheFirstWrite) {
    const std::string path = dir.File("data/slingslice/prefs.txt");
    PrefStore store;
    // Having no file is not a failure, so Open returns true; false is for a save that is damaged
    // or cannot be read.
    EXPECT_TRUE(store.Open(path));
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.GetInt("LEVEL", 1), 1);
    // Reading with a default must not store that default under the key.
    EXPECT_FALSE(store.HasKey("LEVEL"));
    EXPECT_FALSE(fs::exists(dir.File("data"))) << "opening or reading must not create anything";

    store.SetInt("LEVEL", 2);
    EXPECT_TRUE(fs::is_regular_file(path)) << "the first write creates the folder and the file";
    EXPECT_TRUE(store.Saved());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(PrefStoreTest, ValueSavedByOneProcessIsReadByANewProcess) {
    const std::string path = SavePath();
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child leaves through _exit, so it never returns into the test runner and runs no
    // destructors, neither the store's nor the fixture's. What the parent reads was therefore
    // written by the setters alone.
    if (child == 0) {
        PrefStore store;
        store.Open(path);
        store.SetInt("LEVEL", 3);
        store.SetFloat("Volume", 0.7f);
        store.SetString("LastSignedTime", "2026-12-22");
        ::_exit(store.Saved() ? 0 : 1);
    }
    int status = 0;
    // The parent must not open the file before the child has finished writing it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not save";

    PrefStore store;
    EXPECT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("LEVEL", 1), 3);
    EXPECT_EQ(store.GetFloat("Volume", 0.0f), 0.7f);
    EXPECT_EQ(store.GetString("LastSignedTime", ""), "2026-12-22");
}

TEST_F(PrefStoreTest, DamagedSaveIsCopiedAsideAndItsReadableLinesAreKept) {
    PrefStore writer;
    writer.Open(SavePath());
    writer.SetInt("A_Good", 1);
    writer.SetInt("B_Cut", 12345);
    writer.SetInt("C_Crc", 42);
    writer.SetInt("D_Value", 500);
    writer.SetString("E_Good", "kept");
    std::vector<std::string> lines = SplitLines(ReadBytes(SavePath()));
    // Header, five keys and end line. The prefixes A_ to E_ fix the order of the keys, so indexes
    // 1 to 5 below can be relied on.
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_EQ(lines[2].rfind("i\tB_Cut\t12345\t", 0), 0u);
    // The remaining 12 is a valid number by itself; accepting it would give a wrong value where
    // 12345 was saved.
    lines[2] = "i\tB_Cut\t12";                             // cut short
    // Picks a digit that differs from the present one, so the checksum is sure to change.
    lines[3].back() = lines[3].back() == '0' ? '1' : '0';  // checksum garbled
    // The value stands before the checksum, so the first "500" found is the value.
    lines[4].replace(lines[4].find("500"), 3, "900");      // value garbled, checksum intact
    lines.insert(lines.begin() + 5, std::string("\x89\xff\0zz\x01\t\t", 8));  // garbage bytes
    const std::string damaged = JoinLines(lines);
    WriteBytes(SavePath(), damaged);

    PrefStore store;
    EXPECT_LOGGED(LogLevel::Error, "the save is damaged", EXPECT_FALSE(store.Open(SavePath())));
    EXPECT_EQ(store.GetInt("A_Good", -1), 1);
    EXPECT_EQ(store.GetString("E_Good", ""), "kept");
    EXPECT_EQ(store.GetInt("B_Cut", -1), -1) << "a cut-short number must not be read";
    EXPECT_EQ(store.GetInt("C_Crc", -1), -1);
    EXPECT_EQ(store.GetInt("D_Value", -1), -1);
    // Also shows that no key was made out of the garbage line.
    EXPECT_EQ(store.Count(), 2u);

    std::vector<std::string> copies = FilesContaining(dir.Path(), "prefs.txt.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), damaged) << "the copy must be the damaged file byte for byte";

    // Five bad lines make a single report, which names the save, the copy and each of those lines.
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, copies[0]));
    // Lines are numbered from 1: the header is line 1, the damaged ones 3 to 6, the end line
    // now counts one key line fewer than the file holds.
    for (const char* part : {"line 3 ", "line 4 ", "line 5 ", "line 6 ", "line 8 "}) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, part)) << part << " in: " << log.Lines().back().text;
    }
    EXPECT_FALSE(log.Contains(LogLevel::Error, "line 2 "));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "line 7 "));

    // The save was put right, so the next start finds no damage and makes no second copy.
    PrefStore next;
    // No setter ran since the damaged save was opened, so Open itself must have rewritten the
    // file.
    EXPECT_TRUE(next.Open(SavePath()));
    EXPECT_EQ(next.Count(), 2u);
    EXPECT_EQ(FilesContaining(dir.Path(), ".damaged-").size(), 1u);
}

TEST_F(PrefStoreTest, EachNewDamageGetsItsOwnCopy) {
    const std::string valid = WriteSample();
    // Two cuts of different length, so the two copies can be told apart by their contents.
    const std::string first = valid.substr(0, valid.size() / 2);
    const std::string second = valid.substr(0, valid.size() / 3);
    for (const std::string& damaged : {first, second}) {
        WriteBytes(SavePath(), damaged);
        PrefStore store;
        EXPECT_LOGGED(LogLevel::Error, "the save is damaged", EXPECT_FALSE(store.Open(SavePath())));
    }
    std::vector<std::string> copies = FilesContaining(dir.Path(), ".damaged-");
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(copies[0]), ReadBytes(copies[1])};
    // Either order is accepted, so the test does not depend on how copies are named or listed.
    EXPECT_TRUE((contents[0] == first && contents[1] == second) ||
                (contents[0] == second && contents[1] == first))
        << "an earlier copy was overwritten";
}

TEST_F(PrefStoreTest, SaveCutAtAnyByteLoadsWithoutAWrongValue) {
    const std::string valid = WriteSample();
    // Keeps the loop below from passing merely because there was little or nothing to cut.
    ASSERT_GT(valid.size(), 100u);
    // Cut 0 leaves an empty file, which counts as damage although a file that does not exist does
    // not. The last cut drops a single byte, and even that has to be noticed.
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        // A folder for each cut, so the copy found below can only come from this cut.
        const std::string folder = dir.File("cut" + std::to_string(cut));
        fs::create_directory(folder);
        const std::string path = folder + "/prefs.txt";
        WriteBytes(path, valid.substr(0, cut));
        // Without this, errors from earlier cuts would still be in the log when this cut is
        // checked.
        log.Clear();

        PrefStore store;
        EXPECT_LOGGED(LogLevel::Error, "the save is damaged",
                      EXPECT_FALSE(store.Open(path)) << "cut at " << cut << " went unnoticed");
        ExpectExactOrAbsent(store, SampleEntries(), "cut at " + std::to_string(cut));
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1) << "cut at " << cut;
        std::vector<std::string> copies = FilesContaining(folder, ".damaged-");
        ASSERT_EQ(copies.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(ReadBytes(copies[0]), valid.substr(0, cut)) << "cut at " << cut;
    }
}

TEST_F(PrefStoreTest, SaveWithAnyByteGarbledLoadsWithoutAWrongValue) {
    const std::string valid = WriteSample();
    for (size_t at = 0; at < valid.size(); ++at) {
        // The two flips give bytes that still look plausible: 0x01 turns the digit 3 into 2, and
        // 0x20 turns L into l. Well-formed lines with wrong contents must be caught as well as
        // broken ones.
        for (unsigned char flip : {0x01, 0x20}) {
            std::string garbled = valid;
            garbled[at] = static_cast<char>(garbled[at] ^ flip);
            const std::string folder = dir.File("flip" + std::to_string(at) + "-" + std::to_string(flip));
            fs::create_directory(folder);
            const std::string path = folder + "/prefs.txt";
            WriteBytes(path, garbled);
            PrefStore store;
            EXPECT_LOGGED(LogLevel::Error, "the save is damaged", store.Open(path));
            ExpectExactOrAbsent(store, SampleEntries(),
                                "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
        }
    }
}

TEST_F(PrefStoreTest, SaveOfAnUnknownFormatVersionIsKeptAsideAndNotRead) {
    std::string valid = WriteSample();
    // The header is the first line, so the first match is its version field. The key lines keep
    // their valid checksums, so only the version can be the reason for reading none of them.
    valid.replace(valid.find("\t1\n"), 3, "\t2\n");
    WriteBytes(SavePath(), valid);
    PrefStore store;
    EXPECT_LOGGED(LogLevel::Error, "format version", EXPECT_FALSE(store.Open(SavePath())));
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "format version"));
    std::vector<std::string> copies = FilesContaining(dir.Path(), ".damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), valid);
}

TEST_F(PrefStoreTest, UnreadableSaveIsMovedAsideNotReplaced) {
    // Running as root ignores permission bits; a folder in the file's place cannot be read either.
    fs::create_directory(SavePath());
    WriteBytes(SavePath() + "/keep.txt", "precious");
    PrefStore store;
    EXPECT_LOGGED(LogLevel::Error, "the save cannot be read", EXPECT_FALSE(store.Open(SavePath())));
    EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath()));
    std::vector<std::string> moved = FilesContaining(dir.Path(), "prefs.txt.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    // The whole folder went to the new name with its contents, which leaves the save's path free
    // for the write below.
    EXPECT_EQ(ReadBytes(moved[0] + "/keep.txt"), "precious");

    store.SetInt("LEVEL", 2);
    PrefStore reread;
    EXPECT_TRUE(reread.Open(SavePath()));
    EXPECT_EQ(reread.GetInt("LEVEL", 1), 2);
}

TEST_F(PrefStoreTest, FolderThatCannotBeWrittenKeepsValuesInMemoryAndReportsOnce) {
    // A plain file where the folder should be: no user, not even root, can write below it.
    WriteBytes(dir.File("blocker"), "x");
    const std::string path = dir.File("blocker/data/prefs.txt");
    PrefStore store;
    // Nothing can be read below a plain file, and Open treats that as a fresh install; the trouble
    // shows only at the first write.
    EXPECT_TRUE(store.Open(path));
    EXPECT_LOGGED(LogLevel::Error, "cannot create the folder", store.SetInt("LEVEL", 2));
    store.SetFloat("Volume", 0.25f);
    store.SetString("Name", "n");
    store.SetInt("LEVEL", 3);
    store.DeleteKey("Name");
    EXPECT_EQ(store.GetInt("LEVEL", 1), 3);
    EXPECT_EQ(store.GetFloat("Volume", 0.0f), 0.25f);
    EXPECT_FALSE(store.HasKey("Name"));
    // Reads answer from memory, so Saved is how a caller learns that the file lags behind.
    EXPECT_FALSE(store.Saved());
    // Five changes failed to reach the file, four sets and one deletion, yet only the first is
    // logged.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "one failure kind, one report";
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
}

TEST_F(PrefStoreTest, WritesCatchUpOnceTheFolderCanBeWrittenAgain) {
    WriteBytes(dir.File("blocker"), "x");
    const std::string path = dir.File("blocker/prefs.txt");
    PrefStore store;
    store.Open(path);
    EXPECT_LOGGED(LogLevel::Error, "cannot create the folder", store.SetInt("Gold", 10));
    EXPECT_FALSE(store.Saved());
    // With the plain file gone, a folder of that name can be created by the next write.
    fs::remove(dir.File("blocker"));
    // The same value again: nothing changed in memory, but the file still lacks it.
    store.SetInt("Gold", 10);
    EXPECT_TRUE(store.Saved());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saving works again"));
    PrefStore reread;
    reread.Open(path);
    EXPECT_EQ(reread.GetInt("Gold", 0), 10);
}

TEST_F(PrefStoreTest, AfterWriteHookRunsOnceForEachWriteThatReachedTheFile) {
    WriteBytes(dir.File("blocker"), "x");
    const std::string blocked = dir.File("blocker/prefs.txt");
    PrefStore store;
    std::vector<std::string> calls;
    std::vector<int32_t> levelInFile;  // what the file held when the hook ran
    // Opening a second store inside the hook shows that the file is already complete when the hook
    // runs. That store has no hook and writes nothing, so the hook does not set itself off again.
    store.SetAfterWrite([&](const std::string& path) {
        calls.push_back(path);
        PrefStore reread;
        reread.Open(path);
        levelInFile.push_back(reread.GetInt("Level", -1));
    });

    store.Open(SavePath());
    store.SetInt("Level", 2);
    store.SetInt("Level", 2);  // unchanged: nothing is written
    store.SetString("Name", "n");
    store.DeleteKey("Name");
    // The three calls come from the first SetInt, the SetString and the DeleteKey; Open and the
    // repeated value add none.
    EXPECT_EQ(calls, std::vector<std::string>(3, SavePath()));
    EXPECT_EQ(levelInFile, (std::vector<int32_t>{2, 2, 2}));

    // Writes that fail do not call it; the first one that works again does.
    calls.clear();
    // The hook stays in place when the store moves on to another file.
    store.Open(blocked);
    EXPECT_LOGGED(LogLevel::Error, "cannot create the folder", store.SetInt("Level", 3));
    EXPECT_TRUE(calls.empty());
    fs::remove(dir.File("blocker"));
    store.SetInt("Level", 4);
    // One call only: the failed write of 3 is not made up for by an extra one.
    EXPECT_EQ(calls, std::vector<std::string>{blocked});
    EXPECT_EQ(levelInFile.back(), 4);

    // A hook that throws is logged; the value is saved all the same.
    store.SetAfterWrite([](const std::string&) { throw std::runtime_error("no storage"); });
    EXPECT_LOGGED(LogLevel::Error, "the after-write step failed: no storage", store.SetInt("Level", 5));
    // The hook runs after the file is written, so its failure does not make the value count as
    // unsaved.
    EXPECT_TRUE(store.Saved());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no storage"));
}

TEST_F(PrefStoreTest, SharedStoreFollowsOpenAndClose) {
    // Must exist before Shared is called and outlive the reference taken from it.
    engine::Engine eng;  // the shared store is the current engine's
    PrefStore& shared = PrefStore::Shared();
    EXPECT_EQ(&shared, &PrefStore::Shared());
    shared.Open(SavePath());
    shared.SetInt("LEVEL", 2);
    EXPECT_EQ(shared.FilePath(), SavePath());
    // Close drops the values and the path from memory but leaves the file alone, as the read at
    // the end confirms.
    shared.Close();
    EXPECT_FALSE(shared.HasKey("LEVEL"));
    EXPECT_TRUE(shared.FilePath().empty());

    // Without a file the store still works, in memory, with one warning.
    EXPECT_LOGGED(LogLevel::Warning, "no save file is open", shared.SetInt("x", 1));
    shared.SetInt("y", 2);
    EXPECT_EQ(shared.GetInt("x", 0), 1);
    // Two sets without a file, one warning.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    shared.Close();

    PrefStore reread;
    reread.Open(SavePath());
    EXPECT_EQ(reread.GetInt("LEVEL", 1), 2);
    // The value was set after Close, so it must not find its way into the file that was open
    // before.
    EXPECT_FALSE(reread.HasKey("x"));
}

}  // namespace
