#include <map>

#include "../rc/resources.h"
#include "qt_gdi.h"
#include "windows.h"

HICON LoadIconA(HINSTANCE, LPCSTR lpIconName)
{
    if (!IS_INTRESOURCE(lpIconName))
        return nullptr;
    // Loaded icons are shared and live for the whole run, as resource icons do.
    static std::map<int, HICON> loaded;
    int id = int(reinterpret_cast<UINT_PTR>(lpIconName));
    auto found = loaded.find(id);
    if (found != loaded.end())
        return found->second;
    const std::optional<rc::Image> image = rc::FindIcon(id);
    HICON hIcon = image ? qtgdi::CreateIconFromImage(*image, rc::FindIconImages(id)) : nullptr;
    if (hIcon)
        loaded.emplace(id, hIcon);
    return hIcon;
}
