/*
 * Owns the live graphics objects, device contexts and icons, and tells whether a handle names one
 * of them. A handle is compared as a value before it is followed, so an unknown one is simply not
 * found. Objects and DCs also carry links to their wrappers, which are cut when the handle dies.
 * New DCs start out with stock objects, which are made on first use and stay registered for the
 * whole run.
 */
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gdi_objects.h"
#include "wrappers.h"

namespace vorn::gdi {

namespace {

struct Registry {
    std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
    // Only a few DCs live at a time, and the banner makes and deletes two every tick: a
    // short list is found in faster than a hash map, and keeps its storage.
    std::vector<std::unique_ptr<HDC__>> dcs;
    std::unordered_map<HICON, std::unique_ptr<HICON__>> icons;
};

// Never destroyed: wrappers with static storage may still release handles at exit.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

template <class Object>
Object* OfKind(HGDIOBJ hObject, ObjectKind kind)
{
    GdiObject* object = ObjectOf(hObject);
    // The kind check is what makes the downcast valid: each kind belongs to one derived struct.
    return object && object->kind == kind ? static_cast<Object*>(object) : nullptr;
}

template <class Object>
Object* MakeStock(std::unique_ptr<Object> object)
{
    // DeleteObject and LiveObjectCount go by this flag: the first keeps a stock object registered,
    // the second leaves it out.
    object->stock = true;
    Object* handle = object.get();
    RegisterObject(std::move(object));
    return handle;
}

}

GdiObject* ObjectOf(HGDIOBJ hObject)
{
    auto& objects = TheRegistry().objects;
    auto it = objects.find(hObject);
    return it == objects.end() ? nullptr : it->second.get();
}

HBITMAP__* BitmapOf(HGDIOBJ hObject) { return OfKind<HBITMAP__>(hObject, ObjectKind::Bitmap); }
HBRUSH__* BrushOf(HGDIOBJ hObject) { return OfKind<HBRUSH__>(hObject, ObjectKind::Brush); }
HFONT__* FontOf(HGDIOBJ hObject) { return OfKind<HFONT__>(hObject, ObjectKind::Font); }

HDC__* DCOf(HDC hDC)
{
    for (const std::unique_ptr<HDC__>& dc : TheRegistry().dcs)
        if (dc.get() == hDC)
            return dc.get();
    return nullptr;
}

HICON__* IconOf(HICON hIcon)
{
    auto& icons = TheRegistry().icons;
    auto it = icons.find(hIcon);
    return it == icons.end() ? nullptr : it->second.get();
}

// The handle is the address of the derived object, as the handle types name them.
HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object)
{
    // Worked out before the object is moved into the map, since the pointer is empty afterwards. A
    // kind of None returns null, and the object is destroyed with the parameter.
    HGDIOBJ handle = nullptr;
    switch (object->kind) {
    case ObjectKind::Bitmap:
        handle = static_cast<HBITMAP>(object.get());
        break;
    case ObjectKind::Brush:
        handle = static_cast<HBRUSH>(object.get());
        break;
    case ObjectKind::Font:
        handle = static_cast<HFONT>(object.get());
        break;
    case ObjectKind::None:
        return nullptr;
    }
    TheRegistry().objects.emplace(handle, std::move(object));
    return handle;
}

HICON RegisterIcon(std::unique_ptr<Surface> image)
{
    auto icon = std::make_unique<HICON__>(HICON__ { std::move(image) });
    HICON handle = icon.get();
    TheRegistry().icons.emplace(handle, std::move(icon));
    return handle;
}

HDC RegisterDC(DCKind kind)
{
    auto dc = std::make_unique<HDC__>();
    dc->kind = kind;
    // Only a memory DC draws on a bitmap; a paint DC gets its surface from BeginPaintDC, and a
    // display DC has none.
    dc->bitmap = kind == DCKind::Memory ? StockBitmap() : nullptr;
    dc->font = StockFont();
    dc->brush = StockBrush();
    HDC handle = dc.get();
    TheRegistry().dcs.push_back(std::move(dc));
    return handle;
}

