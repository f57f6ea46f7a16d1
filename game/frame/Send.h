// The program's message bus, keyed by SendType. Class-level entry points fetch the one instance.
#pragma once

#include "frame/BaseSend.h"
#include "frame/SendType.h"

class Send : public BaseSend<SendType, Send> {
public:
    static void SendMsg(SendType _type, const Payload& _objs = EmptyPayload()) {
        Instance().BaseSendMsg(_type, _objs);
    }
    static void RegisterMsg(SendType _type, const BroadcastCallBack& _callback) {
        Instance().BaseRegisterMsg(_type, _callback);
    }
    static void UnregisterMsg(SendType _type, const BroadcastCallBack& _callback) {
        Instance().BaseUnregisterMsg(_type, _callback);
    }
};
