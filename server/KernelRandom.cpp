#include "KernelRandom.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace quarnix::rooms {

void fillFromKernel(unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        // getrandom missing (an old kernel): random_device reads the same kernel source.
        std::random_device device;
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(device());
        return;
    }
}

} // namespace quarnix::rooms
