#include "../rc/resources.h"
#include "qt_gdi.h"
#include "windows.h"

HICON LoadIconA(HINSTANCE, LPCSTR lpIconName)
{
    if (!IS_INTRESOURCE(lpIconName))
        return nullptr;
    const rc::Image* image = rc::FindIcon(int(reinterpret_cast<UINT_PTR>(lpIconName)));
    return image ? qtgdi::CreateIconFromImage(*image) : nullptr;
}
