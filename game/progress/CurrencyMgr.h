// The gold the player owns between runs: the balance the shop reads and the daily sign-in pays
// into. Loaded once by Init, written through to the store on every change, and announced with
// GoldChange [change, new balance]. The balance never wraps: a sum past the int range stays at its
// end.
#pragma once

#include <cstdint>

#include "frame/Singleton.h"

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* GOLD = "Gold";

    /// Loads the stored balance (0 on a fresh install).
    void Init();
    void Clear() {}

    int32_t Gold() const { return m_gold; }
    /// Stores the balance and sends GoldChange [value - old, value], also when it is unchanged.
    void SetGold(int32_t value);
    /// Adds `amount` (may be negative) through SetGold, saturating at the int range's ends.
    void AddGold(int32_t amount);
    /// `a + b` clamped to the int range: what every gold sum uses.
    static int32_t SaturatingAdd(int32_t a, int32_t b);

private:
    friend class Singleton<CurrencyMgr>;
    CurrencyMgr() = default;

    int32_t m_gold = 0;
};
