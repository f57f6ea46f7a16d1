// A fresh engine for each progress test (so fresh managers, bus and reference tables), a fresh
// save, a settable calendar clock, and a recorder of the bus messages the progress managers send.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "frame/ManagerStartUp.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/GradeMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/SettingsMgr.h"
#include "progress/ShopMgr.h"
#include "progress/SignMgr.h"
#include "progress/TaskMgr.h"
#include "support/TempDir.h"

struct SentMsg {
    SendType type;
    Payload objs;
};

class ProgressTest : public ::testing::Test {
protected:
    static constexpr SendType kRecorded[] = {
        SendType::GoldChange,        SendType::GradeChange,   SendType::ExpChange,
        SendType::ScoreChange,       SendType::SignDayChange, SendType::TryUnLockItem,
        SendType::UnLockItemSuccess, SendType::UseItemChange, SendType::TaskComplete,
        SendType::TaskValueChange,
    };

    void SetUp() override {
        ASSERT_TRUE(engine::PrefStore::Shared().Open(SaveFile()));
        engine::Clock::SetNowForTest(engine::Clock::FromLocal(2024, 5, 10, 12, 0));
        for (SendType type : kRecorded)
            Send::RegisterMsg(type, Recorder(type));
    }

    std::string SaveFile() const { return dir.File("prefs.txt"); }

    /// Starts the game's progress part with the program's own start-up order, from what the
    /// store holds now.
    void StartUp() { ManagerStartUp::InitProgress(); }

    /// A later run: the store is read back from its file, then start-up runs again.
    void Restart() {
        ShopMgr::Instance().Clear();
        TaskMgr::Instance().Clear();
        ASSERT_TRUE(engine::PrefStore::Shared().Open(SaveFile()));
        StartUp();
    }

    void SetToday(int year, int month, int day, int hour = 12, int minute = 0) {
        engine::Clock::SetNowForTest(engine::Clock::FromLocal(year, month, day, hour, minute));
    }

    static void LoadShop(const std::string& rows) {
        D2TableMgr::LoadByTable(
            RefShop::cacheMap(),
            D2TableMgr::LoadTableByText("shop", "Shop\nItemId\tUnLockType\tParam\tDesc\n" + rows, 2, 3));
    }
    static void LoadSign(const std::string& rows) {
        D2TableMgr::LoadByTable(
            RefSign::cacheMap(),
            D2TableMgr::LoadTableByText("sign", "Sign\nDay\tRewardType\tRewardNum\n" + rows, 2, 3));
    }
    static void LoadTask(const std::string& rows) {
        D2TableMgr::LoadByTable(
            RefTask::cacheMap(),
            D2TableMgr::LoadTableByText("task", "Task\nTaskId\tTaskType\tCondition\n" + rows, 2, 3));
    }

    /// The messages sent since the last call, in order.
    std::vector<SentMsg> TakeSent() {
        std::vector<SentMsg> out;
        out.swap(sent);
        return out;
    }
    std::vector<SendType> SentTypes() const {
        std::vector<SendType> types;
        for (const SentMsg& m : sent)
            types.push_back(m.type);
        return types;
    }
    size_t CountSent(SendType type) const {
        size_t n = 0;
        for (const SentMsg& m : sent)
            n += m.type == type ? 1 : 0;
        return n;
    }
    /// The int payloads of every message of `type` sent so far, one vector per message.
    std::vector<std::vector<int>> IntPayloads(SendType type) const {
        std::vector<std::vector<int>> out;
        for (const SentMsg& m : sent) {
            if (m.type != type) continue;
            std::vector<int> values;
            for (size_t i = 0; i < m.objs.size(); ++i)
                values.push_back(PayloadAt<int>(m.objs, i));
            out.push_back(values);
        }
        return out;
    }

    TempDir dir;
    engine::LogCapture log;
    std::vector<SentMsg> sent;
    engine::Engine eng;  // declared last: goes first, while the log still captures

private:
    BroadcastCallBack Recorder(SendType type) {
        return BroadcastCallBack(this, static_cast<int>(type), [this, type](const Payload& objs) {
            sent.push_back(SentMsg{type, objs});
        });
    }
};
