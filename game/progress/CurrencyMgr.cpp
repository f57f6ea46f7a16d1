#include "progress/CurrencyMgr.h"

#include <algorithm>
#include <limits>

#include "data/LocalSave.h"
#include "frame/Send.h"

namespace {
int32_t Clamp(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void CurrencyMgr::Init() {
    m_gold = LocalSave::GetCounter(GOLD);
}

void CurrencyMgr::SetGold(int32_t value) {
    const int32_t old = m_gold;
    m_gold = value;
    LocalSave::SetInt(GOLD, value);
    // Between the range's ends the change itself may not fit an int: it is clamped too.
    const int64_t change = static_cast<int64_t>(value) - old;
    Send::SendMsg(SendType::GoldChange, {Clamp(change), value});
}

void CurrencyMgr::AddGold(int32_t amount) {
    SetGold(SaturatingAdd(m_gold, amount));
}

int32_t CurrencyMgr::SaturatingAdd(int32_t a, int32_t b) {
    return Clamp(static_cast<int64_t>(a) + b);
}
