// The steps of the program's save of "vrn.x" as its system calls show them: the temporary
// file ("vrn.x.~" and a unique tail, made beside it) is opened and written, renamed over
// "vrn.x", and "vrn.x" is made read-only.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>

#include <map>
#include <optional>
#include <string>

#include "vorn_process.h"

namespace vorn::test::faults {

enum class SaveStep { OpenTemp, WriteTemp, RenameTemp, MarkReadOnly };

class SaveWatch {
public:
    // The step whose call this stop enters or leaves, if it is one.
    std::optional<SaveStep> Step(const vorn::test::SyscallStop& stop)
    {
        if (!stop.entering)
            return Left(stop);
        std::optional<SaveStep> step = Entered(stop);
        if (step)
            m_running[stop.thread] = *step;
        return step;
    }

private:
    static std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
    static bool Names(const std::string& path, const std::string& name) { return BaseName(path) == name; }
    static bool NamesTemp(const std::string& path) { return IsTempName(BaseName(path)); }

public:
    static bool IsTempName(const std::string& name)
    {
        const std::string prefix = std::string(kSettings) + ".~";
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
    }

private:

    std::optional<SaveStep> Entered(const vorn::test::SyscallStop& stop)
    {
        auto path = [&](int arg) { return stop.readString(stop.args[arg]); };
        switch (stop.number) {
        // Only the open that makes it: a save also looks into temporary files left behind.
        case SYS_open:
            return NamesTemp(path(0)) && (stop.args[1] & O_CREAT) ? std::optional(SaveStep::OpenTemp) : std::nullopt;
        case SYS_openat:
            return NamesTemp(path(1)) && (stop.args[2] & O_CREAT) ? std::optional(SaveStep::OpenTemp) : std::nullopt;
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
            return m_tempFd >= 0 && (long long)stop.args[0] == m_tempFd ? std::optional(SaveStep::WriteTemp) : std::nullopt;
        case SYS_rename:
            return NamesTemp(path(0)) ? std::optional(SaveStep::RenameTemp) : std::nullopt;
        case SYS_renameat:
        case SYS_renameat2:
            return NamesTemp(path(1)) ? std::optional(SaveStep::RenameTemp) : std::nullopt;
        case SYS_chmod:
            return m_renamed && Names(path(0), kSettings) ? std::optional(SaveStep::MarkReadOnly) : std::nullopt;
        case SYS_fchmodat:
            return m_renamed && Names(path(1), kSettings) ? std::optional(SaveStep::MarkReadOnly) : std::nullopt;
        default:
            return std::nullopt;
        }
    }

    std::optional<SaveStep> Left(const vorn::test::SyscallStop& stop)
    {
        auto running = m_running.find(stop.thread);
        if (running == m_running.end())
            return std::nullopt;
        SaveStep step = running->second;
        m_running.erase(running);
        if (step == SaveStep::OpenTemp && stop.result >= 0)
            m_tempFd = stop.result;
        if (step == SaveStep::RenameTemp && stop.result == 0)
            m_renamed = true;
        return step;
    }

    static constexpr const char* kSettings = "vrn.x";
    std::map<pid_t, SaveStep> m_running;
    long long m_tempFd { -1 };
    bool m_renamed { false };
};

}
