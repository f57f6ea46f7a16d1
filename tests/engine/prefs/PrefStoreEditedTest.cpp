// Saves that people edit and systems that misbehave: a save re-saved with CR LF line ends, a
// value of another kind than the one asked for, a save that is not a regular file, and several
// keys changed by one action (a batch is one write).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "support/ExpectLog.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// Each test gets a fixture of its own and with it a separate folder, so no save is carried from
// one test to the next.
class PrefStoreEditedTest : public ::testing::Test {
protected:
    std::string SavePath() const { return dir.File("prefs.txt"); }
    TempDir dir;
};

// Puts a CR before every LF, as an editor that saves with CR LF would: "a\nb\n" becomes
// "a\r\nb\r\n".
std::string WithCrLf(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

TEST_F(PrefStoreEditedTest, CrLfLineEndsReadEveryValueAndTheNextSaveWritesLf) {
    {
        PrefStore store;
        store.Open(SavePath());
        store.SetInt("LEVEL", 3);
        store.SetString("Name", "a\rb");  // an escaped CR inside a text stays the text's
        store.SetFloat("Volume", 0.25f);
    }
    // The writing store is already destroyed here, so the file is changed behind no open store.
    const std::string lf = ReadBytes(SavePath());
    WriteBytes(SavePath(), WithCrLf(lf));

    PrefStore store;
    // The count is of lines, not keys: three values were saved, and the lines of the file that
    // hold no value are converted too.
    EXPECT_LOGGED(LogLevel::Warning, "5 lines end in CR LF", EXPECT_TRUE(store.Open(SavePath())));
    EXPECT_EQ(store.GetInt("LEVEL", 1), 3);
    EXPECT_EQ(store.GetString("Name", ""), "a\rb");
    EXPECT_EQ(store.GetFloat("Volume", 0.0f), 0.25f);
    EXPECT_TRUE(FilesContaining(dir.Path(), ".damaged-").empty()) << "an intact save was copied aside";

    // A real change, 3 to 2, is needed to bring about a write.
    store.SetInt("LEVEL", 2);
    const std::string after = ReadBytes(SavePath());
    // No CR may remain anywhere, not even for Name, whose CR is stored as an escape sequence and
    // not as the raw byte.
    EXPECT_EQ(after.find('\r'), std::string::npos) << after;
    PrefStore reread;
    EXPECT_TRUE(reread.Open(SavePath()));  // no warning any more
    EXPECT_EQ(reread.GetInt("LEVEL", 1), 2);
}

// Each case stores a value under one key, reads it as another kind and expects either the exact
// conversion or a warning and the caller's default. The limits are covered closely: 2147483648 is
// one above the largest int32_t, and 16777217 is 2^24 + 1, the first whole number a float cannot
// hold.
TEST_F(PrefStoreEditedTest, AValueOfAnotherKindConvertsOnlyWhenExact) {
    struct Case {
        const char* what;
        PrefStore::Value stored;
        char asked;          // 'i', 'f' or 's'
        const char* logged;  // the warning, or nullptr when the value converts
        // For the cases that warn this is the default passed by the read below, 5 or 5.0f. No case
        // stores a 5, so a default cannot be mistaken for a conversion.
        PrefStore::Value want;
    };
    const Case cases[] = {
        {"text 120 as int", std::string("120"), 'i', nullptr, int32_t{120}},
        {"text -7 as int", std::string("-7"), 'i', nullptr, int32_t{-7}},
        {"text abc as int", std::string("abc"), 'i', "holds a text (\"abc\"), not an int", int32_t{5}},
        {"text two as int", std::string("two"), 'i', "not an int", int32_t{5}},
        {"text 12 with a blank as int", std::string(" 12"), 'i', "not an int", int32_t{5}},
        {"text beyond int as int", std::string("2147483648"), 'i', "not an int", int32_t{5}},
        {"float 3 as int", 3.0f, 'i', nullptr, int32_t{3}},
        {"float 2.5 as int", 2.5f, 'i', "holds a float (2.5), not an int", int32_t{5}},
        {"float 3e9 as int", 3e9f, 'i', "not an int", int32_t{5}},
        {"int 7 as float", int32_t{7}, 'f', nullptr, 7.0f},
        {"int 16777217 as float", int32_t{16777217}, 'f', "holds an int (16777217), not a float", 5.0f},
        {"text 0.5 as float", std::string("0.5"), 'f', nullptr, 0.5f},
        {"text x as float", std::string("x"), 'f', "not a float", 5.0f},
        {"int 8 as text", int32_t{8}, 's', nullptr, std::string("8")},
        {"float 0.25 as text", 0.25f, 's', nullptr, std::string("0.25")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefStore store;
        store.Open(SavePath());
        // Calls the setter that matches the kind held in the variant. The lambda is compiled for
        // each kind, so the branches must be if constexpr: a plain if would also have to compile
        // SetInt with a string.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) store.SetInt("Gold", v);
                if constexpr (std::is_same_v<T, float>) store.SetFloat("Gold", v);
                if constexpr (std::is_same_v<T, std::string>) store.SetString("Gold", v);
            },
            c.stored);
        // The return type is spelled out because the three getters return different types.
        // Comparing the variants then checks the kind along with the value.
        auto read = [&]() -> PrefStore::Value {
            if (c.asked == 'i') return store.GetInt("Gold", 5);
            if (c.asked == 'f') return store.GetFloat("Gold", 5.0f);
            return store.GetString("Gold", "5");
        };
        if (c.logged) {
            // The expectation lives until the end of this block, so the read has to happen inside
            // it.
            ExpectLog expect(LogLevel::Warning, c.logged);
            EXPECT_EQ(read(), c.want);
        } else {
            EXPECT_EQ(read(), c.want);
        }
        EXPECT_EQ(read(), c.want) << "a second read, which warns no more";
        // The value keeps its line until the key is written.
        store.SetInt("Other", 1);
        // Writing another key saves the file again, and Gold must still be there in its stored
        // kind: the text "120" stays a text even though it was just read as the int 120.
        EXPECT_EQ(PrefStore::Parse(ReadBytes(SavePath())).values.at("Gold"), c.stored);
        store.Close();
        // Without this the next case would open a save that still holds this case's values.
        fs::remove(SavePath());
    }
}

