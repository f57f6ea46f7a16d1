#include "progress/CurrencyMgr.h"

#include "data/LocalSave.h"
#include "frame/Send.h"

void CurrencyMgr::Init() {
    m_gold = LocalSave::GetInt(GOLD, 0);
}

void CurrencyMgr::SetGold(int32_t value) {
    const int32_t old = m_gold;
    m_gold = value;
    LocalSave::SetInt(GOLD, value);
    Send::SendMsg(SendType::GoldChange, {value - old, value});
}
