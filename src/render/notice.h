// A short line shown over every screen for a moment: a joystick joined or left its slot.
//
// Main thread only. Whoever has news posts it (PostNotice); every screen draws the notice last
// before it presents (DrawNotice), so it shows over the menus, the rank-in screen and a match
// alike, for kNoticeMs after it was posted. A newer notice replaces the one showing.
#pragma once

#include <cstdint>
#include <string>

#include "render/renderer.h"

namespace velmora::render {

inline constexpr uint32_t kNoticeMs = 2500;

void PostNotice(std::string text, uint32_t now);
// The notice showing at now, or "" when none is.
const std::string& NoticeAt(uint32_t now);
// Draws the notice showing at now (if any) at the top of the screen.
void DrawNotice(Renderer& r, uint32_t now);

}  // namespace velmora::render
