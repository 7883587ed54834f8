/*
 * Takes readings of a process from /proc and from its CPU clock: memory, descriptors, CPU time,
 * mapped files and threads. Nothing is kept between calls, so each one shows the state at that
 * moment. A process that is gone gives -1, an empty list or false, depending on the function.
 */
#include "tests/support/process/proc_readings.h"

#include <dirent.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn::test {

long ProcStatusKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // Including the colon in the match keeps a field from matching a longer name that starts
        // the same. For "VmRSS:  1234 kB", stol skips the blanks and stops at the unit, giving
        // 1234.
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

int ProcOpenDescriptors(pid_t pid)
{
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir)
        return -1;
    int count = 0;
    // The leading dot marks "." and "..". When pid is this process, the descriptor that opendir
    // holds is counted too.
    while (dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

namespace {

// In clock ticks of 10 ms: over 20 s, steps of 0.05 % of a core.
double StatCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last ')' is sought because the command name may itself contain one.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the command name, which may hold spaces; utime and stime are 14 and 15.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Counting starts at 3 because the text after the name begins with the third field, the state.
    for (int i = 3; fields >> field && i <= 15; i++) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    // At 100 ticks a second, utime 150 and stime 50 give 2.0 seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}

// The process's CPU clock counts in nanoseconds, all its threads together.
double ProcCpuSeconds(pid_t pid)
{
    clockid_t clock;
    timespec ts;
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &ts) == 0)
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    return StatCpuSeconds(pid);
}

std::vector<std::string> ProcMappedFiles(pid_t pid)
{
    std::vector<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // address perms offset dev inode path; the path starts at the first '/'.
        size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        std::string file = line.substr(path);
        // A library usually has several mappings, one line for each, so its path is kept only the
        // first time.
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    return files;
}

std::vector<ThreadReading> ProcThreads(pid_t pid)
{
    std::vector<ThreadReading> threads;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] == '.')
            continue;
        std::string task = tasks + "/" + entry->d_name;
        ThreadReading t;
        t.tid = std::atoi(entry->d_name);
        // A thread may end between the listing and these reads; its name then stays empty and its
        // CPU time 0.
        std::getline(std::ifstream(task + "/comm"), t.name);
        double ns = 0;
        // The first number in schedstat is the time spent on a core, in nanoseconds.
        std::ifstream(task + "/schedstat") >> ns;
        t.cpuSeconds = ns / 1e9;
        std::ifstream status(task + "/status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if ((key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") && status >> value)
                t.switches += value;
            // Skips the rest of the line, so that the next word read is a key again.
            status.ignore(1 << 10, '\n');
        }
        threads.push_back(t);
    }
    if (dir)
        closedir(dir);
    return threads;
}

std::vector<std::string> ProcThreadNames(pid_t pid)
{
    std::vector<std::string> names;
    for (const ThreadReading& t : ProcThreads(pid))
        names.push_back(t.name);
    return names;
}

bool ProcHasRealtimeThread(pid_t pid)
{
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    bool realtime = false;
    // Stops at the first realtime thread found.
    while (dirent* entry = dir && !realtime ? readdir(dir) : nullptr) {
        if (entry->d_name[0] == '.')
            continue;
        int policy = sched_getscheduler(pid_t(std::stol(entry->d_name)));
        // The kernel may report this flag combined with the policy, which would defeat the
        // comparison below. The -1 for a thread that has just ended matches neither policy.
        policy &= ~SCHED_RESET_ON_FORK;
        realtime = policy == SCHED_FIFO || policy == SCHED_RR;
    }
    if (dir)
        closedir(dir);
    return realtime;
}

}
