// The daily sign-in over calendar days, with the date from the settable clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ProgressFixture.h"
#include "data/LocalSave.h"
#include "progress/CalendarDate.h"
#include "support/ExpectLog.h"

using engine::LogLevel;
using V = std::vector<std::vector<int>>;

namespace {
// Plays the sign-in through start-ups and restarts, moving the date by hand and reading back day
// states, stored keys, gold and sent messages. Each SignTest begins with this seven-row table, and
// the sign-in is used only after StartUp or Restart has run. A typical case claims with TrySign,
// moves the date with SetToday, then lets RefreshList, HasCanSign or Restart work out the states
// again, since a new date alone changes nothing. SignDay and the last signed date together decide
// which single day is claimable. The CalendarDate test at the end checks the date arithmetic by
// itself.
const char* kSevenDays =
    "1\tCoin\t50\n2\tCoin\t80\n3\tCoin\t120\n4\tCoin\t160\n5\tCoin\t220\n6\tItem\t300\n7\tCoin\t500\n";

// Runs a test in another time zone and puts the old one back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own zone data; tzset makes it read the new TZ now, before the
        // next local time conversion.
        tzset();
    }
    // A variable that was not set before is removed again rather than set to some value, so later
    // tests see the same environment as earlier ones.
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Holds no value when TZ was not set at all, which the destructor must tell apart from a TZ
    // that was set.
    std::optional<std::string> m_old;
};
}  // namespace

class SignTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        LoadSign(kSevenDays);
    }
    // Dereferences the lookup without a check, so pass only days that the loaded table contains.
    SignState State(int day) { return SignMgr::Instance().GetSignInfo(day)->signState; }
    // The states come in list order, so a position equals day minus one only when the table has no
    // gaps.
    std::vector<SignState> States() {
        std::vector<SignState> out;
        for (const auto& info : SignMgr::Instance().signInfoList)
            out.push_back(info->signState);
        return out;
    }
    // One-letter names let a whole week of states be compared as one readable row.
    static constexpr SignState C = SignState::CanSign, S = SignState::Signed, L = SignState::SignLock;
};

TEST_F(SignTest, FirstClaimOnAFreshInstall) {
    StartUp();
    // Today is 2024-05-10 and the absent date counts as the day before, so the interval is 1 and
    // day 1 opens.
    EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
    EXPECT_EQ(States(), (std::vector<SignState>{C, L, L, L, L, L, L}));
    EXPECT_EQ(SignMgr::Instance().LastSignedTime(), "2024-05-09");  // yesterday when absent
    EXPECT_TRUE(SignMgr::Instance().HasCanSign());

    SignMgr::Instance().TrySign(1);
    EXPECT_EQ(State(1), S);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 50);
    // The fallback of -1 cannot pass for a stored 1, so this proves the key was really written.
    EXPECT_EQ(LocalSave::GetInt("SignInDay", -1), 1);
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2024-05-10");
    EXPECT_EQ(SentTypes(), (std::vector<SendType>{SendType::TaskValueChange, SendType::SignDayChange,
                                                  SendType::GoldChange}));
    EXPECT_EQ(PayloadAt<TaskType>(sent[0].objs, 0), TaskType::SignInDay);
    EXPECT_EQ(IntPayloads(SendType::SignDayChange), (V{{1}}));
    EXPECT_EQ(IntPayloads(SendType::GoldChange), (V{{50, 50}}));
    EXPECT_FALSE(SignMgr::Instance().HasCanSign());
}

TEST_F(SignTest, AClaimIsOneWriteAndItsGoldStopsAtTheIntMaximum) {
    // Set before StartUp so that the wallet starts from it: 2147483600 + 50 would be 2147483650,
    // three more than an int can hold.
    LocalSave::SetInt("Gold", 2147483600);
    StartUp();
    std::vector<std::string> writes;  // the file at every write
    // A second store reads the file back, so each entry shows what is on disk and not what the
    // shared store holds in memory. One entry with day, date and gold together means that no write
    // leaves a claim stored without its reward.
    engine::PrefStore::Shared().SetAfterWrite([&](const std::string& path) {
        engine::PrefStore reread;
        reread.Open(path);
        writes.push_back(std::to_string(reread.GetInt("SignInDay", 0)) + " " +
                         reread.GetString("LastSignedTime", "") + " " +
                         std::to_string(reread.GetInt("Gold", 0)));
    });
    SignMgr::Instance().TrySign(1);
    // The callback refers to the local list, so it must be taken off the shared store before the
    // test returns.
    engine::PrefStore::Shared().SetAfterWrite(nullptr);
    EXPECT_EQ(writes, (std::vector<std::string>{"1 2024-05-10 2147483647"}));
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 2147483647);
}

