// Every live instance of a component type in the current engine, in creation order, for the
// systems that walk them each frame (cameras, renderers, lights, particle bursts). Instances enter in their
// constructor and leave in their destructor, so a destroyed component stays listed (but !IsAlive()) until the
// end of its frame: walkers check IsAlive() / IsEffective().
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class InstanceList {
public:
    /// Without an engine (a component made outside any run, by a tool) nothing is listed.
    static const std::vector<T*>& All() {
        static const std::vector<T*> none;  // a constant: stays empty
        return Engine::Exists() ? Items() : none;
    }
    static void Add(T* t) {
        if (Engine::Exists()) Items().push_back(t);
    }
    static void Remove(T* t) {
        if (!Engine::Exists()) return;
        auto& v = Items();
        auto it = std::find(v.begin(), v.end(), t);
        if (it != v.end()) v.erase(it);
    }

private:
    struct Items_ {
        std::vector<T*> items;
    };
    static std::vector<T*>& Items() { return Engine::Get().RunState<Items_>().items; }
};

}  // namespace engine
