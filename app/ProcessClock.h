#pragma once

namespace quarnix::app {

// Milliseconds since this process started (read from the system where it can tell, else since
// the first call). The game and the bare window it is measured against use the same clock.
double msSinceProcessStart();

} // namespace quarnix::app
