/*
 * Loads a bitmap resource by number or name, pairs it with a denser picture where the screen can
 * show one, and registers the result as a bitmap handle.
 */
#include <cstdlib>
#include <string>

#include "qt_gdi_handles.h"

namespace {

const rc::BitmapResource* FindBitmapResource(LPCTSTR lpszName)
{
    // This test comes first because a numeric resource is packed into the pointer itself, and
    // reading lpszName[0] would then touch an invalid address.
    if (IS_INTRESOURCE(lpszName))
        return rc::FindBitmap(int(reinterpret_cast<UINT_PTR>(lpszName)));
    // "#130" names resource 130, as the resource loader reads it.
    if (lpszName[0] == '#')
        return rc::FindBitmap(std::atoi(lpszName + 1));
    return rc::FindBitmap(std::string(lpszName));
}

}

namespace gdi {

HBITMAP LoadBitmap(LPCTSTR lpszResourceName)
{
    if (lpszResourceName == nullptr)
        return nullptr;
    const rc::BitmapResource* resource = FindBitmapResource(lpszResourceName);
    if (resource == nullptr)
        return nullptr;
    QImage image = qtgdi::ImageFromResource(resource->image);
    if (image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<HBITMAP__>(std::move(image));
    const bool bNamed = !IS_INTRESOURCE(lpszResourceName) && lpszResourceName[0] != '#';
    // On a dense screen "LOGO" also looks up "LOGO@2X"; resources given by number, in either form,
    // have no such partner.
    const rc::BitmapResource* dense = bNamed && qtgdi::ScreenPixelRatio() >= 2 ? rc::FindBitmap(std::string(lpszResourceName) + "@2X") : nullptr;
    if (dense && dense->image.width == 2 * bitmap->image.width() && dense->image.height == 2 * bitmap->image.height())
        bitmap->denseImage = qtgdi::ImageFromResource(dense->image);
    else
        bitmap->image = qtgdi::AtScreenDensity(std::move(bitmap->image));
    return static_cast<HBITMAP>(qtgdi::RegisterObject(std::move(bitmap)));
}

}
