// A test component for template fixtures: records its hooks (as "<id>.<Hook>") into one shared
// list and keeps what LoadFields read, so tests can check order and references.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"

// Keeps one call list for all instances: Calls() holds a function-local static, so probes on
// different objects append to the same vector and their relative order can be read from it.
// Nothing here empties the list, so a test that compares it whole has to clear it first.
// LoadFields reads the id before it logs, so its own entry and those of later hooks carry the
// template's id; a hook run before it would log "?".
struct TplProbe : engine::Component {
    DECLARE_COMPONENT(TplProbe)

    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }

    std::string id = "?";
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> dotCore;
    std::shared_ptr<engine::Template> prefab;
    float speed = 0;
    int count = 0;
    engine::Color tint;
    std::vector<engine::Vec3> points;
    std::string templatePath;
    std::string objectPath;
    bool targetHadParentAtLoad = false;

    void LoadFields(const engine::TemplateFields& f) override {
        id = f.GetString("id", "?");
        Calls().push_back(id + ".LoadFields");
        target = f.GetObject("target");
        dotCore = f.GetObject("dotCore");
        prefab = f.GetTemplate("prefab");
        // The fallback differs from the member's initial 0, so 1 shows that LoadFields ran on a
        // template without a speed.
        speed = f.GetFloat("speed", 1.0f);
        count = f.GetInt("count", 0);
        tint = f.GetColor("tint", engine::Color::White());
        points = f.GetVec3List("points");
        templatePath = f.TemplatePath();
        objectPath = f.ObjectPath();
    }
    void Awake() override { Calls().push_back(id + ".Awake"); }
    void OnEnable() override { Calls().push_back(id + ".OnEnable"); }
    void Start() override { Calls().push_back(id + ".Start"); }
    void OnDisable() override { Calls().push_back(id + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(id + ".OnDestroy"); }
};
