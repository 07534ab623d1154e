// The shared file between bench_process and the library it preloads into the real program.
#pragma once
#include <atomic>

namespace tp_bench {

struct PresentRecord {
    std::atomic<unsigned long> frames;        // frames shown
    std::atomic<unsigned long> levelsOpened;  // level files opened
    char level[112];                          // the last one's file name ("level1b.gam")
};

}  // namespace tp_bench
