// Read-only views of the running game for automation: the state as JSON (what --state-out and
// the "dump" action write), the state hash the determinism checks compare, and the moments the
// scripts and the autoplayer wait for. Nothing here changes the game.
//
// State hash: FNV-1a (64 bit) over every object of the scene, kept roots included, in tree
// order (name, tag, layer, active flag and the exact bits of the local position, rotation and
// scale), followed by the game's numbers (game state, Level, LogLevel, the level's gold and
// flags, the player's and the knife's states, the time scale, the wallet, score, best score,
// grade, experience and item in use, the frame number). Two runs that
// give the same hash went through the same states bit for bit.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

class GameProbe {
public:
    /// The state: frame, game state, Level, LogLevel, the level (name, Gold, flags, next point),
    /// the player and the knife (positions and states), the main camera, the player's progress
    /// (wallet, score, best score, grade, experience, task counters and states, item in use), the
    /// open windows, the texts they show (VisibleTexts) and the state hash.
    static nlohmann::json State();
    /// Every text shown now by an open window, by its path ("Win_MainWindow/Root/wallet/txtGold"):
    /// texts under an active object that are not empty nor faded out, rich-text tags left out.
    static nlohmann::json VisibleTexts();
    /// The text shown by the object at `path` (its Text component), as VisibleTexts gives it with
    /// runs of white space made one space. False with `error` when the object is missing or
    /// hidden or carries no text.
    static bool TextAt(const std::string& path, std::string& text, std::string& error);
    /// `s` with every run of white space made one space, and none at either end.
    static std::string CollapseSpaces(const std::string& s);
    /// The hash over the whole scene and the game's numbers (see above).
    static uint64_t StateHash();
    /// A hash of what decides the outcome of the next throw: the level object's tree, the
    /// player's, the knife's and the camera's, the template number, the level's gold and flags.
    /// Two moments with the same value play the same from there on (the frame, LogLevel and
    /// objects that only show things, such as windows and the aiming dots, are left out, and so
    /// is whatever lies under an inactive object).
    static uint64_t PlayHash();
    /// 16 lowercase hex digits.
    static std::string HashText(uint64_t hash);

    /// A throw can start: in Battle, the level going on, the player waiting, the knife at rest
    /// in the slingshot (not aimed, flying, stopped, turning back or gliding back) and no window
    /// element in front of it. Then a press on the knife in the next frame takes: the knife
    /// follows it. (The pick reads the world as the last step left it, so a knife put back a
    /// moment ago counts from the frame after; the probe itself changes nothing.)
    static bool ReadyToThrow();
    /// Walls the knife has bounced off since its last launch (0 without a knife).
    static int KnifeWallBounces();
    /// The knife is flying.
    static bool KnifeFlying();
    /// "ready", "aiming", "flying", "stopped", "turning back", "gliding back" or "none".
    static std::string KnifeStateText();
    /// The player's state as a name ("Wait", "Drag", ...), "none" without a player.
    static std::string PlayerStateText();
    /// The game state's name ("Battle") or its number.
    static std::string GameStateName();
    static int32_t GameStateValue();
    static int32_t PlayerStateValue();  // -1 without a player
};
