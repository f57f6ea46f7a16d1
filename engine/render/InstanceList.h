// Every live instance of a component type, in creation order, for the systems that walk them
// each frame (cameras, renderers, lights, particle bursts). Instances enter in their constructor
// and leave in their destructor, so a destroyed component stays listed (but !IsAlive()) until
// the end of its frame: walkers check IsAlive() / IsEffective().
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class InstanceList {
public:
    static const std::vector<T*>& All() { return Items(); }
    static void Add(T* t) { Items().push_back(t); }
    static void Remove(T* t) {
        auto& v = Items();
        auto it = std::find(v.begin(), v.end(), t);
        if (it != v.end()) v.erase(it);
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
