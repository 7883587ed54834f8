// Bitmaps and icons from the compiled resources.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "rc/resources.h"
#include "gdi_objects.h"

namespace vorn::gdi {

namespace {

const vorn::rc::BitmapResource* FindBitmapResource(LPCTSTR lpszName)
{
    // The number test comes first because a MAKEINTRESOURCE value is no real address: reading
    // lpszName[0] of resource 130 would read memory at 130.
    if (IS_INTRESOURCE(lpszName))
        return vorn::rc::FindBitmap(int(reinterpret_cast<UINT_PTR>(lpszName)));
    // "#130" names resource 130, as the resource loader reads it.
    if (lpszName[0] == '#')
        return vorn::rc::FindBitmap(std::atoi(lpszName + 1));
    return vorn::rc::FindBitmap(std::string(lpszName));
}

// A named picture may come drawn again at twice the size, as NAME@2X.
const vorn::rc::Image* DenseImageOf(LPCTSTR lpszName)
{
    if (IS_INTRESOURCE(lpszName) || lpszName[0] == '#')
        return nullptr;
    // BANNER looks for BANNER@2X; null when there is none, which BitmapFromImage takes as having
    // no denser picture.
    const vorn::rc::BitmapResource* dense = vorn::rc::FindBitmap(std::string(lpszName) + "@2X");
    return dense ? &dense->image : nullptr;
}

}

HBITMAP LoadBitmap(LPCTSTR lpszResourceName)
{
    Graphics* graphics = InstalledGraphics();
    // Null has to stop here, since IS_INTRESOURCE would take it for resource number 0.
    if (graphics == nullptr || lpszResourceName == nullptr)
        return nullptr;
    const vorn::rc::BitmapResource* resource = FindBitmapResource(lpszResourceName);
    if (resource == nullptr)
        return nullptr;
    std::unique_ptr<Surface> surface = graphics->BitmapFromImage(resource->image, DenseImageOf(lpszResourceName));
    if (surface == nullptr)
        return nullptr;
    // The registry takes over the object and, through it, the surface; the handle stays good until
    // DeleteObject.
    return static_cast<HBITMAP>(RegisterObject(std::make_unique<HBITMAP__>(std::move(surface))));
}

HICON CreateIcon(const vorn::rc::Image& image, const std::vector<vorn::rc::Image>& sizes)
{
    Graphics* graphics = InstalledGraphics();
    // A missing backend and a backend that cannot make the icon both leave surface null, so
    // nothing is registered.
    std::unique_ptr<Surface> surface = graphics ? graphics->CreateIcon(image, sizes) : nullptr;
    return surface ? RegisterIcon(std::move(surface)) : nullptr;
}

}

// Finds icons by number only and makes each at most once: later calls for the same id return the
// same handle.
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
    const std::optional<vorn::rc::Image> image = vorn::rc::FindIcon(id);
    HICON hIcon = image ? vorn::gdi::CreateIcon(*image, vorn::rc::FindIconImages(id)) : nullptr;
    // Only a success is kept, so an id that failed, perhaps before a backend was installed, is
    // tried again next time.
    if (hIcon)
        loaded.emplace(id, hIcon);
    return hIcon;
}
