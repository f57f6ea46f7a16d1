// The game's reference-data loader: at start-up it loads the tables "sign", "shop" and "task",
// one after the other and in that order, into the record dictionaries of RefSign, RefShop and
// RefTask. A missing table loads as empty and start-up goes on.
#pragma once

#include "data/BaseRefDataMgr.h"
#include "engine/core/Routine.h"

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    void InitBasic() {}
    /// The loading routine: start it on the routine host and await it. Running it again re-reads
    /// the tables (same keys replace their records in place, new keys are added).
    engine::Routine Init();

private:
    friend class Singleton<RefDataMgr>;
    RefDataMgr() = default;
};
