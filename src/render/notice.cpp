/*
 * Holds one notice with the time it was posted and draws it while its age is below kNoticeMs; age
 * alone hides an old one, its text stays stored.
 */
#include "render/notice.h"

#include "platform/program_state.h"
#include "render/resources.h"

namespace velmora::render {
namespace {

struct Notice {
  std::string text;
  uint32_t postedAt = 0;
};
Notice gNotice;
const platform::ProgramStateReset kResetNotice([] { gNotice = {}; });

const std::string kNone;

constexpr Colour kNoticeText = 0xFFFFE070u;
constexpr Colour kNoticeShadow = 0xFF000000u;
constexpr Rect kNoticePlace{0, 6, kLayoutWidth, 46};

}  // namespace

void PostNotice(std::string text, uint32_t now) { gNotice = {std::move(text), now}; }

const std::string& NoticeAt(uint32_t now) {
  // Unsigned subtraction survives a wrap of the clock: posted at 0xFFFFFF00 and asked at 0x100,
  // the age is 0x200, or 512.
  if (gNotice.text.empty() || now - gNotice.postedAt >= kNoticeMs) return kNone;
  return gNotice.text;
}

void DrawNotice(Renderer& r, uint32_t now) {
  const std::string& text = NoticeAt(now);
  if (text.empty()) return;
  r.DrawShadowedString(kSmallFont, text, kNoticePlace, kTextCenter | kTextVCenter, kNoticeText,
                       kNoticeShadow, 2);
}

}  // namespace velmora::render
