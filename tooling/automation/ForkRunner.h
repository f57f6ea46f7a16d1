// Tries things ahead of time on the real simulation: each job runs in a forked copy of this
// process, which carries on from exactly the state the parent is in, plays what it was asked to
// and reports back through a pipe; the parent's game is untouched.
// Promises: a child writes nothing the parent owns. Its standard output and error go nowhere
// (unless SLINGSLICE_AUTOPLAY_VERBOSE is set), it closes the log file and the analytics file,
// and it plays on a private copy of the preference file, removed when it ends. A child never
// returns into the caller: it ends with _exit, so no exit handlers or destructors of the parent's
// objects run in it.
// Only for a headless process: a child must not touch a window, GL context or audio thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ForkRunner {
public:
    /// Runs `job(i)` for i in 0..n-1, each in its own child, at most `parallel` at a time, and
    /// returns what each job returned (in order). A child that died or wrote nothing gives "".
    static std::vector<std::string> Run(int n, int parallel, const std::function<std::string(int)>& job);

    /// Whether this process is a child made by Run (its jobs may fork again).
    static bool InChild();
    /// Children made so far by this process and its ancestors' calls (for the figures).
    static long ChildrenStarted();
};
