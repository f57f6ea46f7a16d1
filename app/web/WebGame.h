// The running web program, for the page's probes: the platform of the canvas (nullptr until the
// game has started).
#pragma once

namespace engine {
class WebPlatform;
}

engine::WebPlatform* WebGamePlatform();
