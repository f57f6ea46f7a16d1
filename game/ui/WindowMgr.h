// The window manager: creates each window from its template the first time it is asked for
// ("ui/Win_" + class name), keeps it for the rest of the run, and opens and closes windows by
// their class name. It records the open windows in the order they were opened.
//
// Promises:
// - A window is created once; closing only deactivates it. A name whose template is missing, or
//   whose template carries no window component, is remembered as missing: later requests give
//   nothing without loading again (and log only "open window fail window is null ").
// - Opening an open window, or closing a closed one, does nothing.
// - Opening a window of a group other than 0 first closes the open windows of that group, in the
//   order they were opened.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "frame/Singleton.h"

class BaseWindow;

class WindowMgr : public Singleton<WindowMgr> {
public:
    /// Opens the window of class T (T::ClassName()).
    template <class T>
    void OpenWindow() {
        OpenWindow(std::string(T::ClassName()));
    }
    template <class T>
    void CloseWindow() {
        CloseWindow(std::string(T::ClassName()));
    }
    /// Opens the window registered under `name` (creating it on first use).
    void OpenWindow(const std::string& name);
    /// Closes the window registered under `name`. A name never asked for is created here, hidden.
    void CloseWindow(const std::string& name);
    /// Closes, through each window's own CloseWindow, every open window of group `group`.
    void CloseGroupWindow(int group);

    /// The window under `name`, created on first request; nullptr when it cannot be made.
    BaseWindow* GetWindow(const std::string& name);
    /// Makes a window object from its template and places it on its canvas; nullptr on failure.
    BaseWindow* InstantiateWin(const std::string& name);
    /// Puts the window on the canvas of its WindowType.
    void WinSetParent(BaseWindow* window);

    void Init() {}
    void Clear() {}

    /// Names of the open windows, in the order they were opened.
    const std::vector<std::string>& OpenList() const { return openList; }
    /// Whether `name` was asked for already (also when its creation failed).
    bool Knows(const std::string& name) const { return allList.count(name) != 0; }

private:
    friend class Singleton<WindowMgr>;
    WindowMgr() = default;

    struct Entry {
        engine::Ref<BaseWindow> window;
        bool failed = false;  // creation failed: the name stays missing for the run
    };
    std::map<std::string, Entry> allList;
    std::vector<std::string> openList;
};
