/*
 * Reads the arguments in one pass, then turns the files among them into full paths without repeats
 * and leaves them where the program looks for its command line. Options that end the program
 * return from inside the pass, before a folder is made or changed. The order afterwards matters:
 * paths are completed first, then the config folder may become the current one, then the results
 * are stored. The stored strings live in statics, because __argv and m_lpCmdLine only point at
 * them.
 */
#include "command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afxcrt.h"
#include "afxwin.h"

namespace vorn::start {

namespace {

const char kUsage[] =
    "Usage: Vorn [--config-folder] [FILE...]\n"
    "A jukebox for WAV files, with a Japanese interface. Drop .wav files on its window (or\n"
    "name them here, or choose them with \"ファイルを追加(&F)...\" in the window's menu,\n"
    "Shift+F10), select the ones to play and press PLAY.\n"
    "\n"
    "  FILE...          added to the playlist as if dropped on the window, then selected\n"
    "                   and played (by the Vorn already running in this folder, if any)\n"
    "  --config-folder  keep the settings in $XDG_CONFIG_HOME/vorn/ (~/.config/vorn/),\n"
    "                   made if missing; the desktop entry starts Vorn with it\n"
    "  --help           this text, and exit\n"
    "  --version        the version, and exit\n"
    "\n"
    "The settings file \"vrn.x\" (the options, the playlist and its selection) lives in the\n"
    "folder that was current when Vorn started, or in the config folder above.\n"
    "\n"
    "Environment:\n"
    "  SDL_AUDIODRIVER  an SDL2 sound driver (alsa, disk, dummy, ...) plays through SDL2 with\n"
    "                   it; pulseaudio or pipewire leave the sound to the server as unset\n"
    "  VORN_AUDIO       pulse: to the sound server itself; sdl: through SDL2\n"
    "  DISPLAY          the X display; without one, run Vorn as: xvfb-run Vorn\n";

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means that the buffer is too small, so it doubles, 4096 to 8192 and on; another
    // error, such as a current folder that was removed, gives "/".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The path made absolute and lexically normal: joined to the current folder when relative,
// "." and ".." taken by name, repeated slashes folded, links left as they are; so that
// "a.wav", "./a.wav" and "/music//a.wav" are one entry.
std::string FullPath(const std::string& path)
{
    // An empty name stays empty rather than becoming the current folder.
    if (path.empty())
        return path;
    // Built up part by part: "../b.wav" from /home/me starts as "/home/me", drops to "/home" and
    // ends as "/home/b.wav".
    std::string full = path[0] == '/' ? "/" : CurrentFolder();
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // One past the end stops the loop after the last part; size() itself would still allow
        // another, empty part.
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            size_t last = full.find_last_of('/');
            // The root's slash is kept: ".." turns "/a" into "/", and leaves "/" as it is.
            full.erase(last == 0 ? 1 : last);
            continue;
        }
        full += (full.back() == '/' ? "" : "/") + part;
    }
    return full;
}

// Each file once, in the order first named.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& files)
{
    std::vector<std::string> once;
    for (const std::string& file : files)
        if (std::find(once.begin(), once.end(), file) == once.end())
            once.push_back(file);
    return once;
}

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over in favour of HOME, since it would mean another folder for
    // each starting place.
    if (config && config[0] == '/')
        return std::string(config) + "/vorn";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/.config/vorn";
}

bool MakeFolders(const std::string& path)
{
    // The search starts at 1 to step over the root's slash. For "/home/me/.config/vorn" the passes
    // make "/home", "/home/me", "/home/me/.config" and, once no slash is left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // A folder already there is no failure. A plain file of that name also gives EEXIST, but
        // then the next mkdir or the caller's chdir fails. New folders are open to their owner
        // only.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Without the folder the settings stay in the current one, as from a terminal.
void EnterConfigFolder()
{
    std::string folder = ConfigFolder();
    if (!MakeFolders(folder) || chdir(folder.c_str()) != 0)
        std::fprintf(stderr, "Vorn: cannot use the config folder %s (%s); the settings stay in %s\n",
            folder.c_str(), std::strerror(errno), CurrentFolder().c_str());
}

// The files as the platform's command line would hold them, quoted where needed.
std::string CommandLineText(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& file : files) {
        if (!text.empty())
            text += ' ';
        // "/a b.wav" is put in quotes so that its space does not read as the gap between two
        // files.
        text += file.find_first_of(" \t") == std::string::npos ? file : "\"" + file + "\"";
    }
    return text;
}

void KeepForTheProgram(const char* program, const std::vector<std::string>& files)
{
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    static std::string text;
    kept.assign(1, program);
    kept.insert(kept.end(), files.begin(), files.end());
    pointers.clear();
    // Pointers are taken once kept has all its strings: a later insertion could move them and
    // leave __argv dangling.
    for (std::string& arg : kept)
        pointers.push_back(arg.data());
    // The closing null ends the array as in main's argv and is not counted in __argc.
    pointers.push_back(nullptr);
    __argc = int(kept.size());
    __argv = pointers.data();
    text = CommandLineText(files);
    // The pointer is into text's own buffer, so another call of this function would change what
    // the program reads.
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_lpCmdLine = text.data();
}

}

std::optional<int> TakeCommandLine(int argc, char** argv)
{
    std::vector<std::string> files;
    bool bConfigFolder = false;
    bool bOptions = true;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // A lone "-", an empty argument and everything after "--" count as files; "-- --help"
        // names a file called "--help".
        if (!bOptions || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
        } else if (arg == "--") {
            bOptions = false;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("Vorn %s\n", VORN_VERSION);
            return 0;
        } else if (arg == "--config-folder") {
            // Only noted here, so that "--config-folder --help" prints the text and makes no
            // folder.
            bConfigFolder = true;
        } else {
            std::fprintf(stderr, "Vorn: unknown option \"%s\"; Vorn --help lists the options\n", arg.c_str());
            return 2;
        }
    }
    // Relative names are taken from the folder Vorn was started in, before it may leave it.
    for (std::string& file : files)
        file = FullPath(file);
    // Compared after FullPath, so that different spellings of one path have become equal strings.
    files = WithoutRepeats(files);
    if (bConfigFolder)
        EnterConfigFolder();
    KeepForTheProgram(argc > 0 ? argv[0] : "Vorn", files);
    return std::nullopt;
}

}
