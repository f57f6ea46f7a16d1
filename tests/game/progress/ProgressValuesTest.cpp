// Gold, grade, score and settings: defaults, stored keys, messages and the grade carry.
#include <gtest/gtest.h>

#include <limits>

#include "ProgressFixture.h"
#include "data/LocalSave.h"
#include "progress/TaskType.h"

using V = std::vector<std::vector<int>>;

// With nothing stored, start-up sends no message at all, so receivers must read their first values
// from the managers. Grades count from 1, and both switches read as on while their keys are
// absent.
TEST_F(ProgressTest, FreshInstallDefaults) {
    StartUp();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 1);
    EXPECT_EQ(GradeMgr::Instance().CurExp(), 0);
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), 200);
    EXPECT_EQ(ScoreMgr::Instance().Score(), 0);
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 0);
    EXPECT_TRUE(SettingsMgr::Instance().OpenMusic());
    EXPECT_TRUE(SettingsMgr::Instance().OpenVirate());
    EXPECT_TRUE(sent.empty());
}

TEST_F(ProgressTest, GoldIsStoredAndAnnouncedEvenWhenUnchanged) {
    StartUp();
    CurrencyMgr::Instance().SetGold(120);
    CurrencyMgr::Instance().SetGold(120);
    CurrencyMgr::Instance().SetGold(20);
    // Each payload is the change and then the new balance: 0 to 120 gives {120, 120}, the repeat
    // gives {0, 120} and the drop to 20 gives {-100, 20}.
    EXPECT_EQ(IntPayloads(SendType::GoldChange), (V{{120, 120}, {0, 120}, {-100, 20}}));
    Restart();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 20);
    EXPECT_EQ(LocalSave::GetInt("Gold", -1), 20);
}

TEST_F(ProgressTest, GoldSumsStopAtTheIntRangeInsteadOfWrapping) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct Case {
        // wantChange is what the balance really moved by, not what was asked for: adding 404 to
        // 2147483600 stops at 2147483647, so the announced change is 47. MIN + MAX is -1 and needs
        // no clamp.
        int32_t start, add, want, wantChange;
    } cases[] = {
        {2147483600, 404, MAX, MAX - 2147483600},
        {MAX, 1, MAX, 0},
        {MIN, -1, MIN, 0},
        {120, -20, 100, -20},
        {MIN, MAX, -1, MAX},
    };
    StartUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
        CurrencyMgr::Instance().SetGold(c.start);
        // Drops the message SetGold has just sent, so that the payloads below are AddGold's alone.
        sent.clear();
        CurrencyMgr::Instance().AddGold(c.add);
        EXPECT_EQ(CurrencyMgr::Instance().Gold(), c.want);
        EXPECT_EQ(LocalSave::GetInt("Gold", 0), c.want);
        EXPECT_EQ(IntPayloads(SendType::GoldChange), (V{{c.wantChange, c.want}}));
    }
    // Setting across the whole range: the announced change is clamped, the balance is exact.
    CurrencyMgr::Instance().SetGold(MIN);
    sent.clear();
    // The true difference is 4294967295, which no int32_t holds, so the change is announced as
    // MAX.
    CurrencyMgr::Instance().SetGold(MAX);
    EXPECT_EQ(IntPayloads(SendType::GoldChange), (V{{MAX, MAX}}));
}

