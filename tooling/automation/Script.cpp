/*
 * Translates between script text and ScriptAction values, in both directions. ParseScript cuts the
 * text into lines, ParseScriptLine strips the comment and the optional "at" prefix, and
 * ParseAction reads the verb with its arguments, leaving pointer positions to ParsePoint. The
 * inner parsers return a bare reason, to which ParseScriptLine adds the line number.
 * FormatScriptAction writes an action back as a line, and the two small builders at the end make
 * actions without any text. A new verb needs a branch in both ParseAction and FormatScriptAction.
 */
#include "tooling/automation/Script.h"

#include <array>
#include <charconv>
#include <cmath>

#include "frame/GameStateMgr.h"
#include "play/level/PlayerState.h"

namespace {

// The frame count an "until" gets when the line gives none: a minute at 60 frames a second.
constexpr int kDefaultUntilFrames = 3600;

// The states a script can wait for, named as the game names them.
constexpr std::array kGameStates{GameState::None, GameState::Loading, GameState::Main, GameState::Battle,
                                 GameState::GameOver};
// The error messages in ParseAction spell these names out again, so a state added to either list
// belongs there too.
constexpr std::array kPlayerStates{PlayerState::Wait,   PlayerState::Drag, PlayerState::Shoot,
                                   PlayerState::Finish, PlayerState::Move, PlayerState::Final};

std::string StateText(GameState s) {
    return GameStateText(s);
}
std::string StateText(PlayerState s) {
    return PlayerStateText(s);
}

// The match is exact, including case. Without a match `out` keeps its value.
template <typename State, size_t N>
bool Lookup(const std::array<State, N>& states, std::string_view name, int32_t& out) {
    for (State s : states)
        if (name == StateText(s)) {
            out = static_cast<int32_t>(s);
            return true;
        }
    return false;
}

// The words are views into `line`, so they last only as long as its text does. A carriage return
// counts as a blank, which lets scripts with Windows line ends parse: "wait 5\r" gives "wait" and
// "5".
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        // Blanks at the end of the line leave i equal to j, and no empty word is stored.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be a number: "12a" fails, and so does a value too large for an int. On
// failure `out` may already have changed, as "12a" leaves 12 in it.
bool ToInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", hence the check for a finite value.
bool ToFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// to_chars gives the shortest text that reads back as the same float, independent of the locale,
// so a formatted point parses to the same numbers.
std::string FloatText(float f) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// Puts one space between words whatever stood in the line, so a run of blanks inside a path or
// text shrinks to one.
std::string Joined(const std::vector<std::string_view>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        if (i > from) s += ' ';
        s += w[i];
    }
    return s;
}

// Reads POINT from w[i...] (the rest of the line).
bool ParsePoint(const std::vector<std::string_view>& w, size_t i, ScriptAction& a, std::string& why) {
    // `i` may equal w.size(), which leaves n at 0 and ends in the general error below, but it must
    // not be larger, or the unsigned difference would wrap.
    const size_t n = w.size() - i;
    if (n >= 1 && w[i] == "world") {
        // The count is tested first, so the indexing after it stays within the words.
        if (n != 4 || !ToFloat(w[i + 1], a.v.x) || !ToFloat(w[i + 2], a.v.y) || !ToFloat(w[i + 3], a.v.z)) {
            why = "\"world\" wants three numbers X Y Z";
            return false;
        }
        a.point = PointKind::World;
        return true;
    }
    if (n >= 1 && w[i] == "knife") {
        a.point = PointKind::Knife;
        if (n != 1) {
            why = "\"knife\" takes no numbers (a pull point is: pull DX DZ)";
            return false;
        }
        return true;
    }
    // The two numbers go into x and z; y is left as it was.
    if (n >= 1 && w[i] == "pull") {
        a.point = PointKind::Pull;
        if (n != 3 || !ToFloat(w[i + 1], a.v.x) || !ToFloat(w[i + 2], a.v.z)) {
            why = "\"pull\" wants two numbers DX DZ";
            return false;
        }
        return true;
    }
    if (n != 2 || !ToFloat(w[i], a.v.x) || !ToFloat(w[i + 1], a.v.y)) {
        why = "a point is X Y (pixels), world X Y Z, knife, or pull DX DZ";
        return false;
    }
    a.point = PointKind::Screen;
    return true;
}

