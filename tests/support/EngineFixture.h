// A fresh headless engine for each test, with the log captured (and kept quiet).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        log = std::make_unique<engine::LogCapture>();
        eng = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        eng.reset();
        log.reset();
    }
    engine::Scene& scene() { return eng->scene(); }

    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> eng;
};
