// The built program on a private X display and a private session bus, in a folder of the
// test's own with three long tones, heard through SDL's disk driver.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop/session_bus.h"
#include "tests/support/desktop/x_session.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/process/child_process.h"
#include "tests/support/sound/tone_track.h"
#include "tests/support/sound/wav_writer.h"

namespace vorn::test::qt {

constexpr int kWaitMs = 30000;
constexpr int kToneMs = 4000;
const std::vector<double> kToneHz = { 440.0, 660.0, 880.0 };
const std::string kMpris = "org.mpris.MediaPlayer2.vorn";
const std::string kPlayer = "org.mpris.MediaPlayer2.Player";

inline bool WaitFor(const std::function<bool()>& cond, int timeoutMs = kWaitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!vorn::test::XSession::Installed() || !vorn::test::SessionBus::Installed())
            return;
        s_x = std::make_unique<vorn::test::XSession>();
        s_bus = std::make_unique<vorn::test::SessionBus>();
    }
    static void TearDownTestSuite()
    {
        s_bus.reset();
        s_x.reset();
    }

    void SetUp() override
    {
        if (!vorn::test::XSession::Installed() || !vorn::test::SessionBus::Installed())
            GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
        ASSERT_TRUE(s_x->Ok()) << s_x->Error();
        ASSERT_TRUE(s_bus->Ok()) << "the private session bus did not start";
        char pattern[] = "/tmp/vorn-desktop-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::filesystem::create_directory(File("runtime"));
        std::filesystem::permissions(File("runtime"), std::filesystem::perms::owner_all);
        const char* names[] = { "a.wav", "b.wav", "c.wav" };
        for (size_t i = 0; i < 3; ++i)
            vorn::test::WriteToneWav(File(names[i]), kToneHz[i], kToneMs, vorn::test::CaptureRate());
        WriteSettings({ { File("a.wav"), true }, { File("b.wav"), true }, { File("c.wav"), true } });
    }

    void TearDown() override
    {
        if (m_dir.empty())
            return;
        std::error_code ec;
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_dir, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string File(const std::string& name) const { return m_dir + "/" + name; }

    void WriteSettings(const std::vector<vorn::test::SettingsEntry>& entries)
    {
        std::ofstream(File("vrn.x"), std::ios::binary) << vorn::test::SettingsText("0", "0", "0", entries);
    }

    vorn::test::ChildProcess::Options ProgramOptions(const std::string& folder, const std::string& busAddress) const
    {
        vorn::test::ChildProcess::Options options;
        options.workDir = folder;
        options.env = { { "DISPLAY", s_x->Display() }, { "QT_QPA_PLATFORM", "xcb" }, { "SDL_AUDIODRIVER", "disk" },
            { "SDL_DISKAUDIOFILE", folder + "/out.raw" }, { "XDG_RUNTIME_DIR", File("runtime") },
            { "DBUS_SESSION_BUS_ADDRESS", busAddress }, { "ASAN_OPTIONS", "detect_leaks=0" } };
        return options;
    }

    // Starts the program in folder; waits for its window and, on the bus, its name.
    bool Start(vorn::test::ChildProcess& vorn, const std::string& folder, const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv = { ProgramPath() };
        argv.insert(argv.end(), args.begin(), args.end());
        return vorn.Start(argv, ProgramOptions(folder, s_bus->Address()));
    }

    bool StartShown(vorn::test::ChildProcess& vorn)
    {
        return Start(vorn, m_dir) && s_x->FindClient("Vorn", kWaitMs) && WaitFor([] { return s_bus->HasOwner(kMpris); });
    }

    // The message boxes the copy shows now.
    static std::vector<unsigned long> Boxes(vorn::test::ChildProcess& vorn) { return s_x->ShownWindowsOf(vorn.Pid(), true); }
    // Waits for the copy's one box; 0 when none shows.
    static unsigned long WaitForBox(vorn::test::ChildProcess& vorn)
    {
        return WaitFor([&] { return !Boxes(vorn).empty(); }) ? Boxes(vorn).front() : 0;
    }
    // Waits for its box and answers it, as a person closes it: whether there was exactly one
    // and it went. A box that follows may show at once, before a poll could see none.
    static bool AnswerOneBox(vorn::test::ChildProcess& vorn)
    {
        unsigned long box = WaitForBox(vorn);
        if (!box)
            return false;
        bool bOne = Boxes(vorn).size() == 1;
        s_x->RequestClose(box);
        return WaitFor([&] {
            std::vector<unsigned long> shown = Boxes(vorn);
            return std::find(shown.begin(), shown.end(), box) == shown.end();
        }) && bOne;
    }

    static std::string ProgramPath()
    {
        const char* build = std::getenv("VORN_BUILD_DIR");
        return std::string(build && *build ? build : ".") + "/Vorn";
    }

    std::string Player(const std::string& method) const { return s_bus->Call(kMpris, kPlayer + "." + method); }
    std::string PlayerProperty(const std::string& name) const { return s_bus->Property(kMpris, kPlayer, name); }
    bool PropertyHas(const std::string& name, const std::string& text) const
    {
        return PlayerProperty(name).find(text) != std::string::npos;
    }

    // The tones heard so far, in order, silence left out.
    std::vector<int> Heard() const
    {
        size_t block = size_t(vorn::test::CaptureRate()) / 100;
        std::vector<int> tones;
        for (const vorn::test::ToneRun& run : vorn::test::Sounding(vorn::test::TrackTones(vorn::test::ReadCaptureChannel(File("out.raw")), kToneHz, block)))
            if (run.frames >= 3 * block)
                tones.push_back(run.tone);
        return tones;
    }
    bool WaitToHear(const std::vector<int>& tones) const
    {
        return WaitFor([&] { return Heard() == tones; });
    }
    // Whether the output is silent for ms, once what the device had taken before has come
    // out: only zeros written, or nothing while the device is not open yet.
    bool StaysSilent(int ms) const
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        size_t from = vorn::test::CaptureFrames(File("out.raw"));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::vector<float> samples = vorn::test::ReadCaptureChannel(File("out.raw"), from);
        for (float s : samples)
            if (s != 0.0f)
                return false;
        return true;
    }

    static inline std::unique_ptr<vorn::test::XSession> s_x;
    static inline std::unique_ptr<vorn::test::SessionBus> s_bus;
    std::string m_dir;
};

}
