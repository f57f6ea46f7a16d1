// Checks the shipped play templates against what the game's code relies on, so an authoring slip
// shows up as a line naming the template and the object rather than as odd play:
// - a level ("Prefab/Level1".."3"): "paodao/zhongdian" with "FinalLine" under it, the start point
//   "PlayerBirthPos1", a final wall (with a mesh renderer) and a final target (not on "Wall"),
//   each with its "_root" sibling (hidden) whose every piece carries a rigid body; brick walls
//   whose pieces carry a rigid body and the destruction kit's PieceHolder; sunken zones with a
//   trigger reaching below the deepest sinking; fruit with a trigger the knife and the player
//   meet; walls on "Wall" that the knife never touches;
// - the player ("Prefab/Player"): its named children, the band's line of 4 points, the band curve,
//   a trigger with a (kinematic) body on the root;
// - the environment ("Prefab/Env"): a light, and nothing the knife or the player would touch.
// The checks instantiate each template in the running engine (and destroy it afterwards), read
// the layer table from the physics settings in force, and never change the templates.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct TemplateProblem {
    std::string templatePath;  // "Prefab/Level1"
    std::string objectPath;    // "Level1/FinalWallHolder/FinalWall_root/piece_0_0" ("" = the template)
    std::string what;          // "has no Rigidbody"

    /// "Prefab/Level1: Level1/...: has no Rigidbody".
    std::string Text() const;
};

class TemplateCheck {
public:
    /// Templates the game ships and checks: the three levels, the player and the environment.
    static std::vector<std::string> ShippedLevels();

    /// Loads, instantiates and checks one level / the player / the environment template. A
    /// template that does not load is one problem. Needs a running Engine.
    static std::vector<TemplateProblem> CheckLevel(const std::string& templatePath);
    static std::vector<TemplateProblem> CheckPlayer(const std::string& templatePath = "Prefab/Player");
    static std::vector<TemplateProblem> CheckEnv(const std::string& templatePath = "Prefab/Env");
    /// Every shipped template.
    static std::vector<TemplateProblem> CheckShipped();

    /// The same checks on objects already in the scene (the name of `templatePath` is only used in
    /// the problem lines).
    static std::vector<TemplateProblem> CheckLevelObject(engine::GameObject* level,
                                                         const std::string& templatePath);
    static std::vector<TemplateProblem> CheckPlayerObject(engine::GameObject* player,
                                                          const std::string& templatePath);
    static std::vector<TemplateProblem> CheckEnvObject(engine::GameObject* env,
                                                       const std::string& templatePath);

    /// The y that a sunken zone's trigger must reach below (the knife sinks 2 below the floor).
    static constexpr float SINK_FLOOR = -2.2f;
    /// The height the knife's flight reaches above the runway (a pull of 4.5 from 0.2 up).
    static constexpr float FLIGHT_TOP = 0.9f;
};
