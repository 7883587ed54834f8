#include "drop_delivery.h"

#include "afxwin.h"
#include "drop_handle.h"
#include "file_uri.h"
#include "open_refusals.h"
#include "shellapi.h"
#include "user/file_intake.h"

namespace vorn::shell {

namespace {

// A box of a few lines: the first paths left out, and how many more.
std::string TooLongText(const std::vector<std::string>& tooLong)
{
    constexpr size_t kShown = 3;
    std::string text = "パスが長すぎるため (" + std::to_string(MAX_PATH - 1) + " バイトまで)、次のファイルは追加できません:\n";
    for (size_t i = 0; i < tooLong.size() && i < kShown; i++)
        text += "\n" + tooLong[i] + " (" + std::to_string(tooLong[i].size()) + " バイト)";
    if (tooLong.size() > kShown)
        text += "\nほか " + std::to_string(tooLong.size() - kShown) + " 件";
    return text;
}

void SendDrop(HWND hWnd, std::vector<std::string> paths, UINT nMessage)
{
    HDROP hDrop = NewDropHandle(std::move(paths));
    ::SendMessage(hWnd, nMessage, reinterpret_cast<WPARAM>(hDrop), 0);
    if (IsLiveDropHandle(hDrop))
        ::DragFinish(hDrop);
}

// Opened files: what cannot be taken at all is refused here, with the window's own
// refusals, in the burst's one box.
void DeliverOpenedPaths(HWND hWnd, const std::vector<std::string>& paths)
{
    BeginOpenBurst();
    std::vector<std::string> taken;
    for (const std::string& path : paths) {
        std::string reason = path.size() < MAX_PATH ? UnreadableReason(path)
                                                    : "パスが長すぎます (" + std::to_string(MAX_PATH - 1) + " バイトまで)";
        if (reason.empty())
            taken.push_back(path);
        else
            RefuseOpenedFile(path, reason);
    }
    if (!taken.empty())
        SendDrop(hWnd, std::move(taken), WM_OPENFILES);
    EndOpenBurst(hWnd);
}

}

void DeliverDroppedPaths(HWND hWnd, const std::vector<std::string>& paths, UINT nMessage)
{
    if (nMessage == WM_OPENFILES) {
        DeliverOpenedPaths(hWnd, paths);
        return;
    }
    std::vector<std::string> fitting;
    std::vector<std::string> tooLong;
    for (const std::string& path : paths)
        (path.size() < MAX_PATH ? fitting : tooLong).push_back(path);
    if (!fitting.empty())
        SendDrop(hWnd, std::move(fitting), nMessage);
    if (!tooLong.empty())
        ::MessageBoxA(hWnd, TooLongText(tooLong).c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

void DeliverDroppedUris(HWND hWnd, const std::vector<std::string>& encodedUris, UINT nMessage)
{
    std::vector<std::string> paths;
    for (const std::string& uri : encodedUris) {
        if (std::optional<std::string> path = LocalPathFromUri(uri))
            paths.push_back(std::move(*path));
    }
    DeliverDroppedPaths(hWnd, paths, nMessage);
}

void DeliverWithoutBox(HWND hWnd, const std::vector<std::string>& encodedUris)
{
    std::vector<std::string> fitting;
    for (const std::string& uri : encodedUris) {
        std::optional<std::string> path = LocalPathFromUri(uri);
        if (path && path->size() < MAX_PATH)
            fitting.push_back(std::move(*path));
        else if (path)
            RefuseOpenedFile(*path, "パスが長すぎます");
    }
    if (!fitting.empty())
        SendDrop(hWnd, std::move(fitting), WM_DROPFILES);
}

}

void DragDeliverFiles(HWND hWnd, LPCSTR lpszFiles)
{
    std::vector<std::string> paths;
    // The list ends with an empty string: "a\0b\0\0" gives "a" and "b". Each step skips the path
    // just added and its terminator; a null list gives no paths.
    for (LPCSTR p = lpszFiles; p && *p; p += paths.back().size() + 1)
        paths.emplace_back(p);
    vorn::shell::DeliverDroppedPaths(hWnd, paths);
}

void DragOpenFiles(HWND hWnd, LPCSTR lpszFiles)
{
    std::vector<std::string> paths;
    for (LPCSTR p = lpszFiles; p && *p; p += paths.back().size() + 1)
        paths.emplace_back(p);
    vorn::shell::DeliverDroppedPaths(hWnd, paths, WM_OPENFILES);
}

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    // From the first window that accepts files on, the window service hands the shell what
    // windows are given; it stays installed for the others.
    if (fAccept) {
        using namespace vorn::shell;
        vorn::user::SetFileIntake({ DeliverDroppedUris, DeliverWithoutBox, BeginOpenBurst, EndOpenBurst });
    }
    LONG style = ::GetWindowLong(hWnd, GWL_EXSTYLE);
    if (fAccept)
        style |= WS_EX_ACCEPTFILES;
    else
        style &= ~WS_EX_ACCEPTFILES;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, style);
}
