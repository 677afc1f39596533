#pragma once

// How the program's heap behaves, set once at start-up by the programs (not by the libraries).
namespace ProcessMemory {

// Blocks of BIG_BLOCK bytes or more get pages of their own and go back to the system when freed.
// Without it the C library raises that size as big blocks are freed, and a big listing's parts,
// parsed on worker threads, stay in those threads' heaps after their rows have moved on: the
// program would hold every row twice.
void returnBigBlocks();

constexpr int BIG_BLOCK = 256 * 1024;

} // namespace ProcessMemory
