// One day of the daily sign-in: its record and whether it is claimed, claimable now, or not yet.
#pragma once

#include <cstdint>
#include <memory>

#include "data/RefSign.h"

enum class SignState : int32_t { CanSign = 0, Signed = 1, SignLock = 2 };

class SignInfo {
public:
    explicit SignInfo(std::shared_ptr<RefSign> ref);

    /// Signed up to the days claimed; the next day is CanSign once a later calendar day has
    /// come since the last claim; every other day SignLock.
    void Refresh();

    std::shared_ptr<RefSign> refSign;
    SignState signState = SignState::SignLock;
};
