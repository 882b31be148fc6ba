/*
 * Draws menu text in one of three colour pairs and frames each menu screen. DrawMenuBackground
 * begins the frame and leaves it open for text and icons, and FinishMenuFrame ends and presents
 * it, so each call of the first needs one of the second.
 */
#include "menus/menu_text.h"

#include "menus/menu_screens.h"
#include "platform/clock.h"
#include "render/notice.h"
#include "render/renderer.h"
#include "render/resources.h"

namespace velmora::menus {

namespace {
constexpr render::Colour kOpaqueWhite = 0xFFFFFFFFu;
// The background pictures are 1024 x 1024 texels stretched over the 1024 x 768 screen.
constexpr render::Rect kPictureTexels{0, 0, 1024, 1024};
}  // namespace

// 740 leaves 240 and shows; 760 leaves 260 and hides.
bool BlinkVisible(uint32_t now) { return now % 500 < 250; }

void DrawMenuText(render::FontId font, const std::string& text, const render::Rect& rect,
                  uint32_t align, Style style) {
  // Bright is the starting pair, kept unless a branch below replaces it.
  uint32_t colour = kBrightText, shadow = kBrightShadow;
  if (style == Style::Dim) {
    colour = kDimText;
    shadow = kDimShadow;
  } else if (style == Style::Clash) {
    colour = kClashText;
    shadow = kClashShadow;
  }
  render::gRenderer.DrawShadowedString(font, text, rect, align, colour, shadow, kShadowOffset);
}

void DrawMenuBackground(bool withTitle) {
  render::Renderer& r = render::gRenderer;
  r.BeginDraw();
  r.ClearScreen(0);
  r.BeginSprites();
  r.DrawSprite(render::kTitleBackgroundTexture, render::kLayoutScreen, kPictureTexels,
               kOpaqueWhite);
  if (withTitle)
    r.DrawSprite(render::kTitleTexture, render::kLayoutScreen, kPictureTexels, kOpaqueWhite);
  r.EndSprites();
}

void FinishMenuFrame() {
  // Drawn last, so the notice lies over the screen's own content.
  render::DrawNotice(render::gRenderer, platform::Now());
  render::gRenderer.EndDraw();
  render::gRenderer.PresentFrame(nullptr, nullptr);
}

}  // namespace velmora::menus
