/*
 * Keeps a single notice in the running game's records and draws it in small type across the top of
 * the layout while it is fresh.
 */
#include "render/notice.h"

#include "render/records.h"
#include "render/resources.h"

namespace velmora::render {
namespace {

Records::Notice& TheNotice() { return TheRecords().notice; }

// NoticeAt returns a reference, so its empty answer needs storage that outlives the call.
const std::string kNone;

constexpr Colour kNoticeText = 0xFFFFE070u;
constexpr Colour kNoticeShadow = 0xFF000000u;
constexpr Rect kNoticePlace{0, 6, kLayoutWidth, 46};

}  // namespace

void PostNotice(std::string text, uint32_t now) { TheNotice() = {std::move(text), now}; }

const std::string& NoticeAt(uint32_t now) {
  const Records::Notice& notice = TheNotice();
  // Unsigned subtraction survives a wrapped clock: posted at 0xFFFFFF00 and asked at 0x100, the
  // age is 512 ms.
  if (notice.text.empty() || now - notice.postedAt >= kNoticeMs) return kNone;
  return notice.text;
}

void DrawNotice(Renderer& r, uint32_t now) {
  const std::string& text = NoticeAt(now);
  if (text.empty()) return;
  r.DrawShadowedString(kSmallFont, text, kNoticePlace, kTextCenter | kTextVCenter, kNoticeText,
                       kNoticeShadow, 2);
}

}  // namespace velmora::render
