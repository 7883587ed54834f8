// What /proc says of a running process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorn::test {

// A "kB" field of /proc/<pid>/status (VmRSS, VmHWM); -1 when it cannot be read.
long ProcStatusKb(pid_t pid, const std::string& field);
int ProcOpenDescriptors(pid_t pid);
// User plus system CPU seconds; -1 when it cannot be read.
double ProcCpuSeconds(pid_t pid);
// One of its threads: its name ("comm"), its CPU seconds and its context switches so far
// (every wake-up is one).
struct ThreadReading {
    int tid { 0 };
    std::string name;
    double cpuSeconds { 0 };
    long switches { 0 };
};
std::vector<ThreadReading> ProcThreads(pid_t pid);
// The names of its threads.
std::vector<std::string> ProcThreadNames(pid_t pid);
// The files mapped into its memory (/proc/<pid>/maps), each named once, in the order
// first mapped.
std::vector<std::string> ProcMappedFiles(pid_t pid);
// Whether any of its threads runs under a realtime policy (SCHED_FIFO or SCHED_RR).
bool ProcHasRealtimeThread(pid_t pid);

}
