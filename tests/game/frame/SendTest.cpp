/*
 * Checks the message bus: handlers are registered under a message type, and a send calls those of
 * its type one after another, on the sender's stack. Small receivers write each call into a shared
 * list of strings, so one comparison shows both which handlers ran and in what order. The tests
 * also change registrations during a send, send from within a handler, and let handlers throw.
 * Each test has its own engine and so starts with an empty bus.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/Send.h"
#include "frame/Singleton.h"

namespace {

class SendTest : public ::testing::Test {
protected:
    engine::Engine eng;  // the bus is one of its singletons
};

// Records its calls (with the payload's address) into a shared log.
struct Receiver {
    // Both pointers are borrowed from the test, so the lists must outlive the receiver. `seen` may
    // be null, and then no addresses are recorded.
    Receiver(std::string id_, std::vector<std::string>* log_, std::vector<const Payload*>* seen_ = nullptr)
        : id(std::move(id_)), log(log_), seen(seen_) {}
    std::string id;
    std::vector<std::string>* log;
    std::vector<const Payload*>* seen;
    std::function<void()> during;  // run inside OnA, after logging

    void OnA(const Payload& objs) {
        log->push_back(id + ".A");
        if (seen) seen->push_back(&objs);
        // Runs after the entry is written, so whatever a nested send logs comes after this
        // receiver's own line.
        if (during) during();
    }
    void OnB(const Payload&) { log->push_back(id + ".B"); }
    void OnThrow(const Payload&) {
        // Written before the throw, so the list shows that the handler was reached.
        log->push_back(id + ".throw");
        throw std::runtime_error("handler failed");
    }
    void OnReadInt(const Payload& objs) {
        // PayloadAt is evaluated before anything is added, so a payload it rejects leaves no
        // entry.
        log->push_back(id + "=" + std::to_string(PayloadAt<int>(objs, 0)));
    }
};

// The tests use these two types only as separate channels; what they stand for in the game plays
// no part.
constexpr SendType kType = SendType::LevelUp;
constexpr SendType kOther = SendType::Replay;

}  // namespace

TEST_F(SendTest, UnregisteredOrEmptyTypeIsDroppedSilently) {
    EXPECT_NO_THROW(Send::SendMsg(SendType::ShowComplete));
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::ShowComplete), 0u);

    std::vector<std::string> log;
    Receiver r{"r", &log};
    Send::RegisterMsg(kType, BroadcastCallBack(&r, &Receiver::OnA));
    Send::UnregisterMsg(kType, BroadcastCallBack(&r, &Receiver::OnA));
    // The type was registered and then emptied, which must behave like one never registered at
    // all.
    EXPECT_NO_THROW(Send::SendMsg(kType));
    EXPECT_TRUE(log.empty());
    // Unregistering what is not registered (also for a type never seen) does nothing.
    EXPECT_NO_THROW(Send::UnregisterMsg(kOther, BroadcastCallBack(&r, &Receiver::OnA)));
    EXPECT_NO_THROW(Send::UnregisterMsg(kType, BroadcastCallBack(&r, &Receiver::OnB)));
}

TEST_F(SendTest, HandlersAreEqualByBindingNotByValue) {
    std::vector<std::string> log;
    Receiver r1{"r1", &log}, r2{"r2", &log};
    EXPECT_TRUE(BroadcastCallBack(&r1, &Receiver::OnA) == BroadcastCallBack(&r1, &Receiver::OnA));
    EXPECT_FALSE(BroadcastCallBack(&r1, &Receiver::OnA) == BroadcastCallBack(&r2, &Receiver::OnA));
    EXPECT_FALSE(BroadcastCallBack(&r1, &Receiver::OnA) == BroadcastCallBack(&r1, &Receiver::OnB));
    int owner = 0;
    // Two lambda expressions never share a type, so equality here can rest only on the owner's
    // address and the number given with it.
    EXPECT_TRUE(BroadcastCallBack(&owner, 1, [](const Payload&) {}) ==
                BroadcastCallBack(&owner, 1, [](const Payload&) {}));
    EXPECT_FALSE(BroadcastCallBack(&owner, 1, [](const Payload&) {}) ==
                 BroadcastCallBack(&owner, 2, [](const Payload&) {}));

    // Registering twice (with fresh values) keeps one registration.
    Send::RegisterMsg(kType, BroadcastCallBack(&r1, &Receiver::OnA));
    Send::RegisterMsg(kType, BroadcastCallBack(&r1, &Receiver::OnA));
    Send::RegisterMsg(kType, BroadcastCallBack(&r1, &Receiver::OnB));  // other method: its own entry
    Send::SendMsg(kType);
    // Three registrations leave two entries, and OnA runs once.
    EXPECT_EQ(log, (std::vector<std::string>{"r1.A", "r1.B"}));

    // A freshly built value bound the same way removes the registered one.
    log.clear();
    Send::UnregisterMsg(kType, BroadcastCallBack(&r1, &Receiver::OnA));
    Send::SendMsg(kType);
    EXPECT_EQ(log, (std::vector<std::string>{"r1.B"}));
}

TEST_F(SendTest, HandlersRunInRegistrationOrderWithTheSamePayloadObject) {
    std::vector<std::string> log;
    std::vector<const Payload*> seen;
    Receiver r1{"r1", &log, &seen}, r2{"r2", &log, &seen}, r3{"r3", &log, &seen};
    // Registered as r2, r1, r3, so that the result cannot be mistaken for an order by name or by
    // address.
    for (Receiver* r : {&r2, &r1, &r3})
        Send::RegisterMsg(kType, BroadcastCallBack(r, &Receiver::OnA));
    const Payload payload{1, 2.5f};
    Send::SendMsg(kType, payload);
    EXPECT_EQ(log, (std::vector<std::string>{"r2.A", "r1.A", "r3.A"}));
    // Comparing addresses and not contents proves that no handler gets a copy of the payload.
    EXPECT_EQ(seen, (std::vector<const Payload*>{&payload, &payload, &payload}));

    // Messages without data all carry the one shared empty array.
    seen.clear();
    Send::SendMsg(kType);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], &EmptyPayload());
}

TEST_F(SendTest, DispatchRunsOverASnapshot) {
    std::vector<std::string> log;
    Receiver self{"self", &log}, later{"later", &log}, added{"added", &log};
    // `self` unregisters itself and the handler after it, and registers a new one, mid-send.
    self.during = [&] {
        Send::UnregisterMsg(kType, BroadcastCallBack(&self, &Receiver::OnA));
        Send::UnregisterMsg(kType, BroadcastCallBack(&later, &Receiver::OnB));
        Send::RegisterMsg(kType, BroadcastCallBack(&added, &Receiver::OnB));
    };
    // `self` must be registered first; otherwise `later` would already have run before being
    // unregistered, and the test would prove nothing.
    Send::RegisterMsg(kType, BroadcastCallBack(&self, &Receiver::OnA));
    Send::RegisterMsg(kType, BroadcastCallBack(&later, &Receiver::OnB));

    Send::SendMsg(kType);
    // `later` still runs although it was unregistered before its turn, and `added` waits for the
    // next send. A receiver must therefore stay alive until a send already under way is over, even
    // after unregistering.
    EXPECT_EQ(log, (std::vector<std::string>{"self.A", "later.B"}));
    log.clear();
    Send::SendMsg(kType);
    EXPECT_EQ(log, (std::vector<std::string>{"added.B"}));
}

TEST_F(SendTest, NestedSendsCompleteBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    Receiver outer{"outer", &log}, inner{"inner", &log}, second{"second", &log};
    outer.during = [&] { Send::SendMsg(kOther); };
    Send::RegisterMsg(kType, BroadcastCallBack(&outer, &Receiver::OnA));
    Send::RegisterMsg(kType, BroadcastCallBack(&second, &Receiver::OnB));
    Send::RegisterMsg(kOther, BroadcastCallBack(&inner, &Receiver::OnB));
    Send::SendMsg(kType);
    // The inner send returns only when its handlers are done, so "inner.B" lands between the two
    // handlers of the outer one.
    EXPECT_EQ(log, (std::vector<std::string>{"outer.A", "inner.B", "second.B"}));
}

TEST_F(SendTest, AFailingHandlerStopsTheSendAndReachesTheSender) {
    std::vector<std::string> log;
    Receiver first{"first", &log}, thrower{"thrower", &log}, last{"last", &log};
    Send::RegisterMsg(kType, BroadcastCallBack(&first, &Receiver::OnB));
    Send::RegisterMsg(kType, BroadcastCallBack(&thrower, &Receiver::OnThrow));
    Send::RegisterMsg(kType, BroadcastCallBack(&last, &Receiver::OnB));
    // The bus does not catch the exception: it reaches the caller, and the handlers behind the
    // thrower are skipped for this send.
    EXPECT_THROW(Send::SendMsg(kType), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"first.B", "thrower.throw"}));

    // A payload that is too short or of another type fails the same way.
    Receiver reader{"reader", &log};
    Send::RegisterMsg(kOther, BroadcastCallBack(&reader, &Receiver::OnReadInt));
    Send::RegisterMsg(kOther, BroadcastCallBack(&last, &Receiver::OnB));
    log.clear();
    EXPECT_THROW(Send::SendMsg(kOther), PayloadError);
    // The stored type must match exactly; a float is not converted to the int the handler asks
    // for.
    EXPECT_THROW(Send::SendMsg(kOther, Payload{1.0f}), PayloadError);
    // `last` is registered behind the reader, so the empty list also shows that neither send got
    // as far as it.
    EXPECT_TRUE(log.empty());
    // The earlier failures leave the registrations as they were, so a fitting payload reaches both
    // handlers.
    Send::SendMsg(kOther, Payload{7});
    EXPECT_EQ(log, (std::vector<std::string>{"reader=7", "last.B"}));
}
