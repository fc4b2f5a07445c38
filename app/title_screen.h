#pragma once

namespace app {

// The title screen of a direct launch: the product, what the viewer is for and
// how to get around in it. Draws and returns at once; start-up waits for the key.
void show_title_screen();

}  // namespace app
