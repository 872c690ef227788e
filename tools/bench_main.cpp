// velmoro-bench [DEPTH]: the bench of src/bench (also "velmoro bench").
#include "bench/bench.h"

int main(int argc, char** argv) { return BenchMain(argc, argv, "velmoro-bench"); }
