#include "data/LocalSave.h"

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

bool LocalSave::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

void LocalSave::DeleteAll() {
    Store().DeleteAll();
}

std::string LocalSave::ComposeKey(std::string_view prefix, int32_t id) {
    return std::string(prefix) + std::to_string(id);
}
