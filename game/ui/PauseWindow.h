// The pause window: stops the game and offers RESUME and HOME (template "ui/Win_PauseWindow":
// "Root/btnResume" and "Root/btnHome", Buttons). The battle window's pause button opens it, and
// so does a loss of focus during battle (PauseOnFocusLost).
// Promises:
// - Opening it keeps the time scale in force (the knife's slow motion included) and sets it to 0;
//   closing it any way but HOME puts the kept scale back. Its animations run on unscaled time.
// - Opening it sends GamePaused: an aim under way ends without a throw (the knife goes back to
//   the slingshot and the player waits), so after RESUME only a new press aims and throws.
// - HOME leaves the level: ReturnHome (the level manager rebuilds the stored level, so START plays
//   it from its beginning; nothing is counted as finished or replayed) and the switch to Main.
#pragma once

#include "engine/ui/UiEvent.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
}

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
    DECLARE_WINDOW(PauseWindow)

    engine::Ref<engine::Button> btnResume;
    engine::Ref<engine::Button> btnHome;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// Closes the window; the kept time scale comes back.
    void OnBtnResumeClick();
    /// Leaves the level for the menu (see above).
    void OnBtnHomeClick();

    /// Whether the game is held by this window (from its open to its close).
    bool Holding() const { return m_holding; }
    /// The time scale that was in force when the window opened.
    float KeptTimeScale() const { return m_keptScale; }

    /// Opens the window when the game is in battle and the level goes on (a pause button press,
    /// a loss of focus); does nothing otherwise.
    static void PauseBattle();

private:
    engine::ListenerId m_resumeListener = 0;
    engine::ListenerId m_homeListener = 0;
    bool m_holding = false;
    float m_keptScale = 1.0f;
};
