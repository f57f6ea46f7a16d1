/*
 * Turns the argument list into options in one left-to-right pass, then checks the options against
 * each other once all are known. An argument starting with "--" is split at its "=" if it has one,
 * and the name picks a branch that either refuses a value or takes one, from the split or from the
 * next argument. Numbers go through strict helpers that accept only a whole string. The first
 * problem fills the result's error and ends the parsing, so options returned beside an error may
 * be half filled and are not to be used.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {
namespace {

// True only when the whole of `s` is one decimal int: "30" passes, while "30x", " 30", "+30" and a
// number too large for int fail. A minus sign is accepted, so callers check the range themselves.
// `out` can change even on failure: "30x" leaves 30 in it.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // `ec` alone would let "30x" through, since from_chars stops at the first character it cannot
    // use and still reports success; `p == end` demands that nothing is left over.
    return ec == std::errc() && p == end;
}

// Splits at the first lower-case "x": "540x960" gives 540 and 960. "540x" fails on its empty
// second half and "1x2x3" on "2x3". Both sides must be from 1 to 16384. `w` may already be
// overwritten when the height turns out bad.
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

}  // namespace

// An option given twice keeps its last value, because each branch simply assigns again. Whoever
// calls this must test Ok() before reading the options.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    CommandLineOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // rfind with position 0 is a prefix test. Only "--" names are split, so "-h=1" stays whole
        // and ends up as an unknown option.
        if (name.rfind("--", 0) == 0) {
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                // Cut at the first "=", so a value may hold more of them. The value is copied
                // before `name` is shortened, as both come from the same string: "--frames=30" has
                // its "=" at index 8, giving "30" and then "--frames".
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // Leaves a non-empty text in `value`, or sets the error and returns false; `what`
        // completes the message "NAME needs ...". Whether the text is a valid number or word is
        // for the branch to check.
        auto takeValue = [&](const char* what) -> bool {
            if (inlineValue) {
                if (value.empty()) {
                    r.error = name + " needs " + what;
                    return false;
                }
                return true;
            }
            // The bounds test comes first because it guards the access to args[i + 1]. A following
            // "--" argument counts as the next option, so "--frames --stats" reports a missing
            // number. A value that itself starts with "--" has to be written after "=". A single
            // dash passes: "--frames -5" reaches the range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = name + " needs " + what;
                return false;
            }
            // Advancing the loop's own `i` consumes the value; otherwise the next round would read
            // it as an argument of its own.
            value = args[++i];
            // An empty value ("--data-dir ''") would quietly mean the default: it is as missing.
            if (value.empty()) {
                r.error = name + " needs " + what + " (it was given an empty one)";
                return false;
            }
            return true;
        };
        auto noValue = [&]() -> bool {
            // Tests the flag and not `value`, so "--stats=" is refused just like "--stats=1".
            if (inlineValue) {
                r.error = name + " takes no value";
                return false;
            }
            return true;
        };

        if (name == "--help" || name == "-h") {
            if (!noValue()) return r;
            o.help = true;
        } else if (name == "--version") {
            if (!noValue()) return r;
            o.version = true;
        } else if (name == "--fullscreen") {
            if (!noValue()) return r;
            o.fullscreen = true;
        } else if (name == "--headless") {
            if (!noValue()) return r;
            o.headless = true;
        } else if (name == "--stats") {
            if (!noValue()) return r;
            o.stats = true;
        } else if (name == "--assets") {
            if (!takeValue("a folder")) return r;
            o.assetsDir = value;
        } else if (name == "--data-dir") {
            if (!takeValue("a folder")) return r;
            o.dataDir = value;
        } else if (name == "--screenshot") {
            if (!takeValue("a file name")) return r;
            o.screenshot = value;
        } else if (name == "--scene") {
            if (!takeValue("a scene name")) return r;
            o.scene = value;
        } else if (name == "--size") {
            if (!takeValue("WIDTHxHEIGHT")) return r;
            // Writes straight into the options, so "900x0" leaves the width at 900; returning with
            // the error is what keeps it from being used.
            if (!ParseSize(value, o.width, o.height)) {
                r.error = "--size wants WIDTHxHEIGHT in pixels (for example 540x960), not \"" + value + "\"";
                return r;
            }
            // Tells an explicit "--size 540x960" from the defaults, which are the same numbers.
            o.sizeGiven = true;
        } else if (name == "--frames") {
            if (!takeValue("a number of frames")) return r;
            // With values below 1 refused, a negative `frames` can only be the default, which the
            // --screenshot check after the loop relies on.
            if (!ParseInt(value, o.frames) || o.frames < 1) {
                r.error = "--frames wants a whole number of frames above 0, not \"" + value + "\"";
                return r;
            }
        } else if (name == "--script") {
            if (!takeValue("a script file")) return r;
            o.automation.script = value;
        } else if (name == "--state-out") {
            if (!takeValue("a file name")) return r;
            o.automation.stateOut = value;
        } else if (name == "--record") {
            if (!takeValue("a file name")) return r;
            o.automation.record = value;
        } else if (name == "--autoplay") {
            if (!takeValue("a number of levels")) return r;
            if (!ParseInt(value, o.automation.autoplay) || o.automation.autoplay < 1) {
                r.error = "--autoplay wants a whole number of levels above 0, not \"" + value + "\"";
                return r;
            }
        } else if (name == "--use-item") {
            if (!takeValue("a shop item id")) return r;
            // 0 is a valid id here, unlike the counts, which start at 1.
            if (!ParseInt(value, o.automation.useItem) || o.automation.useItem < 0) {
                r.error = "--use-item wants a shop item id (0 or more), not \"" + value + "\"";
                return r;
            }
        } else if (name == "--report") {
            if (!takeValue("text or json")) return r;
            if (value != "json" && value != "text") {
                r.error = "--report wants text or json, not \"" + value + "\"";
                return r;
            }
            // Assigned both ways, so a later "--report text" undoes an earlier "--report json".
            o.automation.reportJson = value == "json";
        } else if (name == "--memory-every") {
            if (!takeValue("a number of levels")) return r;
            if (!ParseInt(value, o.automation.memoryEvery) || o.automation.memoryEvery < 1) {
                r.error = "--memory-every wants a whole number of levels above 0, not \"" + value + "\"";
                return r;
            }
        } else if (name == "--search") {
            if (!takeValue("climb, full or quick")) return r;
            if (value == "climb") {
                o.automation.search = ThrowSearch::Climb;
            } else if (value == "full") {
                o.automation.search = ThrowSearch::Full;
            } else if (value == "quick") {
                o.automation.search = ThrowSearch::Quick;
            } else {
                r.error = "--search wants climb, full or quick, not \"" + value + "\"";
                return r;
            }
        } else if (name == "--jobs") {
            if (!takeValue("a number")) return r;
            if (!ParseInt(value, o.automation.jobs) || o.automation.jobs < 1 || o.automation.jobs > 64) {
                r.error = "--jobs wants a number from 1 to 64, not \"" + value + "\"";
                return r;
            }
        } else if (name.rfind("-", 0) == 0) {
            // Must stay behind all the known names, since it catches whatever else starts with a
            // dash. For "--foo=1" the message names only "--foo".
            r.error = "unknown option " + name;
            return r;
        } else {
            // Bare words land here, and so does an empty argument.
            r.error = "unexpected argument \"" + name + "\"";
            return r;
        }
    }
    // Derived after the loop because --headless may stand anywhere on the line.
    o.automation.windowed = !o.headless;
    // Help and version skip the checks between options, so "--help --headless --fullscreen" still
    // shows the help. A malformed argument wins over both, as the loop has already returned.
    if (o.help || o.version) return r;
    if (o.headless && !o.screenshot.empty()) {
        r.error = "--screenshot needs a window and cannot be used with --headless";
    } else if (!o.screenshot.empty() && o.frames < 0) {
        // main asks for the picture when the frame index equals frames - 1, so "--frames 10"
        // captures frame 9; with the default of -1 that moment would never come.
        r.error = "--screenshot needs --frames N (the picture is of the last frame)";
    } else if (o.headless && o.fullscreen) {
        r.error = "--fullscreen has no effect with --headless";
    } else if (!o.automation.script.empty() && o.automation.autoplay > 0) {
        r.error = "--script and --autoplay cannot be used together";
    } else if (o.automation.reportJson && o.automation.autoplay == 0) {
        r.error = "--report json needs --autoplay N (it reports the levels the autoplayer plays)";
    }
    return r;
}

// Written by hand, not built from the parser: a new option, or a changed default or limit, has to
// be entered here as well. `program` appears only in the first line.
std::string CommandLineUsage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Slingslice: throw the knife, slice the fruit.\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --assets DIR        resource folder (default: the assets folder beside the program)\n"
           "  --data-dir DIR      folder for saved data and the log (default: $SLINGSLICE_DATA_DIR,\n"
           "                      else $XDG_DATA_HOME/slingslice or ~/.local/share/slingslice)\n"
           "  --size WxH          window size in pixels (default 540x960)\n"
           "  --fullscreen        start in fullscreen (F11 toggles)\n"
           "  --headless          run without a window, sound or drawing (1/60 s per frame)\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   save the last frame as a PNG (needs --frames; the frames then\n"
           "                      run on a fixed 1/60 s clock, so the picture repeats)\n"
           "  --stats             at exit, per game state: the median and 99th percentile of\n"
           "                      the frames' work (the wait for the frame pace left out) and,\n"
           "                      in a window, their draw calls and triangles\n"
           "  --scene NAME        scene to start with (a template under Scenes/)\n"
           "\n"
           "Automation (frames then run on a fixed 1/60 s clock, in a window too):\n"
           "  --script FILE       drive the game with a script (format: README, \"Automation\");\n"
           "                      headless, the run ends with the script\n"
           "  --autoplay N        play N levels from the saved progress, choosing each throw by\n"
           "                      trying candidates ahead; one line per level\n"
           "  --report json       with --autoplay: one JSON object per level instead\n"
           "  --record FILE       write the session's pointer input (and what a script or the\n"
           "                      autoplayer did) as a script that replays it headless\n"
           "  --state-out FILE    write the game's state as JSON at the end\n"
           "  --memory-every N    with --autoplay: print the resident memory every N levels\n"
           "  --jobs N            with --autoplay: candidate throws tried at once (default: up\n"
           "                      to 4, by the machine)\n"
           "  --search MODE       with --autoplay: how candidate throws are searched: climb\n"
           "                      (default: a coarse grid, then to the best on the fine one),\n"
           "                      full (every candidate), quick (a coarser grid, for runs that\n"
           "                      test the program rather than the levels)\n"
           "  --use-item N        before the start, unlock shop item N and choose it as the item\n"
           "                      in use (written to the saved progress), so the knife shows it\n";
}

}  // namespace app