TEST_F(SignTest, OneClaimPerCalendarDay) {
    StartUp();
    SignMgr::Instance().TrySign(1);
    // Empties the record, so that the check below sees only what the two refused claims send.
    TakeSent();
    // Day 1 is signed already and day 2 is still locked; both calls must leave the day and the
    // gold as they were.
    SignMgr::Instance().TrySign(1);
    SignMgr::Instance().TrySign(2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(SignMgr::Instance().SignDay(), 1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 50);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);  // a day that is not claimable is silent

    // Still the same date at its last minute: the calendar day counts, not the hours since the
    // claim.
    SetToday(2024, 5, 10, 23, 59);
    EXPECT_FALSE(SignMgr::Instance().HasCanSign());
}

TEST_F(SignTest, TheNextDayAndFiveDaysLater) {
    StartUp();
    SignMgr::Instance().TrySign(1);

    // One minute past midnight is a new day, however little time has passed since the claim.
    SetToday(2024, 5, 11, 0, 1);
    Restart();
    EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
    EXPECT_EQ(States(), (std::vector<SignState>{S, C, L, L, L, L, L}));
    SignMgr::Instance().TrySign(2);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 130);

    // Missed days do not reset the sequence: five days later the next day is claimable.
    SetToday(2024, 5, 16);
    Restart();
    // Counted from the claim on 2024-05-11 to 2024-05-16. Any interval above zero opens just one
    // day, so day 3 is claimable and day 4 stays locked.
    EXPECT_EQ(SignMgr::Instance().dayInterval, 5);
    EXPECT_EQ(States(), (std::vector<SignState>{S, S, C, L, L, L, L}));
}

TEST_F(SignTest, TheDateChangingWhileRunningNeedsARefresh) {
    StartUp();
    SignMgr::Instance().TrySign(1);
    SetToday(2024, 5, 11);
    EXPECT_EQ(State(2), L);  // nothing recomputes by itself
    // HasCanSign works the states out again before it answers, which is why day 2 is claimable on
    // the next line.
    EXPECT_TRUE(SignMgr::Instance().HasCanSign());
    EXPECT_EQ(State(2), C);
}

TEST_F(SignTest, AfterTheLastDayNothingMoreCanBeClaimed) {
    StartUp();
    int gold = 0;
    const int rewards[] = {50, 80, 120, 160, 220, 300, 500};
    for (int day = 1; day <= 7; ++day) {
        SetToday(2024, 6, day);
        // More than a check: this call refreshes the states for the new date, and without it
        // TrySign would find the day still locked.
        ASSERT_TRUE(SignMgr::Instance().HasCanSign()) << day;
        SignMgr::Instance().TrySign(day);
        gold += rewards[day - 1];
    }
    // Day 6 pays its reward in gold although its kind is Item.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), gold);
    SetToday(2024, 7, 1);
    Restart();
    // The interval is now 24 days, but there is no eighth row to open.
    EXPECT_EQ(States(), (std::vector<SignState>(7, S)));
    EXPECT_FALSE(SignMgr::Instance().HasCanSign());
}

TEST_F(SignTest, ATableThatSkipsADayStopsBeforeTheGap) {
    // SetUp has already loaded the seven-day table, so it is cleared before the shorter one goes
    // in.
    RefSign::cacheMap().Clear();
    LoadSign("1\tCoin\t10\n2\tCoin\t20\n4\tCoin\t40\n");
    StartUp();
    SignMgr::Instance().TrySign(1);
    SetToday(2024, 5, 11);
    SignMgr::Instance().RefreshList();
    SignMgr::Instance().TrySign(2);
    SetToday(2024, 5, 12);
    // After day 2 the next would be day 3, which has no row, so day 4 is not offered in its place.
    EXPECT_FALSE(SignMgr::Instance().HasCanSign());
    EXPECT_EQ(States(), (std::vector<SignState>{S, S, L}));
    SignMgr::Instance().TrySign(4);
    EXPECT_EQ(SignMgr::Instance().SignDay(), 2);
}

TEST_F(SignTest, AClockSetBackMakesNothingClaimable) {
    StartUp();
    SignMgr::Instance().TrySign(1);
    SetToday(2024, 5, 1);
    Restart();
    // From 2024-05-10 back to 2024-05-01 is -9. An interval below 1 opens nothing, while the day
    // already claimed stays signed.
    EXPECT_EQ(SignMgr::Instance().dayInterval, -9);
    EXPECT_EQ(States(), (std::vector<SignState>{S, L, L, L, L, L, L}));
}

