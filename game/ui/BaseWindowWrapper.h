// The generic base of every concrete window class T: a class-wide Instance that fetches the
// window from WindowMgr (creating it hidden if needed, never opening it).
//
//   class MainWindow : public BaseWindowWrapper<MainWindow> { public: DECLARE_WINDOW(MainWindow) ... };
//   MainWindow::Instance()->...
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    /// The window of class T, created (hidden) on first use; nullptr when it cannot be made. The
    /// slot is a weak reference, so a window that was destroyed is fetched anew.
    static T* Instance() {
        engine::Ref<T>& instance = engine::Engine::Get().RunState<Slot>().instance;
        if (!instance) instance = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(T::ClassName()));
        return instance.Get();
    }

private:
    /// The window of the current engine's run.
    struct Slot {
        engine::Ref<T> instance;
    };
};
