// The Playing screen: one frame of the 3D board of one player with its animations, the
// falling pair, the stage, the deletion bubbles and the heads-up display, then its present.
//
// Main thread only, called by the main loop on every idle pass while the screen is Playing, after
// the match has played the ticks that time brought. It copies the match records and draws from
// the copy. It changes no game state. In versus play the
// frames alternate between the players, each presenting its middle strip into its own half of
// the window.
#pragma once

#include <cstdint>
#include <functional>

#include "rules/game_state.h"

namespace velmora::render {

class Renderer;

void DrawGameFrame();

// Drawn over a shown frame before it is presented, in layout units: the renderer, the player
// whose board the frame shows, and whether it is a versus frame (only x 256..768 then reaches
// the window, as that player's half).
using SceneOverlay = std::function<void(Renderer& r, int player, bool versus)>;

// The same frame as DrawGameFrame, drawn from records that are not the live ones (a replay):
// match as it was shown at time now (on the clock its times are on), with its high score and
// each player's marker setting. Main thread only; it takes no lock.
void DrawShownFrame(const rules::MatchState& match, uint32_t hiscore, const int32_t marker[2],
                    uint32_t now, const SceneOverlay& overlay);

// Which player the next versus frame shows is kept between frames (render::Records); this puts it
// back to where a fresh game starts, for a test or tool that draws a versus pair afresh.
void ResetGameScene();

}  // namespace velmora::render
