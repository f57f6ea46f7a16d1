// Checks a screenshot of a window view: the view's own elements (its button's face and its title)
// show their colours at the rectangles the UI layout gives them on a screen of the picture's
// size. The layout is worked out headless from the same showcase scene the picture was taken of.
// Usage: check_window_shot PICTURE.png --view Main|Win|Lose|Shop|Sign|Setting|Pause --assets DIR [--frames N]
// Exit code 0 when every check passes, 1 when one fails, 2 for bad arguments or unreadable input.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tooling/checks/WindowLayoutCheck.h"

int main(int argc, char** argv) {
    std::string picturePath, view, assets;
    int frames = 40;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--view" && i + 1 < argc)
            view = argv[++i];
        else if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (picturePath.empty() && a.rfind("--", 0) != 0)
            picturePath = a;
        else {
            std::fprintf(stderr,
                         "usage: check_window_shot PICTURE.png --view Main|Win|Lose|Shop|Sign|Setting|Pause "
                         "--assets DIR [--frames N]\n");
            return 2;
        }
    }
    if (picturePath.empty() || view.empty() || assets.empty()) {
        std::fprintf(
            stderr,
            "usage: check_window_shot PICTURE.png --view Main|Win|Lose|Shop|Sign|Setting|Pause --assets "
            "DIR [--frames N]\n");
        return 2;
    }
    std::ifstream in(picturePath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture picture;
    std::string error;
    if (bytes.empty() || !picture.LoadImage(bytes, &error)) {
        std::fprintf(stderr, "check_window_shot: cannot read %s %s\n", picturePath.c_str(), error.c_str());
        return 2;
    }

    engine::EngineConfig config;
    config.assetsDir = assets;
    config.screenWidth = picture.Width();
    config.screenHeight = picture.Height();
    engine::Engine eng(config);
    if (!engine::SceneLoader::LoadScene("WindowShowcase" + view)) {
        std::fprintf(stderr, "check_window_shot: no showcase scene for the view \"%s\"\n", view.c_str());
        return 2;
    }
    eng.RunFrames(frames);
    const std::vector<ScreenRegion> regions = WindowLayoutCheck::ExpectedRegions(view, &error);
    if (regions.empty()) {
        std::fprintf(stderr, "check_window_shot: %s: %s\n", view.c_str(), error.c_str());
        return 1;
    }
    const std::vector<std::string> failures = WindowLayoutCheck::CheckPicture(picture, regions);
    for (const ScreenRegion& r : regions)
        std::printf("%s: %.0f%% of (%.0f, %.0f) %.0fx%.0f in its colour\n", r.element.c_str(),
                    100.0f * WindowLayoutCheck::ShareOf(picture, r.rect, r.color, 0.1f), r.rect.min.x,
                    r.rect.min.y, r.rect.size.x, r.rect.size.y);
    for (const std::string& f : failures)
        std::fprintf(stderr, "FAIL %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}
