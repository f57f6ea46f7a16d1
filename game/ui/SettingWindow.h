// The settings window: an empty shell that follows the window lifecycle and adds nothing to it
// (template "ui/Win_SettingWindow"). No flow of the game opens it.
#pragma once

#include "ui/BaseWindowWrapper.h"

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
    DECLARE_WINDOW(SettingWindow)
};
