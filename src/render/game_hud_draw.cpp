// The heads-up display of the in-game frame: texts, next pieces, pending jama, the match-over
// layer, the start countdown and the pause layer. Positions are in layout units; in versus
// play only x 256..768 reaches the window.
#include <algorithm>
#include <cstdio>
#include <string>

#include "net/online_status.h"
#include "render/game_scene_parts.h"
#include "render/resources.h"

namespace velmora::render {

namespace {

constexpr Colour kWhite = 0xFFFFFFFFu;
constexpr Colour kBlack = 0xFF000000u;
constexpr uint32_t kCentred = kTextCenter | kTextVCenter;
constexpr Rect kOnePixel{0, 0, 1, 1};
// Under PAUSE: the key that opens the how-to-play page over the paused match.
constexpr const char* kPauseHint = "H: HOW TO PLAY";
constexpr int kJamaIcon = rules::Jama;
// LOSE... in a blue light enough to read on the night sky.
constexpr Colour kLoseBlue = 0xFF6A9CFFu;
constexpr Colour kPromptPanel = 0xB0000000u;

void Text(Renderer& r, FontId font, const std::string& text, const Rect& rect, uint32_t format,
          Colour colour = kWhite, Colour shadow = kBlack) {
  r.DrawShadowedString(font, text, rect, format, colour, shadow, 2);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, args...);
  return buffer;
}

Rect IconSource(int kind) { return Rect{64 * kind - 64, 0, 64 * kind, 64}; }

// Draws count icons of one size in a row from x, returning where the row ends. Icons that
// would start beyond the right edge of the layout are not drawn.
int IconRow(Renderer& r, int x, int count, int size, int top, int bottom) {
  for (int i = 0; i < count && x < kLayoutWidth; ++i, x += size) {
    r.DrawSprite(kIconTexture, Rect{x, top, x + size, bottom}, IconSource(kJamaIcon), kWhite);
  }
  return x;
}

}  // namespace

void DrawHudTexts(Renderer& r, const SceneRecords& s) {
  const rules::PlayerState& p = s.state;
  if (!s.versus) {
    const int32_t gameLevel = std::clamp<int32_t>(s.gameLevel, 0, rules::kGameLevelCount - 1);
    Text(r, kSmallFont, "STAGE", {20, 20, kLayoutWidth, kLayoutHeight}, kTextLeft);
    Text(r, kSmallFont, "POINT", {20, 60, kLayoutWidth, kLayoutHeight}, kTextLeft);
    Text(r, kSmallFont, "HISCORE", {20, 100, kLayoutWidth, kLayoutHeight}, kTextLeft);
    Text(r, kSmallFont, Format("%02d", p.level + 1), {180, 20, kLayoutWidth, kLayoutHeight},
         kTextLeft);
    Text(r, kSmallFont, Format("%010u", s.score), {180, 60, kLayoutWidth, kLayoutHeight},
         kTextLeft);
    Text(r, kSmallFont, Format("%010u", s.hiscore), {180, 100, kLayoutWidth, kLayoutHeight},
         kTextLeft);
    Text(r, kSmallFont, rules::kGameLevelLabels[gameLevel], {20, 0, kLayoutWidth, 748},
         kTextBottom);
    if (p.level != 0 && s.now - p.levelUpTime < 2000 && s.now % 500 < 250) {
      Text(r, kLargeFont, Format("LEVEL %02d", p.level + 1), kLayoutScreen, kCentred);
    }
  }
  if (s.now - p.lastDeleteTime < 2000) {
    const Rect combo = s.versus ? Rect{270, 658, kLayoutWidth, kLayoutHeight}
                                : Rect{20, 140, kLayoutWidth, kLayoutHeight};
    const Rect deleted{combo.left, combo.top + 40, combo.right, combo.bottom};
    Text(r, kSmallFont, Format("%d COMBO!!", p.chainCount), combo, kTextLeft);
    Text(r, kSmallFont, Format("%d BLOCKS DELETED!!", p.chainDeleted), deleted, kTextLeft);
  }
  Text(r, kSmallFont, "NEXT", s.versus ? Rect{614, 0, 768, 100} : Rect{819, 0, kLayoutWidth, 100},
       kCentred);
}

void DrawHudIcons(Renderer& r, const SceneRecords& s) {
  r.BeginSprites();
  // Versus moves the column of next pieces into the strip that reaches the window.
  const float versusShift = s.versus ? 2048.0f / 9.0f : 0.0f;
  const int left0 = static_cast<int>(853 - versusShift);
  const int left1 = static_cast<int>(917 - versusShift);
  const int right1 = static_cast<int>(981 - versusShift);
  for (int row = 0; row < rules::kNextQueueLength; ++row) {
    const rules::Piece& next = s.state.queue[row];
    const int top = 100 + 70 * row;
    const int columns[3] = {left0, left1, right1};
    for (int b = 0; b < 2; ++b) {
      const int kind = next.colour[b];
      if (kind < rules::Red || kind > rules::Jama) continue;
      r.DrawSprite(kIconTexture, Rect{columns[b], top, columns[b + 1], top + 70}, IconSource(kind),
                   kWhite);
    }
  }
  if (s.versus && s.state.pendingJama > 0) {
    const int n = s.state.pendingJama;
    int x = IconRow(r, 259, n / 45, 128, 3, 131);
    x = IconRow(r, x, (n / 9) % 5, 64, 3, 67);
    if (n % 9 > 0) IconRow(r, x, 1, 44, 23, 67);
  } else if (!s.versus && s.singlePendingJama > 0) {
    const int n = s.singlePendingJama;
    const int x = IconRow(r, 259, n / 9, 64, 701, 765);
    if (n % 9 > 0) IconRow(r, x, 1, 44, 721, 765);
  }
  r.EndSprites();
}

