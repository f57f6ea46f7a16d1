// The loading screen, open in the loading state. While open it listens to LoadingProgress and
// shows it: a filled bar at "Root/imgProgress" and a percentage text at "Root/txtProgress"
// (template "ui/Win_LoadingWindow"). Each open starts from 0. While it fades out on close it
// takes no presses: they reach the window under it.
#pragma once

#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
    DECLARE_WINDOW(LoadingWindow)

    engine::Ref<engine::Image> imgProgress;
    engine::Ref<engine::Text> txtProgress;
    /// The last progress received in this open (0..1).
    float progress = 0;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// Payload [0] float: the progress, 0..1 (clamped for display).
    void OnLoadingProgress(const Payload& objs);

    /// "Loading 45%" for 0.45.
    static std::string ProgressText(float progress);

private:
    void Show(float value);
};