// Expects w[i] to exist, which ParseScriptLine ensures. On failure `a` may be half filled, so the
// caller uses it only when this returns true.
bool ParseAction(const std::vector<std::string_view>& w, size_t i, ScriptAction& a, std::string& why) {
    const std::string_view verb = w[i];
    const size_t n = w.size() - i - 1;  // words after the verb
    if (verb == "wait") {
        a.kind = ActionKind::Wait;
        if (n != 1 || !ToInt(w[i + 1], a.count) || a.count < 0) {
            why = "\"wait\" wants a number of frames (0 or more)";
            return false;
        }
        return true;
    }
    if (verb == "until") {
        a.kind = ActionKind::Until;
        // Set first, so that a number at the end of the line can replace it.
        a.count = kDefaultUntilFrames;
        size_t rest = i + 1;
        if (n >= 1 && w[i + 1] == "ready") {
            a.until = UntilKind::Ready;
            rest = i + 2;
        } else if (n >= 2 && w[i + 1] == "state") {
            a.until = UntilKind::GameState;
            if (!Lookup(kGameStates, w[i + 2], a.stateValue)) {
                why = "unknown game state \"" + std::string(w[i + 2]) +
                      "\" (None, Loading, Main, Battle, GameOver)";
                return false;
            }
            rest = i + 3;
        } else if (n >= 2 && w[i + 1] == "player") {
            a.until = UntilKind::PlayerState;
            if (!Lookup(kPlayerStates, w[i + 2], a.stateValue)) {
                why = "unknown player state \"" + std::string(w[i + 2]) +
                      "\" (Wait, Drag, Shoot, Finish, Move, Final)";
                return false;
            }
            rest = i + 3;
        } else if (n >= 2 && w[i + 1] == "button") {
            a.until = UntilKind::Button;
            // The path is a single word here, unlike that of "click", because a frame count may
            // follow it.
            a.text = std::string(w[i + 2]);
            rest = i + 3;
        } else {
            why =
                "\"until\" wants: state NAME, player NAME, ready or button PATH (and at most a number of "
                "frames)";
            return false;
        }
        // `rest` is the index of the first word after the condition. In "until state Battle 600"
        // it is 3 of 4 words, so 600 becomes the count; in "until state Battle" it equals the word
        // count and the default stays.
        if (rest < w.size()) {
            if (rest + 1 != w.size() || !ToInt(w[rest], a.count) || a.count < 1) {
                why = "the most frames of \"until\" is one number above 0";
                return false;
            }
        }
        return true;
    }
    if (verb == "down" || verb == "move" || verb == "up") {
        a.kind = verb == "down" ? ActionKind::Down : verb == "move" ? ActionKind::Move : ActionKind::Up;
        return ParsePoint(w, i + 1, a, why);
    }
    if (verb == "click") {
        a.kind = ActionKind::Click;
        if (n < 1) {
            why = "\"click\" wants the path of a button";
            return false;
        }
        // Takes the rest of the line, so a button path may contain spaces.
        a.text = Joined(w, i + 1);
        return true;
    }
    if (verb == "dump") {
        a.kind = ActionKind::Dump;
        if (n > 1) {
            why = "\"dump\" takes at most a file name";
            return false;
        }
        if (n == 1) a.text = std::string(w[i + 1]);
        return true;
    }
    if (verb == "hash") {
        a.kind = ActionKind::Hash;
        if (n != 0) {
            why = "\"hash\" takes nothing";
            return false;
        }
        return true;
    }
    if (verb == "expect") {
        a.kind = ActionKind::ExpectText;
        if (n < 2 || w[i + 1] != "text") {
            why = "\"expect\" wants: text PATH TEXT";
            return false;
        }
        if (n < 3) {
            why = "\"expect text\" wants the path of a text and the text it should read";
            return false;
        }
        a.text = std::string(w[i + 2]);
        // The path is one word and the expected text is all that follows: "expect text Main/Gold
        // 35 gold" looks for "35 gold" at "Main/Gold".
        a.expected = Joined(w, i + 3);
        return true;
    }
    if (verb == "screen") {
        a.kind = ActionKind::Screen;
        // Both numbers must be read before their ranges are tested; each side may be 1 to 16384.
        if (n != 2 || !ToInt(w[i + 1], a.count) || !ToInt(w[i + 2], a.count2) || a.count < 1 ||
            a.count2 < 1 || a.count > 16384 || a.count2 > 16384) {
            why = "\"screen\" wants a width and a height in pixels";
            return false;
        }
        return true;
    }
    if (verb == "focus") {
        a.kind = ActionKind::Focus;
        if (n != 1 || (w[i + 1] != "lost" && w[i + 1] != "gained")) {
            why = "\"focus\" wants lost or gained";
            return false;
        }
        a.gained = w[i + 1] == "gained";
        return true;
    }
    why = "unknown action \"" + std::string(verb) + "\"";
    return false;
}

// The counterpart of ParsePoint: each form it writes is one that ParsePoint reads.
std::string PointText(const ScriptAction& a) {
    switch (a.point) {
        case PointKind::World:
            return "world " + FloatText(a.v.x) + " " + FloatText(a.v.y) + " " + FloatText(a.v.z);
        case PointKind::Knife:
            return "knife";
        case PointKind::Pull:
            return "pull " + FloatText(a.v.x) + " " + FloatText(a.v.z);
        case PointKind::Screen:
            break;
    }
    return FloatText(a.v.x) + " " + FloatText(a.v.y);
}

}  // namespace

