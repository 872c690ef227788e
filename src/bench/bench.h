// The bench: fixed-depth searches of a built-in set of positions. The
// total node count is a signature of the search's behaviour (the same on
// every run and machine); the rate measures its speed. Run by velmoro-bench
// and by "velmoro bench", as testing frameworks run it.
#pragma once

// argv[1], when there, is the depth. Prints one line per position, then
// "Nodes searched  : N" and "Nodes/second    : N"; returns the exit status
// (1 after a usage line naming usageName on standard error).
int BenchMain(int argc, char** argv, const char* usageName);
