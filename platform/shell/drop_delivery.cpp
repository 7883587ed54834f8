#include "drop_delivery.h"

#include "afxwin.h"
#include "drop_handle.h"
#include "file_uri.h"
#include "shellapi.h"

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

}

void DeliverDroppedPaths(HWND hWnd, const std::vector<std::string>& paths, UINT nMessage)
{
    std::vector<std::string> fitting;
    std::vector<std::string> tooLong;
    for (const std::string& path : paths)
        (path.size() < MAX_PATH ? fitting : tooLong).push_back(path);
    if (!fitting.empty()) {
        HDROP hDrop = NewDropHandle(std::move(fitting));
        ::SendMessage(hWnd, nMessage, reinterpret_cast<WPARAM>(hDrop), 0);
        if (IsLiveDropHandle(hDrop))
            ::DragFinish(hDrop);
    }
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

}

void DragDeliverFiles(HWND hWnd, LPCSTR lpszFiles)
{
    std::vector<std::string> paths;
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
    LONG style = ::GetWindowLong(hWnd, GWL_EXSTYLE);
    if (fAccept)
        style |= WS_EX_ACCEPTFILES;
    else
        style &= ~WS_EX_ACCEPTFILES;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, style);
}
