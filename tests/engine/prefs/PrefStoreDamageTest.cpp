// Damaged saves, the way players get them: a file cut short at any byte, a stretch of it
// overwritten with garbage, a file that is garbage through and through, and a process killed at a
// random moment while it saves. Each loads without a crash, keeps every value whose line is still
// whole, reports the damage and keeps the damaged file aside; a killed process loses no value it
// had seen saved, and its temporary file does not outlive the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "support/ExpectLog.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;

namespace {

bool SameValue(const PrefStore::Value& a, const PrefStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

/// What `store` holds under `key`, read as the kind of `like`.
PrefStore::Value Read(const PrefStore& store, const std::string& key, const PrefStore::Value& like) {
    if (std::holds_alternative<int32_t>(like)) return store.GetInt(key, std::get<int32_t>(like) ^ 1);
    if (std::holds_alternative<float>(like)) return store.GetFloat(key, std::get<float>(like) + 1.0f);
    return store.GetString(key, std::get<std::string>(like) + "<default>");
}

/// A save such as the game leaves after some play, plus keys and texts that need escaping.
const PrefStore::Values& GameValues() {
    static const PrefStore::Values values = {
        {"LEVEL", int32_t{2}},
        {"LogLevel", int32_t{14}},
        {"Gold", int32_t{1234}},
        {"Grade", int32_t{3}},
        {"BestScore", int32_t{77}},
        {"OpenMusic", int32_t{1}},
        {"OpenVirate", int32_t{0}},
        {"UseItemID", int32_t{2}},
        {"UnLockItemId2", int32_t{1}},
        {"TaskComplete1", int32_t{1}},
        {"SignInDay", int32_t{3}},
        {"LastSignedTime", std::string("2026-12-22 00:00:00")},
        {"Volume", 0.75f},
        {"key\twith\ttab", std::string("two\nlines\\")},
        {"名字", std::string("小刀 🍉")},
    };
    return values;
}

/// The byte range [begin, end) of each key's line (its line end included) in `bytes`.
std::map<std::string, std::pair<size_t, size_t>> KeyLineRanges(const std::string& bytes,
                                                               const PrefStore::Values& values) {
    std::map<std::string, std::pair<size_t, size_t>> ranges;
    size_t begin = 0;
    while (begin < bytes.size()) {
        const size_t nl = bytes.find('\n', begin);
        const size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
        // A key line holds exactly one key: find it by parsing the line alone in a one-line save.
        PrefStore::Parsed one = PrefStore::Parse("slingslice-prefs\t1\n" + bytes.substr(begin, end - begin));
        for (const auto& [key, value] : one.values) {
            if (values.count(key)) ranges[key] = {begin, end};
        }
        begin = end;
    }
    return ranges;
}

class PrefStoreDamageTest : public ::testing::Test {
protected:
    /// Writes GameValues() through the store into a fresh folder; returns the file's bytes.
    std::string WriteGameSave() {
        PrefStore store;
        store.Open(dir.File("prefs.txt"));
        for (const auto& [key, value] : GameValues()) {
            if (const int32_t* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
            if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
            if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
        }
        EXPECT_TRUE(store.Saved());
        return ReadBytes(dir.File("prefs.txt"));
    }

    /// Opens `damaged` as a save in a folder of its own and checks what every damaged save must
    /// give: a false Open, one error naming the file, the damaged bytes kept aside unchanged, no
    /// value that was never saved, and every value whose line lies in none of `touched` (byte
    /// ranges of the original save that were damaged) kept.
    void ExpectLoadsWhatIsWhole(const std::string& damaged,
                                const std::vector<std::pair<size_t, size_t>>& touched,
                                const std::string& context) {
        const std::string folder = dir.File("case" + std::to_string(++caseNo));
        fs::create_directory(folder);
        const std::string path = folder + "/prefs.txt";
        WriteBytes(path, damaged);
        log.Clear();

        PrefStore store;
        EXPECT_LOGGED(engine::LogLevel::Error, "the save is damaged",
                      EXPECT_FALSE(store.Open(path)) << context << ": the damage went unnoticed");
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1) << context;
        std::vector<std::string> copies = FilesContaining(folder, ".damaged-");
        ASSERT_EQ(copies.size(), 1u) << context;
        EXPECT_EQ(ReadBytes(copies[0]), damaged)
            << context << ": the copy aside differs from the damaged file";

        size_t present = 0;
        for (const auto& [key, value] : GameValues()) {
            bool whole = ranges.count(key) != 0;
            if (whole) {
                // The line end before a line belongs to it as well: without it, the line joins
                // the one before.
                const auto [begin, end] = ranges.at(key);
                for (const auto& [from, to] : touched)
                    whole = whole && (to + 1 <= begin || from >= end);
            }
            if (store.HasKey(key)) {
                ++present;
                EXPECT_TRUE(SameValue(Read(store, key, value), value))
                    << context << ": wrong value for " << key;
            } else {
                EXPECT_FALSE(whole) << context << ": the whole line of " << key << " was lost";
            }
        }
        EXPECT_EQ(store.Count(), present) << context << ": keys that were never saved appeared";
    }

    TempDir dir;
    LogCapture log;
    std::map<std::string, std::pair<size_t, size_t>> ranges;
    int caseNo = 0;
};

TEST_F(PrefStoreDamageTest, SaveCutAtAnyByteKeepsEveryLineBeforeTheCut) {
    const std::string valid = WriteGameSave();
    ranges = KeyLineRanges(valid, GameValues());
    ASSERT_EQ(ranges.size(), GameValues().size());
    for (size_t cut = 0; cut < valid.size(); ++cut) {
        ExpectLoadsWhatIsWhole(valid.substr(0, cut), {{cut, valid.size()}}, "cut at " + std::to_string(cut));
        if (HasFatalFailure()) return;
    }
}

TEST_F(PrefStoreDamageTest, StretchOfGarbageLosesOnlyTheLinesItTouches) {
    const std::string valid = WriteGameSave();
    ranges = KeyLineRanges(valid, GameValues());
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t length : {1u, 9u, 40u}) {
        for (size_t at = 0; at + length <= valid.size(); at += 3) {
            std::string garbled = valid;
            for (size_t i = at; i < at + length; ++i)
                garbled[i] = static_cast<char>(byte(random));
            if (garbled == valid) continue;
            // A header that now names another format version is a save of another program
            // version, which the store keeps aside unread by design (tested with the store).
            const std::string header = garbled.substr(0, garbled.find('\n'));
            if (header != "slingslice-prefs\t1" && header.size() > 17 &&
                header.rfind("slingslice-prefs\t", 0) == 0 &&
                header.find_first_not_of("0123456789", 17) == std::string::npos)
                continue;
            ExpectLoadsWhatIsWhole(garbled, {{at, at + length}},
                                   std::to_string(length) + " garbage bytes at " + std::to_string(at));
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(PrefStoreDamageTest, FileOfGarbageLoadsAsDefaultsAndIsKept) {
    const std::string valid = WriteGameSave();
    ranges = KeyLineRanges(valid, GameValues());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise(4096, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(byte(random));
    std::string noiseLines = noise;
    for (size_t i = 0; i < noiseLines.size(); i += 37)
        noiseLines[i] = '\n';

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<size_t, size_t>> touched;
    };
    const std::vector<Case> cases = {
        // What a power cut can leave of a file whose blocks were allocated but never written.
        {"zero bytes of the save's length", std::string(valid.size(), '\0'), {{0, valid.size()}}},
        {"random bytes", noise, {{0, valid.size()}}},
        {"random bytes in short lines", noiseLines, {{0, valid.size()}}},
        {"garbage after the whole save", valid + noiseLines, {{valid.size(), valid.size() + 1}}},
        {"the header's line end lost",
         "slingslice-prefs\t1 " + valid.substr(valid.find('\n') + 1),
         {{valid.find('\n'), valid.find('\n') + 1}}},
        {"garbage in place of the header",
         "\x89PNG\r\n\x1a\n" + valid.substr(valid.find('\n') + 1),
         {{0, valid.find('\n') + 1}}},
        {"text of another program", "[settings]\nLEVEL=3\nGold=99999\n", {{0, valid.size()}}},
    };
    for (const Case& c : cases) {
        ExpectLoadsWhatIsWhole(c.bytes, c.touched, c.what);
        if (HasFatalFailure()) return;
    }
}

// ---- killed while saving ---------------------------------------------------------------------

constexpr int kKeys = 12;

std::string KeyOf(int k) {
    return (k % 3 == 0 ? "i" : k % 3 == 1 ? "f" : "s") + std::to_string(k);
}

/// Step `step` of the saving loop sets key step % kKeys to a value made from `step`.
void SaveStep(PrefStore& store, int64_t step) {
    const int k = static_cast<int>(step % kKeys);
    const std::string key = KeyOf(k);
    if (k % 3 == 0) {
        store.SetInt(key, static_cast<int32_t>(step));
    } else if (k % 3 == 1) {
        store.SetFloat(key, static_cast<float>(step));  // exact: steps stay below 2^24
    } else {
        // Long texts make a save take longer, so that kills land inside writes more often.
        store.SetString(key, std::to_string(step) + ":" + std::string(2000 + k * 100, 'x'));
    }
}

/// The step whose value `store` holds under key `k`, or -1 when it holds none.
int64_t StepHeld(const PrefStore& store, int k) {
    const std::string key = KeyOf(k);
    if (!store.HasKey(key)) return -1;
    if (k % 3 == 0) return store.GetInt(key, -1);
    if (k % 3 == 1) return static_cast<int64_t>(store.GetFloat(key, -1.0f));
    const std::string text = store.GetString(key, "-1:");
    return std::stoll(text.substr(0, text.find(':')));
}

/// Forks a child that opens `path` and saves steps first, first+1, ... for ever, writing each step
/// to `confirmFd` once the set has returned with the save on disk.
pid_t StartSaver(const std::string& path, int64_t first, int confirmFd) {
    pid_t child = ::fork();
    if (child != 0) return child;
    PrefStore store;
    store.Open(path);
    for (int64_t step = first; step < first + 1000000; ++step) {
        SaveStep(store, step);
        if (!store.Saved()) ::_exit(3);
        const std::string line = std::to_string(step) + "\n";
        if (::write(confirmFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(4);
    }
    ::_exit(0);
}

TEST_F(PrefStoreDamageTest, KilledWhileSavingKeepsEveryConfirmedValue) {
    const std::string path = dir.File("prefs.txt");
    std::mt19937 random(424242);
    // What the save must hold for each key: at least this step (-1: nothing confirmed yet).
    std::vector<int64_t> confirmed(kKeys, -1);
    int64_t totalConfirmed = 0;

    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int64_t first = static_cast<int64_t>(round) * 100000;
        const pid_t child = StartSaver(path, first, fds[1]);
        ASSERT_NE(child, -1);
        ::close(fds[1]);

        // Kill after a random number of confirmed steps, plus a random part of the next step.
        const int killAfter = std::uniform_int_distribution<int>(0, 40)(random);
        const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(random);
        std::string received;
        auto countLines = [&] { return std::count(received.begin(), received.end(), '\n'); };
        auto readSome = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            received.append(buf, static_cast<size_t>(n));
            return true;
        };
        bool childEnded = false;
        while (countLines() < killAfter && !childEnded) {
            if (!readSome(1000)) {
                int status = 0;
                childEnded = ::waitpid(child, &status, WNOHANG) == child;
            }
        }
        ASSERT_FALSE(childEnded) << "round " << round << ": the saving child stopped by itself";
        ::usleep(static_cast<useconds_t>(extraMicros));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended before the kill";
        while (readSome(0)) {
        }
        ::close(fds[0]);

        // Every step the child confirmed, per key the latest one.
        std::vector<int64_t> latest = confirmed;
        for (size_t begin = 0, nl; (nl = received.find('\n', begin)) != std::string::npos; begin = nl + 1) {
            const int64_t step = std::stoll(received.substr(begin, nl - begin));
            latest[step % kKeys] = std::max(latest[step % kKeys], step);
            ++totalConfirmed;
        }

        log.Clear();
        PrefStore reread;
        EXPECT_TRUE(reread.Open(path)) << "round " << round << ": the save is damaged after the kill";
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << "round " << round;
        EXPECT_TRUE(FilesContaining(dir.Path(), ".damaged-").empty()) << "round " << round;
        EXPECT_TRUE(FilesContaining(dir.Path(), ".tmp-").empty())
            << "round " << round << ": the killed process's temporary file is still there";
        for (int k = 0; k < kKeys; ++k) {
            const int64_t held = StepHeld(reread, k);
            // The set of the step after the last confirmed one may have reached the file before
            // the kill: that later value is allowed, an older one or any other is not.
            const int64_t next =
                latest[k] < first ? first + (k - first % kKeys + kKeys) % kKeys : latest[k] + kKeys;
            EXPECT_TRUE(held == latest[k] || held == next)
                << "round " << round << ", key " << KeyOf(k) << ": holds step " << held << ", last confirmed "
                << latest[k] << ", the one after it " << next;
            confirmed[k] = std::max(latest[k], held);
        }
    }
    EXPECT_GT(totalConfirmed, 0) << "no round saved anything before it was killed";
}

}  // namespace
