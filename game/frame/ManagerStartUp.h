// The managers' initialisation as the program's start-up runs it, in its one order. The launch
// component runs all of it; the test worlds run the part they need through the same calls, so an
// order that breaks the game breaks their tests too.
//
// Promises: InitAll is InitPlay's and InitProgress's work, after the social SDK's wrapper and the
// analytics SDK, and nothing else (no state switch, no music).
#pragma once

struct ManagerStartUp {
    /// Level play: the knife and player managers first, since the level manager's first load
    /// sends the messages they handle (the player made, then its knife), then the level manager
    /// (which loads the current level) and the battle manager.
    static void InitPlay();
    /// The player's progress: grade, currency and score, then the shop before the tasks (a task
    /// that is due when the tasks load completes there and then, and its shop item unlocks only
    /// if the shop listens already), then sign-in and settings.
    static void InitProgress();
    /// The whole order: the social SDK's wrapper, the analytics SDK, InitPlay, InitProgress.
    static void InitAll();
};
