// A private D-Bus session bus for one test suite, and dbus-send and dbus-monitor on it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process/child_process.h"

namespace vorn::test {

class SessionBus {
public:
    // Whether dbus-daemon, dbus-send and dbus-monitor are installed.
    static bool Installed();
    static bool PlayerctlInstalled();

    SessionBus();
    bool Ok() const { return !m_address.empty(); }
    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }

    // dbus-send --print-reply with these arguments: its output, or "" when it failed.
    std::string Send(const std::string& arguments) const;
    // A call on /org/mpris/MediaPlayer2 of service: "" when it failed.
    std::string Call(const std::string& service, const std::string& method) const;
    std::string Property(const std::string& service, const std::string& interface, const std::string& name) const;
    bool HasOwner(const std::string& name) const;

    // dbus-monitor writing what it sees of rule to file, until the returned child ends; on
    // another bus (the accessibility bus) where busAddress is given.
    bool Monitor(ChildProcess& monitor, const std::string& rule, const std::string& file, const std::string& busAddress = "") const;

    // playerctl with these arguments (quoted for the shell): its output, and its exit code
    // in *exitCode.
    std::string Playerctl(const std::vector<std::string>& arguments, int* exitCode = nullptr) const;
    // playerctl --follow with these arguments, writing to file until the child ends.
    bool FollowWithPlayerctl(ChildProcess& follow, const std::vector<std::string>& arguments, const std::string& file) const;

private:
    // Starts argv on this bus with file open as its fd 3, where the shell command points
    // the program's output.
    bool StartWritingTo(ChildProcess& child, const std::vector<std::string>& argv, const std::string& file, const std::string& busAddress = "") const;

    ChildProcess m_daemon;
    std::string m_address;
};

}
