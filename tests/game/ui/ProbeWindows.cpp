/*
 * Owns the hook list the probe windows share and registers their component types.
 */
#include "game/ui/ProbeWindows.h"

std::vector<std::string>& ProbeHooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

REGISTER_COMPONENT(ProbeA);
REGISTER_COMPONENT(ProbeB);
REGISTER_COMPONENT(ProbeC);
REGISTER_COMPONENT(ProbeD);
REGISTER_COMPONENT(ProbeMissing);
