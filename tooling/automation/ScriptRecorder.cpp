/*
 * Turns the input a frame received into script lines and appends them to the open file. Write for
 * a frame expands it into screen, focus and pointer actions stamped with that frame's number, and
 * each goes through the single-action Write, which formats, flushes and counts it. While no file
 * is open, writes are dropped silently.
 */
#include "tooling/automation/ScriptRecorder.h"

ScriptRecorder::~ScriptRecorder() {
    Close();
}

bool ScriptRecorder::Open(const std::string& path, std::string& error) {
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    Comment("Slingslice recording; replay it with: slingslice --headless --script FILE");
    return true;
}

void ScriptRecorder::Write(const ScriptAction& a) {
    if (!m_file) return;
    const std::string line = FormatScriptAction(a);
    std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
    ++m_lines;
}

void ScriptRecorder::Write(const engine::RecordedFrame& f) {
    // The screen line goes first because ScriptRunner::ApplyLeadingScreen stops at the first
    // action of another kind.
    if (f.screenChanged) {
        ScriptAction s;
        s.kind = ActionKind::Screen;
        s.count = f.width;
        s.count2 = f.height;
        s.atFrame = f.frame;
        Write(s);
    }
    for (bool gained : f.focus) {
        ScriptAction a;
        a.kind = ActionKind::Focus;
        a.gained = gained;
        a.atFrame = f.frame;
        Write(a);
    }
    for (const engine::PointerFeed& e : f.events) {
        const ActionKind kind = e.kind == engine::PointerFeed::Kind::Down ? ActionKind::Down
                                : e.kind == engine::PointerFeed::Kind::Up ? ActionKind::Up
                                                                          : ActionKind::Move;
        Write(PointerAction(kind, e.screen, f.frame));
    }
}

void ScriptRecorder::Comment(const std::string& text) {
    if (!m_file) return;
    std::fprintf(m_file, "# %s\n", text.c_str());
    std::fflush(m_file);
}

void ScriptRecorder::Close() {
    if (m_file) std::fclose(m_file);
    // Cleared so that a second Close, as from the destructor, does nothing.
    m_file = nullptr;
}