// A blank line or a pure comment succeeds with `out` empty, so callers must check `out` as well as
// the return value.
bool ParseScriptLine(std::string_view line, int lineNo, std::optional<ScriptAction>& out,
                     std::string& error) {
    out.reset();
    // The cut is made at the first '#' wherever it stands, so a path or an expected text cannot
    // contain one.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) return true;
    ScriptAction a;
    a.line = lineNo;
    size_t i = 0;
    std::string why;
    if (w[0] == "at") {
        // Frames start at 1 because FormatScriptAction takes an atFrame of 0 as having no "at".
        if (w.size() < 2 || !ToInt(w[1], a.atFrame) || a.atFrame < 1) {
            error = "line " + std::to_string(lineNo) + ": \"at\" wants a frame number (from 1)";
            return false;
        }
        i = 2;
        // "at 120" on its own is an action too, with nothing to do besides its frame.
        if (w.size() == 2) {
            a.kind = ActionKind::At;
            out = a;
            return true;
        }
        if (w[2] == "at") {
            error = "line " + std::to_string(lineNo) + ": one \"at\" per line";
            return false;
        }
    }
    if (!ParseAction(w, i, a, why)) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    }
    out = a;
    return true;
}

// Stops at the first bad line; `out` then still holds the actions of the lines before it.
bool ParseScript(std::string_view text, std::vector<ScriptAction>& out, std::string& error) {
    out.clear();
    int lineNo = 0;
    size_t start = 0;
    // The comparison admits start == size, so empty text and the empty piece after a final newline
    // pass through as a blank line. The break below ends the loop once the end of the text is
    // reached.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script.
        ++lineNo;
        std::optional<ScriptAction> a;
        if (!ParseScriptLine(text.substr(start, end - start), lineNo, a, error)) return false;
        if (a) out.push_back(*a);
        if (end == text.size()) break;
        start = end + 1;
    }
    return true;
}

std::string FormatScriptAction(const ScriptAction& a) {
    std::string s = a.atFrame > 0 ? "at " + std::to_string(a.atFrame) : "";
    // Adds the space only after an "at" prefix, so a line without one does not begin with a blank.
    auto add = [&s](const std::string& part) {
        if (!s.empty()) s += ' ';
        s += part;
    };
    switch (a.kind) {
        case ActionKind::At:
            // An At action without a frame has no text of its own, so it is written as a wait of
            // no frames, which still parses.
            if (s.empty()) s = "wait 0";
            break;
        case ActionKind::Wait:
            add("wait " + std::to_string(a.count));
            break;
        case ActionKind::Until:
            if (a.until == UntilKind::Ready)
                add("until ready");
            else if (a.until == UntilKind::Button)
                add("until button " + a.text);
            else if (a.until == UntilKind::GameState)
                add(std::string("until state ") + StateText(static_cast<GameState>(a.stateValue)));
            else
                add(std::string("until player ") + StateText(static_cast<PlayerState>(a.stateValue)));
            // The count is written even when it is the default: "until ready" comes back as "until
            // ready 3600".
            add(std::to_string(a.count));
            break;
        case ActionKind::Down:
            add("down " + PointText(a));
            break;
        case ActionKind::Move:
            add("move " + PointText(a));
            break;
        case ActionKind::Up:
            add("up " + PointText(a));
            break;
        case ActionKind::Click:
            add("click " + a.text);
            break;
        case ActionKind::Dump:
            add(a.text.empty() ? std::string("dump") : "dump " + a.text);
            break;
        case ActionKind::Hash:
            add("hash");
            break;
        case ActionKind::ExpectText:
            add("expect text " + a.text + " " + a.expected);
            break;
        case ActionKind::Screen:
            add("screen " + std::to_string(a.count) + " " + std::to_string(a.count2));
            break;
        case ActionKind::Focus:
            add(a.gained ? "focus gained" : "focus lost");
            break;
    }
    return s;
}

// `kind` should be Down, Move or Up, the kinds whose point FormatScriptAction writes out. The
// pixels go into x and y, as ParsePoint stores them.
ScriptAction PointerAction(ActionKind kind, const engine::Vec2& pixels, int atFrame) {
    ScriptAction a;
    a.kind = kind;
    a.point = PointKind::Screen;
    a.v = engine::Vec3(pixels.x, pixels.y, 0);
    a.atFrame = atFrame;
    return a;
}

ScriptAction ClickAction(const std::string& path, int atFrame) {
    ScriptAction a;
    a.kind = ActionKind::Click;
    a.text = path;
    a.atFrame = atFrame;
    return a;
}
