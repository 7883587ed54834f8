// The steps of the program's save of "vrn.x" as its system calls show them: the temporary
// file ("vrn.x.~" and a unique tail, made beside it) is opened and written, renamed over
// "vrn.x", and "vrn.x" is made read-only. Where no temporary file can be made, "vrn.x" is
// opened for writing, its space reserved, rewritten in one pass, cut to length and synced,
// then made read-only.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/process/vorn_process.h"

namespace vorn::test::faults {

enum class SaveStep { OpenTemp, WriteTemp, RenameTemp, MarkReadOnly, OpenInPlace, Reserve, Rewrite, Cut, Sync };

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
    static bool NamesSettings(const std::string& path)
    {
        return Names(path, kSettings) || path.rfind("/proc/self/fd/", 0) == 0;
    }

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
        auto onSettings = [&](SaveStep step) {
            return m_inPlaceFd >= 0 && (long long)stop.args[0] == m_inPlaceFd ? std::optional(step) : std::nullopt;
        };
        switch (stop.number) {
        case SYS_fallocate:
            return onSettings(SaveStep::Reserve);
        case SYS_ftruncate:
            return onSettings(SaveStep::Cut);
        case SYS_fsync:
        case SYS_fdatasync:
            return onSettings(SaveStep::Sync);
        // Only the open that makes it: a save also looks into temporary files left behind.
        case SYS_open:
            return NamesTemp(path(0)) && (stop.args[1] & O_CREAT) ? std::optional(SaveStep::OpenTemp) : std::nullopt;
        case SYS_openat:
            if (Names(path(1), kSettings) && (stop.args[2] & O_ACCMODE) != O_RDONLY)
                return SaveStep::OpenInPlace;
            return NamesTemp(path(1)) && (stop.args[2] & O_CREAT) ? std::optional(SaveStep::OpenTemp) : std::nullopt;
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
            if (m_inPlaceFd >= 0 && (long long)stop.args[0] == m_inPlaceFd)
                return SaveStep::Rewrite;
            return m_tempFd >= 0 && (long long)stop.args[0] == m_tempFd ? std::optional(SaveStep::WriteTemp) : std::nullopt;
        case SYS_rename:
            return NamesTemp(path(0)) ? std::optional(SaveStep::RenameTemp) : std::nullopt;
        case SYS_renameat:
        case SYS_renameat2:
            return NamesTemp(path(1)) ? std::optional(SaveStep::RenameTemp) : std::nullopt;
        // The C library changes the rights of a file it may not follow a link to through
        // the descriptor's name in /proc.
        case SYS_chmod:
            if (m_rewritten && NamesSettings(path(0)))
                return SaveStep::MarkReadOnly;
            return m_renamed && NamesSettings(path(0)) ? std::optional(SaveStep::MarkReadOnly) : std::nullopt;
        case SYS_fchmodat:
            if (m_rewritten && NamesSettings(path(1)))
                return SaveStep::MarkReadOnly;
            return m_renamed && NamesSettings(path(1)) ? std::optional(SaveStep::MarkReadOnly) : std::nullopt;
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
        if (step == SaveStep::OpenInPlace && stop.result >= 0)
            m_inPlaceFd = stop.result;
        if (step == SaveStep::Sync && stop.result == 0)
            m_rewritten = true;
        return step;
    }

    static constexpr const char* kSettings = "vrn.x";
    std::map<pid_t, SaveStep> m_running;
    long long m_tempFd { -1 };
    long long m_inPlaceFd { -1 };
    bool m_renamed { false };
    bool m_rewritten { false };
};

}
