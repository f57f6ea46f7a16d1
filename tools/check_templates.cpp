// check_templates: checks the shipped level, player and environment templates against what the
// game's code relies on (see tooling/checks/TemplateCheck.h) and prints one line per missing or
// misplaced piece, by template and object path.
//
//   check_templates [ASSETS_DIR]      (default: ./assets)
//
// Exit status: 0 when everything is in place, 1 when a problem was found, 2 on bad usage.
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "tooling/checks/TemplateCheck.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::fprintf(stderr, "usage: %s [ASSETS_DIR]\n", argv[0]);
        return 2;
    }
    engine::EngineConfig cfg;
    cfg.assetsDir = argc == 2 ? argv[1] : "assets";
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Engine eng(cfg);
    engine::PhysicsSettings::Load(cfg.assetsDir + "/settings/physics.json");
    eng.AddSystem(std::make_unique<engine::PhysicsWorld>());

    const auto problems = TemplateCheck::CheckShipped();
    for (const TemplateProblem& p : problems)
        std::printf("%s\n", p.Text().c_str());
    if (problems.empty()) {
        std::printf("check_templates: %zu levels, the player and the environment are complete\n",
                    TemplateCheck::ShippedLevels().size());
        return 0;
    }
    std::printf("check_templates: %zu problem(s)\n", problems.size());
    return 1;
}
