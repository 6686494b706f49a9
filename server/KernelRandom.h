#pragma once

// Bytes for tokens the server hands out (resume tokens, held-seat tokens): they are shown to
// clients, so they come from the kernel's generator, never from one whose past outputs give away
// its next ones.

#include <cstddef>

namespace quarnix::rooms {

void fillFromKernel(unsigned char* out, std::size_t size);

} // namespace quarnix::rooms
