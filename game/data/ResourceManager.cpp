/*
 * Builds a map from names to paths out of a text resource and answers lookups from it. The public
 * readers call TxtLoadDic first, so no separate set-up call is needed. A bad line empties the
 * whole map and marks it broken, after which GetValue logs and returns nothing.
 */
#include "data/ResourceManager.h"

#include <vector>

#include "data/CellText.h"
#include "engine/core/Engine.h"

REGISTER_COMPONENT(ResourceManager);

ResourceManager::State& ResourceManager::S() {
    return engine::Engine::Get().RunState<State>();
}

void ResourceManager::TxtLoadDic() {
    State& s = S();
    if (s.loaded) return;
    // Set before the read, so a failed build is not tried again on every lookup.
    s.loaded = true;
    auto fail = [&](const std::string& why) {
        engine::Log::Error("ResourceManager: " + why + "; the name map is unusable");
        s.dic.clear();
        s.broken = true;
    };
    auto text = engine::Resources::LoadText(kMapPath);
    if (!text) {
        fail(std::string("the name map \"") + kMapPath + "\" was not found");
        return;
    }
    // A byte order mark would become part of the first key.
    const std::string all(CellText::SkipBom(text->Text()));
    size_t start = 0;
    int lineNo = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        // A last line without a line break runs to the end of the text. With one, start lands
        // exactly on the size and no extra blank line is seen.
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> pieces;
        size_t from = 0;
        // "a=b=c" yields "a", "b" and "c", the last pushed after the loop; "a=" yields "a" and an
        // empty value.
        for (size_t eq; (eq = line.find('=', from)) != std::string::npos; from = eq + 1)
            pieces.push_back(line.substr(from, eq - from));
        pieces.push_back(line.substr(from));
        const std::string where = std::string(kMapPath) + " line " + std::to_string(lineNo);
        // A blank line splits into one empty piece, so it fails here too.
        if (pieces.size() < 2) {
            fail(where + " has no \"=\": \"" + line + "\"");
            return;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!s.dic.emplace(pieces[0], pieces[1]).second) {
            fail(where + " repeats the key \"" + pieces[0] + "\"");
            return;
        }
    }
}

const std::map<std::string, std::string>& ResourceManager::dic() {
    TxtLoadDic();
    return S().dic;
}

std::optional<std::string> ResourceManager::GetValue(const std::string& key) {
    TxtLoadDic();
    State& s = S();
    if (s.broken) {
        engine::Log::Error("ResourceManager: the name map is unusable; no path for \"" + key + "\"");
        return std::nullopt;
    }
    auto it = s.dic.find(key);
    if (it == s.dic.end()) return std::nullopt;
    return it->second;
}

bool ResourceManager::Broken() {
    TxtLoadDic();
    return S().broken;
}

void ResourceManager::ResetForTest() {
    S() = State{};
}
