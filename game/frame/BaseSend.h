// The generic message bus: handlers registered per key, called synchronously in registration
// order. Dispatch runs over a snapshot of the handler list, so a handler unregistered during a
// send is still called by it and one registered during a send is first called by the next.
// A handler's exception propagates to the sender; later handlers of that send are skipped.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "frame/BroadcastCallBack.h"
#include "frame/Singleton.h"

template <class T, class K>
class BaseSend : public Singleton<K> {
public:
    void BaseRegisterMsg(T type, const BroadcastCallBack& callback) {
        auto& list = broadcastTable[type];
        if (std::find(list.begin(), list.end(), callback) != list.end()) return;
        list.push_back(callback);
    }

    void BaseUnregisterMsg(T type, const BroadcastCallBack& callback) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        auto pos = std::find(list.begin(), list.end(), callback);
        if (pos != list.end()) list.erase(pos);
    }

    void BaseSendMsg(T type, const Payload& objs) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        const std::vector<BroadcastCallBack> snapshot = it->second;
        for (const BroadcastCallBack& cb : snapshot)
            cb(objs);
    }

    /// Number of handlers registered for `type` (0 when it has no list).
    size_t HandlerCount(T type) const {
        auto it = broadcastTable.find(type);
        return it == broadcastTable.end() ? 0 : it->second.size();
    }

protected:
    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;
};