TEST_F(SignTest, AnUnknownDayIsReported) {
    StartUp();
    // A day outside the table is an error in the log, unlike a known day that is merely not
    // claimable.
    EXPECT_LOGGED(LogLevel::Error, "signInfo is null:9", SignMgr::Instance().TrySign(9));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "signInfo is null:9"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(SignTest, TheStoredDateIsAnIsoDateThatReadsBackToTheSameDay) {
    StartUp();
    SetToday(2024, 12, 31, 23, 59);
    SignMgr::Instance().RefreshList();
    SignMgr::Instance().TrySign(1);
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2024-12-31");
    Restart();
    EXPECT_EQ(SignMgr::Instance().LastSignedTime(), "2024-12-31");
    // Read back on the same date, the stored text gives 0, so a restart does not open a second
    // claim.
    EXPECT_EQ(SignMgr::Instance().dayInterval, 0);
    SetToday(2025, 1, 1, 0, 0);
    EXPECT_TRUE(SignMgr::Instance().HasCanSign());
    EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
}

TEST_F(SignTest, AStoredDateThatCannotBeReadIsLoggedAndTakenAsAbsent) {
    for (const char* stored : {"10/05/2024 00:00:00", "2024-02-30", "", "2024-5-9"}) {
        SCOPED_TRACE(stored);
        LocalSave::SetString("LastSignedTime", stored);
        // With two days claimed and the date taken as absent, the next day to open is 3.
        LocalSave::SetInt("SignInDay", 2);
        log.Clear();
        EXPECT_LOGGED(LogLevel::Error,
                      std::string("LastSignedTime is not a date, taken as absent: \"") + stored + "\"",
                      Restart());
        // Exactly one entry for each restart; the log was cleared above, so earlier passes do not
        // add to the count.
        EXPECT_EQ(log.Count(LogLevel::Error,
                            std::string("LastSignedTime is not a date, taken as absent: \"") + stored + "\""),
                  1);
        EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
        EXPECT_EQ(State(3), C);
        // Nothing is lost: the stored text stays until the next claim replaces it.
        EXPECT_EQ(LocalSave::GetString("LastSignedTime", "?"), stored);
    }
    SignMgr::Instance().TrySign(3);
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2024-05-10");
}

TEST_F(SignTest, ADayWithAClockChangeCountsAsOneDay) {
    // In Berlin 2024-03-31 has 23 hours and 2024-10-27 has 25.
    ScopedTimeZone berlin("Europe/Berlin");
    // Starts after the zone is set, so every date in this test is read in Berlin time.
    StartUp();
    SetToday(2024, 3, 31, 0, 30);
    SignMgr::Instance().RefreshList();
    SignMgr::Instance().TrySign(1);
    // Only 22.5 hours separate 00:30 on the short day from this midnight. Dividing the seconds by
    // 24 hours would give 0, but the interval has to be 1.
    SetToday(2024, 4, 1, 0, 0);
    Restart();
    EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
    EXPECT_EQ(State(2), C);
    SignMgr::Instance().TrySign(2);

    SetToday(2024, 10, 27, 23, 30);
    SignMgr::Instance().RefreshList();
    SignMgr::Instance().TrySign(3);
    // Just half an hour after the claim at 23:30, and still one calendar day later.
    SetToday(2024, 10, 28, 0, 0);
    EXPECT_TRUE(SignMgr::Instance().HasCanSign());
    EXPECT_EQ(SignMgr::Instance().dayInterval, 1);
}

TEST(CalendarDateTest, IsoTextAndDayCounts) {
    auto d = CalendarDate::FromIso("2024-02-29");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ToIso(), "2024-02-29");
    EXPECT_EQ(d->AddDays(1).ToIso(), "2024-03-01");
    // 29 February is the 60th day of 2024, so going back 60 days lands on the last day of 2023.
    EXPECT_EQ(d->AddDays(-60).ToIso(), "2023-12-31");
    // 306 days of 2024 remain after its 60th day, and one more reaches 1 January: 307.
    EXPECT_EQ(CalendarDate::FromIso("2025-01-01")->DaysSince(*d), 307);
    EXPECT_EQ(d->DaysSince(*CalendarDate::FromIso("2025-01-01")), -307);
    // A day that does not exist, months out of range, a short year, wrong separators, a trailing
    // space, full-width digits and a sign: the text must have exactly the form YYYY-MM-DD and name
    // a real day.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "24-01-01", "2024/01/01", "2024-01-01 ",
                            "２０２４-01-01", "+024-01-01"}) {
        EXPECT_FALSE(CalendarDate::FromIso(bad)) << bad;
    }
}

TEST_F(SignTest, AListRebuiltWhileAClaimIsAnnouncedDoesNotOfferTheNextDayToday) {
    StartUp();
    std::vector<SignState> seen;
    // A window re-lists the days when the claim is announced, as the sign-in window does.
    const BroadcastCallBack relist(this, 1, [&](const Payload&) {
        // Rebuilds the list in the middle of TrySign. Day 2 stays locked only if the new date is
        // recorded before the message goes out; with day 1 counted but the old date still in
        // place, it would open at once.
        SignMgr::Instance().RefreshList();
        seen = States();
    });
    Send::RegisterMsg(SendType::SignDayChange, relist);
    SignMgr::Instance().TrySign(1);
    // The callback writes to a local vector, so it must not stay registered after the test.
    Send::UnregisterMsg(SendType::SignDayChange, relist);
    EXPECT_EQ(seen, (std::vector<SignState>{S, L, L, L, L, L, L}));
    SignMgr::Instance().TrySign(2);  // same date: refused
    EXPECT_EQ(SignMgr::Instance().SignDay(), 1);
}
