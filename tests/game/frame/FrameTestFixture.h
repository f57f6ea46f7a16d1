// Engine test for the game's frame code: the plain singletons (the bus among them) belong to the
// engine, so each test starts with fresh ones.
#pragma once

#include "support/EngineFixture.h"

using FrameTest = EngineTest;
