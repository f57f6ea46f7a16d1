// Typed local storage: a stateless facade over the engine's preference store, used for every
// value the game keeps between runs. Each setter writes through to the store at once and each
// getter reads the store; nothing is cached here.
// Booleans are stored as integers (1 true, 0 false) and read as true only when the stored
// integer is exactly 1. Object-keyed calls use the object's text form as the key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"
#include "progress/TaskType.h"

class LocalSave {
public:
    LocalSave() = delete;

    /// Gathers the writes of one user action (a level-up, a sign-in claim with its gold) into one
    /// save while it lives, so that a kill never keeps half of them: `LocalSave::Batch batch;`.
    using Batch = engine::PrefStore::Batch;

    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    /// Key = member name of `obj` ("GameTimes"), or its decimal number when it has no member.
    static int32_t GetInt(TaskType obj, int32_t defaultValue);
    static void SetInt(const std::string& key, int32_t value);
    static void SetInt(TaskType obj, int32_t value);

    /// True exactly when the stored integer is 1; an absent key reads as `defaultValue`.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);

    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);

    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);

    /// A stored counter (gold, days claimed, levels played, ...): never below 0. A negative
    /// stored value reads as 0 with a warning naming the key (once per key and value for each
    /// save file); the stored value is left as it is, and so is every other key.
    static int32_t GetCounter(const std::string& key);
    static int32_t GetCounter(TaskType obj);

    static bool HasKey(const std::string& key);
    static void DeleteAll();

    /// A composite key: `prefix` immediately followed by `id` in decimal ("UnLockItemId" and 3
    /// give "UnLockItemId3", -2 gives "UnLockItemId-2").
    static std::string ComposeKey(std::string_view prefix, int32_t id);
};