// The dark panel that the prompt of the end screen sits on, so that it reads over the blocks.
void PromptPanel(Renderer& r, const Rect& panel) {
  r.BeginSprites();
  r.DrawSprite(kMaskTexture, panel, kOnePixel, kPromptPanel);
  r.EndSprites();
}

void DrawMatchOver(Renderer& r, const SceneRecords& s) {
  if (!s.over) return;
  const int32_t e = static_cast<int32_t>(s.now - s.overTime);
  r.BeginSprites();
  r.DrawSprite(kMaskTexture, kLayoutScreen, kOnePixel, 0x80000000u);
  r.EndSprites();
  Rect band{0, 334, kLayoutWidth, 384};
  if (e < 700) {
    const float v = 384.0f * static_cast<float>(e) / 700.0f;
    band = Rect{0, static_cast<int>(v - 50.0f), kLayoutWidth, static_cast<int>(v)};
  } else if (e < 1000) {
    const float w = static_cast<float>(e - 850) / 150.0f;
    band = Rect{0, static_cast<int>(294.0f + 40.0f * w * w), kLayoutWidth,
                static_cast<int>(344.0f + 40.0f * w * w)};
  }
  if (!s.versus) {
    PromptPanel(r, {192, band.top + 44, kLayoutWidth - 192, band.top + 92});
    Text(r, kLargeFont, "GAME OVER", band, kCentred);
    Text(r, kSmallFont, "PRESS ANY KEY TO RETRY AGAIN",
         {0, band.top + 50, kLayoutWidth, kLayoutHeight}, kTextCenter);
    return;
  }
  if (s.winner == s.player) {
    Text(r, kLargeFont, "WIN!!", band, kCentred, 0xFFFF0000u);
  } else {
    Text(r, kLargeFont, "LOSE...", band, kCentred, kLoseBlue);
  }
  // Each half shows the prompt in the half that lands beside the middle of the window.
  const Rect prompt = s.player == 0 ? Rect{512, band.top + 50, kLayoutWidth, kLayoutHeight}
                                    : Rect{0, band.top + 50, 512, kLayoutHeight};
  PromptPanel(r, {prompt.left + 24, band.top + 44, prompt.right - 24, band.top + 124});
  // Online, once the other player has gone there is no next match to start.
  const bool alone = net::Online().active && !net::Online().opponentThere;
  Text(r, kSmallFont,
       alone ? "PRESS ESCAPE TO END" : "PRESS RETURN TO CONTINUE\nPRESS ESCAPE TO END", prompt,
       kTextCenter);
}

void DrawCountdown(Renderer& r, const SceneRecords& s) {
  const int32_t e = static_cast<int32_t>(s.now - s.matchStartTime);
  auto slide = [](float offset) {
    return Rect{static_cast<int>(-512.0f + offset), 0, static_cast<int>(512.0f + offset), 768};
  };
  if (e < 100) {
    Text(r, kLargeFont, "READY?", slide(5.12f * static_cast<float>(e)), kCentred);
  } else if (e < 900) {
    Text(r, kLargeFont, "READY?", kLayoutScreen, kCentred);
  } else if (e < 1000) {
    const float x = 5.12f * static_cast<float>(e - 900);
    Text(r, kLargeFont, "READY?",
         {static_cast<int>(x), 0, static_cast<int>(float(kLayoutWidth) + x), 768}, kCentred);
  } else if (e < 1100) {
    Text(r, kLargeFont, "GO!!", slide(5.12f * static_cast<float>(e - 1000)), kCentred);
  } else if (e < 2000) {
    Text(r, kLargeFont, "GO!!", kLayoutScreen, kCentred);
  } else if (e < 2500) {
    const uint32_t a = static_cast<uint32_t>((2500 - e) * 255 / 500);
    Text(r, kLargeFont, "GO!!", kLayoutScreen, kCentred, (a << 24) + 0xFFFFFFu, a << 24);
  }
}

void DrawPause(Renderer& r, const SceneRecords& s) {
  if (!s.paused) return;
  r.BeginSprites();
  r.DrawSprite(kMaskTexture, kLayoutScreen, kOnePixel, 0xFF000000u);
  r.EndSprites();
  if (s.now % 1000 < 500) Text(r, kLargeFont, "PAUSE", kLayoutScreen, kCentred);
  Text(r, kSmallFont, kPauseHint, {0, 420, kLayoutWidth, 470}, kCentred);
}

void DrawOnlineStatus(Renderer& r, const SceneRecords& s) {
  const net::OnlineStatus& online = net::Online();
  if (!online.active || !s.versus) return;
  // Each half shows the strip 256..768 of its frame.
  // The last round trip measured means nothing once the other player has gone.
  if (s.player == 0 && online.opponentThere) {
    Text(r, kSmallFont, Format("RTT %u MS", online.rttMs), {270, 720, 760, 760}, kTextLeft);
  }
  if (!online.notice.empty()) {
    Text(r, kSmallFont, online.notice, {256, 440, 768, 500}, kCentred, 0xFFFFFF00u);
  }
}

}  // namespace velmora::render
