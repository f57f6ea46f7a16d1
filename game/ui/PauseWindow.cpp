#include "ui/PauseWindow.h"

REGISTER_COMPONENT(PauseWindow);
