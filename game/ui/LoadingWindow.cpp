/*
 * Turns LoadingProgress messages into a bar and a percentage. Show is the one place that writes
 * both controls: OnPreOpen calls it with 0, and OnLoadingProgress with the value from the payload.
 */
#include "ui/LoadingWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Send.h"
#include "util/Util.h"

REGISTER_COMPONENT(LoadingWindow);

std::string LoadingWindow::ProgressText(float value) {
    // NaN passes through std::clamp unchanged, and casting it to int is undefined, so values that
    // are not finite become 0 first. Infinity therefore shows 0%, not 100%.
    const float clamped = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    // Rounds down, so 0.999 still reads 99% and 100% appears only at full progress.
    return "Loading " + std::to_string(static_cast<int>(std::floor(clamped * 100.0f))) + "%";
}

void LoadingWindow::InitCtrl() {
    imgProgress = Util::GetChildControl<engine::Image>(gameObject(), "Root/imgProgress");
    txtProgress = Util::GetChildControl<engine::Text>(gameObject(), "Root/txtProgress");
}

void LoadingWindow::OnPreOpen() {
    Show(0);
}

void LoadingWindow::OnPreClose() {
    // The screen over the main window has no controls: while it fades out, presses go through
    // to the window under it, which stands whole from the start.
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(false);
}

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress, BroadcastCallBack(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::ClearMsg() {
    // Must name the same object and method as InitMsg did, as the pair identifies the
    // registration.
    Send::UnregisterMsg(SendType::LoadingProgress,
                        BroadcastCallBack(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::OnLoadingProgress(const Payload& objs) {
    Show(PayloadAt<float>(objs, 0));
}

void LoadingWindow::Show(float value) {
    progress = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    if (imgProgress) imgProgress->SetFillAmount(progress);
    if (txtProgress) txtProgress->SetText(ProgressText(progress));
}
