// The two text styles and the drawing helpers that the menu and rank-in screens share.
// Main thread only, between the renderer's BeginDraw and EndDraw.
#pragma once

#include <string>

#include "render/render_types.h"

namespace velmora::menus {

// Text alignments of the menus: left and top; left, centred vertically; centred both ways;
// right, centred vertically.
constexpr uint32_t kAlignTopLeft = render::kTextLeft | render::kTextTop;
constexpr uint32_t kAlignLeft = render::kTextLeft | render::kTextVCenter;
constexpr uint32_t kAlignCentre = render::kTextCenter | render::kTextVCenter;
constexpr uint32_t kAlignRight = render::kTextRight | render::kTextVCenter;

// Clash marks a binding that does two things in play, and warns about the controls.
enum class Style { Bright, Dim, Clash };

void DrawMenuText(render::FontId font, const std::string& text, const render::Rect& rect,
                  uint32_t align, Style style);

// Clears to black and lays the menu background over the whole screen (inside BeginDraw).
void DrawMenuBackground(bool withTitle);

// Ends the frame and presents all of it.
void FinishMenuFrame();

// The texts of the Options screen for OptionPlayer(), with the cursor icon at the item under
// cursor (options_screen.cpp).
void DrawOptionsPage(int32_t cursor);

}  // namespace velmora::menus
