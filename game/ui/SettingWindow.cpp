#include "ui/SettingWindow.h"

REGISTER_COMPONENT(SettingWindow);
