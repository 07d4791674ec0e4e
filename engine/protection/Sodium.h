#pragma once
// libsodium, made ready once per run before its first use.

namespace sodium {

// Throws when the library cannot be initialised (no source of randomness).
void ensureReady();

}  // namespace sodium
