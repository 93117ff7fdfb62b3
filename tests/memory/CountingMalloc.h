#pragma once
// Every allocation of the test program counted through glibc's own
// functions, so a test can read the most its code held at once: the same
// count however busy the machine is.

namespace trtest {

// Bytes held now, and the most held since markMost.
long long heldBytes();
long long mostHeldBytes();
void markMost();

} // namespace trtest
