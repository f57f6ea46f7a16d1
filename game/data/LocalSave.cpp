/*
 * Passes typed reads and writes of keyed values on to one shared preference store. Booleans and
 * counters are readings laid over the integer calls, and the TaskType overloads turn their
 * argument into a text key before taking the same path. The one piece of state kept here is the
 * record of negative-counter warnings already given, which the engine holds as run state.
 */
#include "data/LocalSave.h"

#include <set>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {
engine::PrefStore& Store() {
    return engine::PrefStore::Shared();
}
}  // namespace

int32_t LocalSave::GetInt(const std::string& key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}

int32_t LocalSave::GetInt(TaskType obj, int32_t defaultValue) {
    return GetInt(ToString(obj), defaultValue);
}

void LocalSave::SetInt(const std::string& key, int32_t value) {
    Store().SetInt(key, value);
}

void LocalSave::SetInt(TaskType obj, int32_t value) {
    SetInt(ToString(obj), value);
}

bool LocalSave::GetBool(const std::string& key, bool defaultValue) {
    // The default travels as 1 or 0, so an absent key compares back to the same default. A stored
    // 2 reads as false even when the default is true.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void LocalSave::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

float LocalSave::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

void LocalSave::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}

std::string LocalSave::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void LocalSave::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

int32_t LocalSave::GetCounter(const std::string& key) {
    // A value of another kind (text where a number belongs) already reads as the default, 0.
    const int32_t value = GetInt(key, 0);
    if (value >= 0) return value;
    // Counters are read often (the days claimed at every access): one warning per bad value.
    struct Warned {
        std::set<std::tuple<std::string, std::string, int32_t>> seen;
    };
    // The insertion succeeds only for a new combination of save file, key and value. Reading -5
    // twice warns once; a later -7 under that key, or -5 in another file, warns again.
    if (engine::Engine::Get().RunState<Warned>().seen.emplace(Store().FilePath(), key, value).second)
        engine::Log::Warning("LocalSave: stored counter \"" + key + "\" is negative (" +
                             std::to_string(value) + "); reading it as 0");
    return 0;
}

int32_t LocalSave::GetCounter(TaskType obj) {
    return GetCounter(ToString(obj));
}

bool LocalSave::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

void LocalSave::DeleteAll() {
    Store().DeleteAll();
}

std::string LocalSave::ComposeKey(std::string_view prefix, int32_t id) {
    // No separator is added, so a prefix ending in a digit can collide: "A1" with 2 and "A" with
    // 12 both give "A12".
    return std::string(prefix) + std::to_string(id);
}
