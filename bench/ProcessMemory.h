#pragma once
// The benchmarks' view of their own resident memory, from /proc/self.

#include <fstream>
#include <string>

namespace ZoziriBench {

// Kilobytes of the process's resident memory now ("VmRSS:"), or at its peak since the last
// resetPeak ("VmHWM:").
inline long statusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return 0;
}

inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace ZoziriBench
