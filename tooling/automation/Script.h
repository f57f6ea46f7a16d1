// Automation scripts: the text format that drives the game headless (--script FILE), that the
// desktop build writes when it records a session (--record FILE) and that the autoplayer writes
// for the throws it chose. Parsing and formatting only; ScriptRunner executes them.
//
// Format: one action per line; '#' starts a comment; blank lines are ignored; words are
// separated by spaces or tabs. Frames are counted from the program's first frame (frame 1).
// An action runs before the frame it belongs to, so pointer events fed by it are dispatched in
// that frame, as if the platform had reported them then.
//
//   at N [ACTION]            wait until frame N is next, then run ACTION (if given); N must not
//                            lie in the past. Recordings put "at N" before every action.
//   wait N                   run N frames
//   until state NAME [MAX]   run frames until the game state is NAME (None, Loading, Main,
//                            Battle, GameOver); fails after MAX frames (default 3600)
//   until player NAME [MAX]  the same for the player's state (Wait, Drag, Shoot, Move, ...)
//   until ready [MAX]        until a throw can start: in Battle, the player waiting, the knife
//                            at rest in the slingshot and a press on it reaching it
//   until button PATH [MAX]  until the window button at PATH would take a press (shown,
//                            enabled, nothing in front of it)
//   down POINT               pointer pressed at POINT
//   move POINT               pointer moved to POINT
//   up POINT                 pointer released at POINT
//   click PATH               press the window button at PATH (for example
//                            Win_MainWindow/Root/btnStart) the way a player's tap does; fails
//                            when the button is missing, hidden, disabled or covered
//   dump [FILE]              write the game's state as one JSON object (standard output if no
//                            FILE is given)
//   hash                     print "hash FRAME HEX": the state hash (see GameProbe.h)
//   expect text PATH TEXT    the text shown by the window object at PATH (for example
//                            Win_MainWindow/Root/wallet/txtGold) reads TEXT: the rest of the
//                            line; rich-text tags are left out and runs of spaces count as one.
//                            Fails, naming the line, when the object is missing, hidden, has no
//                            text or reads otherwise
//   screen W H               the screen (window drawable) is W x H pixels from now on
//   focus lost|gained        the window lost or regained the input focus
//
// POINT is one of:
//   X Y                      screen pixels, origin at the bottom left
//   world X Y Z              the pixel where the main camera sees this world point
//   knife                    a pixel over the knife (where a press takes it up)
//   pull DX DZ               the pixel that holds the aiming knife at its rest point in the
//                            slingshot moved by DX across and DZ along the runway (DZ < 0 pulls
//                            back); the drag's own limits still apply
// Every POINT is turned into pixels when its action runs; recordings hold pixels only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

enum class ActionKind : int32_t {
    At,  // only waits for a frame (an "at N" line without an action)
    Wait,
    Until,
    Down,
    Move,
    Up,
    Click,
    Dump,
    Hash,
    ExpectText,
    Screen,
    Focus,
};

enum class PointKind : int32_t { Screen, World, Knife, Pull };
enum class UntilKind : int32_t { GameState, PlayerState, Ready, Button };

struct ScriptAction {
    ActionKind kind = ActionKind::Wait;
    int line = 0;     // line in its script (from 1); 0 for actions made by code
    int atFrame = 0;  // > 0: runs before this frame ("at N")
    PointKind point = PointKind::Screen;
    engine::Vec3 v{0, 0, 0};  // pixels (x, y); a world point; a pull (dx, 0, dz)
    UntilKind until = UntilKind::GameState;
    int32_t stateValue = 0;  // the game or player state waited for
    std::string text;        // button path (click, until button), dump file, text path
    std::string expected;    // the text "expect text" wants
    int count = 0;           // frames to wait; most frames an "until" may take; screen width
    int count2 = 0;          // screen height
    bool gained = false;     // focus

    bool IsPointer() const {
        return kind == ActionKind::Down || kind == ActionKind::Move || kind == ActionKind::Up;
    }
};

/// Parses one line (`lineNo` from 1). Blank and comment lines give no action. A malformed line
/// returns false with `error` saying what is wrong ("line 3: ...").
bool ParseScriptLine(std::string_view line, int lineNo, std::optional<ScriptAction>& out, std::string& error);
/// Parses a whole script; stops at the first malformed line.
bool ParseScript(std::string_view text, std::vector<ScriptAction>& out, std::string& error);
/// The line that parses back to `a` (floats in their shortest exact form).
std::string FormatScriptAction(const ScriptAction& a);

/// Helpers for code that makes actions.
ScriptAction PointerAction(ActionKind kind, const engine::Vec2& pixels, int atFrame = 0);
ScriptAction ClickAction(const std::string& path, int atFrame = 0);
