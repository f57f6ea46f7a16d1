// The generic base of every concrete window class T: a class-wide Instance that fetches the
// window from WindowMgr (creating it hidden if needed, never opening it).
//
//   class MainWindow : public BaseWindowWrapper<MainWindow> { public: DECLARE_WINDOW(MainWindow) ... };
//   MainWindow::Instance()->...
#pragma once

#include "engine/core/Object.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    /// The window of class T, created (hidden) on first use; nullptr when it cannot be made. The
    /// slot is a weak reference, so a window that was destroyed is fetched anew.
    static T* Instance() {
        if (!instance_) instance_ = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(T::ClassName()));
        return instance_.Get();
    }

private:
    static inline engine::Ref<T> instance_;
};