TEST_F(ProgressTest, GradeCarriesTheRestOverAndRisesOneGradePerChange) {
    StartUp();
    GradeMgr& grade = GradeMgr::Instance();
    grade.SetCurExp(50);
    EXPECT_EQ(grade.CurGrade(), 1);
    TakeSent();

    // SetCurExp replaces the 50 instead of adding to it: 250 - 200 leaves 50 at grade 2.
    grade.SetCurExp(250);
    EXPECT_EQ(grade.CurGrade(), 2);
    EXPECT_EQ(grade.CurExp(), 50);
    EXPECT_EQ(grade.MaxExp(), 300);
    // GradeChange (and the GradeNum counter it moves) comes before ExpChange, which carries the
    // values after the carry.
    EXPECT_EQ(SentTypes(),
              (std::vector<SendType>{SendType::GradeChange, SendType::TaskValueChange, SendType::ExpChange}));
    EXPECT_EQ(LocalSave::GetInt("GradeNum", -1), 2);
    EXPECT_EQ(IntPayloads(SendType::GradeChange), (V{{1, 2}}));
    // The change is taken before the carry: 250 - 50 = 200. Compared after the carry it would be
    // 0, since the experience is 50 both before and after.
    EXPECT_EQ(IntPayloads(SendType::ExpChange), (V{{200, 50, 300}}));
    EXPECT_EQ(LocalSave::GetInt("Grade", -1), 2);

    // Far above the maximum: still one grade, the remainder waits above the new maximum.
    grade.SetCurExp(900);  // 900 - 300 = 600 at grade 3, maximum 400
    EXPECT_EQ(grade.CurGrade(), 3);
    EXPECT_EQ(grade.CurExp(), 600);
    EXPECT_EQ(grade.MaxExp(), 400);
    grade.OnExpAdd({0});  // the next change takes the next grade
    EXPECT_EQ(grade.CurGrade(), 4);
    // Adding 0 still runs the carry: 600 less grade 3's maximum of 400 leaves 200, below the new
    // 500.
    EXPECT_EQ(grade.CurExp(), 200);
    EXPECT_EQ(grade.MaxExp(), 500);

    // Experience is not stored: a restart keeps the grade and starts from 0.
    Restart();
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 4);
    EXPECT_EQ(GradeMgr::Instance().CurExp(), 0);
    // The maximum comes back with the stored grade, although the experience is lost.
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), 500);
}

TEST_F(ProgressTest, FromGradeOneSevenHundredExperienceGivesGradeTwoWithFiveHundred) {
    StartUp();
    // 700 - 200 leaves 500, which is above grade 2's maximum of 300, yet one call moves one grade
    // only.
    GradeMgr::Instance().SetCurExp(700);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 2);
    EXPECT_EQ(GradeMgr::Instance().CurExp(), 500);
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), 300);
}

TEST_F(ProgressTest, ScoreIsNotStoredBestScoreIsEvenWhenLower) {
    StartUp();
    ScoreMgr& score = ScoreMgr::Instance();
    score.SetScore(40);
    score.SetScore(25);
    EXPECT_EQ(IntPayloads(SendType::ScoreChange), (V{{40, 40}, {-15, 25}}));
    // SetBestScore does not compare: 100 replaces 300. A caller that wants the higher score kept
    // must compare first.
    score.SetBestScore(300);
    score.SetBestScore(100);
    EXPECT_EQ(score.BestScore(), 100);
    // Two ScoreChange messages, then one TaskValueChange for each SetBestScore, the lower one
    // included.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].type, SendType::TaskValueChange);
    EXPECT_EQ(PayloadAt<TaskType>(sent[3].objs, 0), TaskType::BestScore);
    Restart();
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 100);
    EXPECT_EQ(LocalSave::GetInt("BestScore", -1), 100);
}

TEST_F(ProgressTest, SwitchesAreReadFromTheStoreAtEveryAccess) {
    StartUp();
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenMusic(false);
    EXPECT_FALSE(settings.OpenMusic());
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_TRUE(settings.OpenVirate());
    // Written past the manager, so a value cached there would still answer true.
    LocalSave::SetInt("OpenVirate", 2);  // only exactly 1 reads as on
    EXPECT_FALSE(settings.OpenVirate());
    settings.SetOpenMusic(true);
    EXPECT_TRUE(settings.OpenMusic());
    // Switches announce nothing when they change.
    EXPECT_TRUE(sent.empty());
}
