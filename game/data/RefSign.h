// Sign-in days, one record per row of the table "sign": the day number and its reward.
// Every loaded record stays in `cacheMap` (table order) for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/D2TableMgr.h"
#include "data/RefBase.h"

/// The kind of a sign-in reward. Kept with the record; claiming always pays gold.
enum class RewardType : int32_t { Coin = 0, Item = 1 };

template <>
struct EnumText<RewardType> {
    static constexpr std::string_view TYPE_NAME = "RewardType";
    static constexpr std::array<std::pair<RewardType, std::string_view>, 2> MEMBERS = {{
        {RewardType::Coin, "Coin"},
        {RewardType::Item, "Item"},
    }};
};

class RefSign : public RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefSign";

    std::string GetFirstKeyName() const override { return "Day"; }
    void LoadByLine(const TableRow& _value, int _line) override;
    std::string_view ClassName() const override { return CLASS_NAME; }

    /// The record of `day`, or null (logged).
    static std::shared_ptr<RefSign> GetRef(int32_t day);

    /// Counted from 1.
    int32_t Day = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int32_t RewardNum = 0;

    /// Every loaded record of the current engine's run.
    static RecordTable<int32_t, RefSign>& cacheMap();
};
