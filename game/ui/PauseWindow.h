// The pause window: an empty shell that follows the window lifecycle and adds nothing to it
// (template "ui/Win_PauseWindow"). No flow of the game opens it.
#pragma once

#include "ui/BaseWindowWrapper.h"

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
    DECLARE_WINDOW(PauseWindow)
};
