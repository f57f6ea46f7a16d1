/*
 * Derives a day's state from two values in SignMgr, the claimed count and dayInterval, which must
 * be computed before Refresh runs.
 */
#include "progress/SignInfo.h"

#include "progress/SignMgr.h"

SignInfo::SignInfo(std::shared_ptr<RefSign> ref) : refSign(std::move(ref)) {
    Refresh();
}

void SignInfo::Refresh() {
    const SignMgr& mgr = SignMgr::Instance();
    const int32_t claimed = mgr.SignDay();
    if (refSign->Day <= claimed) {
        signState = SignState::Signed;
    } else if (refSign->Day == claimed + 1 && mgr.dayInterval > 0) {
        // With 2 days claimed, only day 3 can get here.
        signState = SignState::CanSign;
    } else {
        signState = SignState::SignLock;
    }
}
