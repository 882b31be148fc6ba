// The Playing screen: one frame of the 3D board of one player with its animations, the
// falling pair, the stage, the deletion bubbles and the heads-up display, then its present.
//
// Main thread only, called by the main loop on every idle pass while the screen is Playing. It
// copies the match records under rules::MatchLock() and draws from the copy outside the lock,
// so the player threads never wait on drawing. It changes no game state. In versus play the
// frames alternate between the players, each presenting its middle strip into its own half of
// the window.
#pragma once

#include <cstdint>

namespace velmora::render {

void DrawGameFrame();

// Which player the next versus frame shows is kept between frames; this puts it back to player 0
// (part of platform::ResetProgramState, and for a test or tool that draws a versus pair afresh).
void ResetGameScene();

}  // namespace velmora::render
