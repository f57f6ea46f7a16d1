/*
 * Loads three reference tables through coroutines, each into the map owned by its record class.
 */
#include "data/RefDataMgr.h"

#include <array>

#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "frame/CoDelegator.h"

engine::Routine RefDataMgr::Init() {
    engine::Log::Info("RefDataMgr Init Start!!!");
    std::array<engine::Routine, 3> loads = {
        Co_LoadGeneric<int32_t, RefSign>(RefSign::cacheMap()),
        Co_LoadGeneric<int32_t, RefShop>(RefShop::cacheMap()),
        Co_LoadGeneric<int32_t, RefTask>(RefTask::cacheMap()),
    };
    // Awaiting inside the loop keeps the loads sequential, so the array order above is the loading
    // order.
    for (engine::Routine& load : loads)
        co_await CoDelegator::Coroutine(std::move(load), "RefDataMgr");
    engine::Log::Info("RefDataMgr Init End!!!");
}
