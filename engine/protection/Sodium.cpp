#include "protection/Sodium.h"

#include <sodium.h>
#include <stdexcept>

namespace sodium {

void ensureReady()
{
    // sodium_init() is safe to call more than once, but once per run is enough;
    // a function-local static makes the first call thread-safe.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace sodium
