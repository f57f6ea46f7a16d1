// A text resource (a ".txt" file of the resource tree): its resource path, its name (the last
// part of the path) and its whole text, as read (UTF-8, line ends untouched).
#pragma once

#include <string>

namespace engine {

class TextAsset {
public:
    TextAsset(std::string path, std::string text);

    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_path;
    std::string m_name;
    std::string m_text;
};

}  // namespace engine
