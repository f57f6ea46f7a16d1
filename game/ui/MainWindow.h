// The start screen: a title and one start button that leaves the menu and starts playing.
// Template "ui/Win_MainWindow" carries the button at "Root/btnStart".
#pragma once

#include "engine/ui/UiEvent.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
}

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    DECLARE_WINDOW(MainWindow)

    engine::Ref<engine::Button> btnStart;

    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// Closes this window, then switches the game to Battle.
    void OnBtnStartClick();

private:
    engine::ListenerId m_startListener = 0;
};
