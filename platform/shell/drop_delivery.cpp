#include "drop_delivery.h"

#include "drop_handle.h"
#include "file_uri.h"
#include "shellapi.h"

namespace shell {

void DeliverDroppedUris(HWND hWnd, const std::vector<std::string>& encodedUris)
{
    std::vector<std::string> paths;
    for (const std::string& uri : encodedUris) {
        if (std::optional<std::string> path = LocalPathFromUri(uri))
            paths.push_back(std::move(*path));
    }
    if (paths.empty())
        return;
    HDROP hDrop = NewDropHandle(std::move(paths));
    ::SendMessage(hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    if (IsLiveDropHandle(hDrop))
        ::DragFinish(hDrop);
}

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
