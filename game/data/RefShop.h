// Shop items, one record per row of the table "shop": how each item unlocks and its description.
// Every loaded record stays in `cacheMap` (table order) for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/D2TableMgr.h"
#include "data/RefBase.h"

/// How a shop item becomes usable: free on request, on request when the player owns at least
/// `Param` gold, or when the task whose id is `Param` completes.
enum class UnLockType : int32_t { None = 0, Gold = 1, Task = 2 };

template <>
struct EnumText<UnLockType> {
    static constexpr std::string_view TYPE_NAME = "UnLockType";
    static constexpr std::array<std::pair<UnLockType, std::string_view>, 3> MEMBERS = {{
        {UnLockType::None, "None"},
        {UnLockType::Gold, "Gold"},
        {UnLockType::Task, "Task"},
    }};
};

class RefShop : public RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefShop";

    std::string GetFirstKeyName() const override { return "ItemId"; }
    void LoadByLine(const TableRow& _value, int _line) override;
    std::string_view ClassName() const override { return CLASS_NAME; }

    /// The record with `itemID`, or null (logged).
    static std::shared_ptr<RefShop> GetRef(int32_t itemID);

    int32_t ItemId = 0;
    ::UnLockType UnLockType = ::UnLockType::None;
    /// Gold threshold or task id, per UnLockType.
    int32_t Param = 0;
    /// For Gold and Task items a format text whose {0} is filled in by the shop.
    std::string Desc;

    /// Every loaded record of the current engine's run.
    static RecordTable<int32_t, RefShop>& cacheMap();
};
