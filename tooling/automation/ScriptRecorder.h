// Writes a session down as an automation script (format in Script.h) that replays it exactly:
// every line carries the frame it belongs to ("at N ..."), points are pixels, and each line is
// written out at once, so a session that ends abruptly still leaves what it did.
#pragma once

#include <cstdio>
#include <string>

#include "engine/platform/RecordingPlatform.h"
#include "tooling/automation/Script.h"

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    /// Starts the file with a comment saying how to replay it. False with `error` when it cannot
    /// be written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_file != nullptr; }
    /// One action; its atFrame says the frame.
    void Write(const ScriptAction& a);
    /// What a frame received from the window.
    void Write(const engine::RecordedFrame& f);
    /// A comment line.
    void Comment(const std::string& text);
    void Close();
    int Lines() const { return m_lines; }

private:
    std::FILE* m_file = nullptr;
    int m_lines = 0;
};