void UnregisterDC(HDC hDC)
{
    auto& dcs = TheRegistry().dcs;
    auto it = std::find_if(dcs.begin(), dcs.end(), [hDC](const std::unique_ptr<HDC__>& dc) { return dc.get() == hDC; });
    if (it == dcs.end())
        return;
    // The local keeps the DC alive while its bitmap and link are still needed, although DCOf no
    // longer finds the handle.
    std::unique_ptr<HDC__> dc = std::move(*it);
    dcs.erase(it);
    // Frees the bitmap to be selected into another DC. The bitmap is looked up again by handle,
    // and the mark is cleared only if it names this DC.
    if (HBITMAP__* bitmap = BitmapOf(dc->bitmap); bitmap && bitmap->selectedInto == hDC)
        bitmap->selectedInto = nullptr;
    dc->link.Release();
}

// Puts the defaults back into every DC that holds hObject.
static void DeselectEverywhere(HGDIOBJ hObject)
{
    // Without this a DC would go on holding the handle of a deleted object. Whoever selected it
    // gets no notice; the DC simply draws with the default next time.
    for (auto& dc : TheRegistry().dcs) {
        if (dc->bitmap == hObject)
            dc->bitmap = StockBitmap();
        if (dc->font == hObject)
            dc->font = StockFont();
        if (dc->brush == hObject)
            dc->brush = StockBrush();
    }
}

// The stock bitmap and font get their pixels and face once the backend has started.
HBITMAP StockBitmap()
{
    // Registered once without a surface, so that DCs can be made before a backend is installed.
    // The check below runs on each call until the surface exists, and the handle stays the same
    // throughout.
    static HBITMAP__* stock = MakeStock(std::make_unique<HBITMAP__>(nullptr));
    if (!stock->surface && InstalledGraphics())
        stock->surface = InstalledGraphics()->CreateBitmap(1, 1);
    return stock;
}

HFONT StockFont()
{
    static HFONT__* stock = MakeStock(std::make_unique<HFONT__>(nullptr));
    // Same late filling as in StockBitmap; FaceOf depends on it when a DC's own font has no face.
    if (!stock->face && InstalledGraphics())
        stock->face = InstalledGraphics()->SystemFont();
    return stock;
}

HBRUSH StockBrush()
{
    // A brush is only a colour, so unlike the other two it needs no backend.
    static HBRUSH stock = MakeStock(std::make_unique<HBRUSH__>(0xFFFFFF));
    return stock;
}

void SetWrapper(HGDIOBJ hObject, WrapperRole role, CGdiObject* pWrapper)
{
    // An unknown handle is ignored and the wrapper goes unrecorded. Passing null as pWrapper
    // clears the role.
    if (GdiObject* object = ObjectOf(hObject))
        (role == WrapperRole::Permanent ? object->link.permanent : object->link.temporary) = pWrapper;
}

CGdiObject* WrapperOf(HGDIOBJ hObject)
{
    GdiObject* object = ObjectOf(hObject);
    // The permanent wrapper wins over the temporary one when both are set.
    return object ? object->link.Current() : nullptr;
}

void SetDCWrapper(HDC hDC, WrapperRole role, CDC* pWrapper)
{
    if (HDC__* dc = DCOf(hDC))
        (role == WrapperRole::Permanent ? dc->link.permanent : dc->link.temporary) = pWrapper;
}

CDC* DCWrapperOf(HDC hDC)
{
    HDC__* dc = DCOf(hDC);
    return dc ? dc->link.Current() : nullptr;
}

ObjectKind KindOf(HGDIOBJ hObject)
{
    GdiObject* object = ObjectOf(hObject);
    return object ? object->kind : ObjectKind::None;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    auto& objects = TheRegistry().objects;
    auto it = objects.find(hObject);
    if (it == objects.end())
        return FALSE;
    if (it->second->stock) {
        // The stock object stays; only the wrapper that asked lets go of it.
        it->second->link.Release();
        return TRUE;
    }
    // Moved out first, because erasing the entry would destroy the object while its link is still
    // needed.
    std::unique_ptr<GdiObject> object = std::move(it->second);
    objects.erase(it);
    DeselectEverywhere(hObject);
    // May delete a temporary wrapper, whose destructor calls CGdiObject::DeleteObject. Release has
    // cleared its m_hObject by then, so that call returns at once and does not come back here.
    object->link.Release();
    return TRUE;
}

int LiveObjectCount()
{
    int count = 0;
    for (auto& [handle, object] : TheRegistry().objects)
        count += object->stock ? 0 : 1;
    return count;
}

int LiveDCCount()
{
    // Counts DCs of all kinds, including paint DCs between BeginPaintDC and EndPaintDC.
    return int(TheRegistry().dcs.size());
}

}
