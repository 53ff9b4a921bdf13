#pragma once
// A crash at a chosen moment of the embedded engine's work on disk: for a
// forked peer, which it kills as kill -9 would.

namespace lv::test {

// From now on this process dies (SIGKILL) just before its n-th write or
// sync of any file of the embedded engine (1: the next one; 0: never);
// every write before it has reached the files, none after. Called again,
// the counting starts anew. The first call must come before the peer opens
// its store: the engine's files are opened through the counting from then.
void dieAtWriteOrSync(long n);

} // namespace lv::test
