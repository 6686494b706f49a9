#pragma once

namespace quarnix::app {

// Picks how Qt Quick draws before the first window exists. Without a graphics device (no render
// node under /dev/dri: a virtual machine, Xvfb) OpenGL would run on Mesa's CPU rasteriser, which
// costs some 85 MB and more time per frame than Qt Quick's own software renderer; there the
// software renderer is chosen. A backend asked for in the environment is always kept.
void chooseSceneGraphBackend();

} // namespace quarnix::app