TEST_F(PrefStoreEditedTest, AWrongKindWarnsAgainOnlyAfterTheKeyWasWritten) {
    PrefStore store;
    store.Open(SavePath());
    store.SetString("SignInDay", "two");
    EXPECT_LOGGED(LogLevel::Warning, "\"SignInDay\" holds a text",
                  EXPECT_EQ(store.GetInt("SignInDay", 0), 0));
    // The same wrong kind is read again without an expected warning, since the key has not been
    // written in between.
    EXPECT_EQ(store.GetInt("SignInDay", 0), 0);
    store.SetInt("SignInDay", 1);
    EXPECT_EQ(store.GetInt("SignInDay", 0), 1);
    // Writing the key makes the warning due again. The int written before it shows that a value of
    // the right kind reads normally in between.
    store.SetString("SignInDay", "three");
    EXPECT_LOGGED(LogLevel::Warning, "\"SignInDay\" holds a text",
                  EXPECT_EQ(store.GetInt("SignInDay", 0), 0));
}

// Each case is opened twice: first in a child under a time limit, then in this process, where the
// log can be checked.
TEST_F(PrefStoreEditedTest, ASaveThatIsNotARegularFileIsMovedAsideWithoutBlocking) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, which ASSERT_EQ inside them requires.
        void (*make)(const std::string& path);
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO with no writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "it is not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir own;
        const std::string path = own.File("prefs.txt");
        c.make(path);
        // In a child, so that a blocking open fails the test instead of hanging it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // SIGALRM ends the child after five seconds if the open blocks. Exit code 0 means that
        // Open reported the problem and the store could still save afterwards. _exit leaves
        // without running destructors, so the child does not clean up objects such as `own` that
        // the parent still uses.
        if (child == 0) {
            ::alarm(5);
            PrefStore store;
            const bool whole = store.Open(path);
            store.SetInt("LEVEL", 2);
            ::_exit(!whole && store.Saved() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal, the alarm's or a crash's, has not exited normally and is
        // caught here.
        ASSERT_TRUE(WIFEXITED(status)) << "the open blocked or crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(FilesContaining(own.Path(), "prefs.txt.damaged-").size(), 1u);

        // The child has left a regular save at this path, so the odd object must be made anew
        // before the second open.
        fs::remove_all(path);
        c.make(path);
        PrefStore store;
        EXPECT_LOGGED(LogLevel::Error, c.logged, EXPECT_FALSE(store.Open(path)));
        store.SetInt("LEVEL", 3);
        // A second store reads the path from disk, which shows that the new save took the place of
        // the object moved aside.
        PrefStore reread;
        EXPECT_TRUE(reread.Open(path));
        EXPECT_EQ(reread.GetInt("LEVEL", 1), 3);
    }
}

TEST_F(PrefStoreEditedTest, ABatchIsOneWriteOfEveryChangeInIt) {
    PrefStore store;
    // One entry per write, so its length counts the writes and its values show what each one put
    // on disk.
    std::vector<std::pair<int32_t, int32_t>> inFile;  // (LEVEL, LogLevel) at every write
    // The hook reads the file through a store of its own: asking `store` would show the values in
    // memory, whether or not they had been written.
    store.SetAfterWrite([&](const std::string& path) {
        PrefStore reread;
        reread.Open(path);
        inFile.emplace_back(reread.GetInt("LEVEL", 0), reread.GetInt("LogLevel", 0));
    });
    store.Open(SavePath());
    {
        PrefStore::Batch batch(store);
        store.SetInt("LEVEL", 2);
        {
            // Ending a nested batch must not write; the changes wait for the outermost one to end.
            PrefStore::Batch inner(store);
            store.SetInt("LogLevel", 2);
        }
        EXPECT_TRUE(inFile.empty()) << "an inner batch wrote before the outer one ended";
        EXPECT_EQ(store.GetInt("LogLevel", 0), 2) << "values read in a batch are the new ones";
    }
    // A single {2, 2} means both changes arrived together. Separate writes would have shown {2, 0}
    // first, with LogLevel still at its default.
    EXPECT_EQ(inFile, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));
    EXPECT_TRUE(store.Saved());
    {
        PrefStore::Batch nothing(store);
        store.SetInt("LEVEL", 2);  // unchanged
    }
    EXPECT_EQ(inFile.size(), 1u) << "a batch without a change wrote";
    {
        PrefStore::Batch batch(store);
        store.SetInt("LEVEL", 3);
        store.DeleteKey("LogLevel");
    }
    // The deletion shares the write with the new LEVEL: the 0 in {3, 0} is the default read for
    // the key that is gone.
    EXPECT_EQ(inFile, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {3, 0}}));
}

}  // namespace
