// Engine test whose plain singletons (the bus among them) start fresh and are torn down after.
#pragma once

#include "frame/Singleton.h"
#include "support/EngineFixture.h"

class FrameTest : public EngineTest {
protected:
    void SetUp() override {
        ResetSingletonsForTest();
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ResetSingletonsForTest();
    }
};
