#pragma once
// A thread that the loop's thread starts begins on the loop's core, and where the scheduler is slow
// to spread threads (seen on a virtual machine) it can stay queued there: it takes the core whenever
// the loop waits, and the woken loop then waits a whole time slice, milliseconds, for it back. A busy
// helper thread therefore moves itself off its starter's core once, as it starts; the scheduler places
// it freely after that.
namespace zv {

// The core the calling thread runs on; -1 where that is not known.
int currentCore();
// Moves the calling thread off `core` (from currentCore()) when it runs there and another core is
// allowed to it; nothing otherwise.
void leaveCore(int core);

}  // namespace zv
