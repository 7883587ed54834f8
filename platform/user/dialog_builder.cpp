/*
 * Turns a dialog template into window objects and announces each one to the desktop. The dialog
 * window comes first, then its controls in template order, each created on the desktop before its
 * icon is loaded. Template sizes are in dialog units, and the conversion reads the base units
 * stored in the dialog window.
 */
#include "dialog_builder.h"

#include <cstdlib>

#include "afxwin.h"
#include "desktop.h"
#include "window_object.h"

namespace vorn::user {
namespace {

RECT DialogUnitsToPixels(HWND hDlg, int x, int y, int cx, int cy)
{
    // Corners are converted, not width and height. With baseUnitX 6, x 7 and cx 50 give left 11
    // and right 86, so controls that touch in the template still touch in pixels.
    RECT r { x, y, x + cx, y + cy };
    MapDialogRect(hDlg, &r);
    return r;
}

HWND CreateControlWindow(HWND hDlg, const vorn::rc::DialogItem& item)
{
    HWND hCtl = NewWindow(item.className);
    hCtl->id = item.id;
    hCtl->style = item.style;
    hCtl->exStyle = item.exStyle;
    hCtl->text = item.text;
    hCtl->parent = hDlg;
    hCtl->visible = (item.style & WS_VISIBLE) != 0;
    hCtl->enabled = (item.style & WS_DISABLED) == 0;
    hCtl->rect = DialogUnitsToPixels(hDlg, item.x, item.y, item.cx, item.cy);
    hDlg->children.push_back(hCtl);
    return hCtl;
}

// An icon static names its icon in its text ("#128") and shows it from the start.
void LoadTemplateIcon(HWND hCtl)
{
    if (!IsClass(hCtl, "STATIC") || (hCtl->style & SS_TYPEMASK) != SS_ICON)
        return;
    if (hCtl->text.size() < 2 || hCtl->text[0] != '#')
        return;
    int nIcon = std::atoi(hCtl->text.c_str() + 1);
    hCtl->icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIcon));
    if (hCtl->icon)
        TheDesktop().SyncImage(hCtl);
}

}

HWND CreateDialogWindow(const vorn::rc::DialogTemplate& tmpl, HWND hOwner)
{
    HWND hDlg = NewWindow("#32770");
    hDlg->id = tmpl.id;
    hDlg->style = tmpl.style;
    hDlg->exStyle = tmpl.exStyle;
    hDlg->text = tmpl.caption;
    hDlg->owner = hOwner;
    hDlg->fontFace = tmpl.faceName;
    // Must precede the first DialogUnitsToPixels: while baseUnitX is 0, MapDialogRect leaves the
    // rectangle in dialog units.
    TheDesktop().DialogBaseUnits(tmpl.faceName, tmpl.pointSize, &hDlg->baseUnitX, &hDlg->baseUnitY, &hDlg->fontPixelHeight);
    RECT client = DialogUnitsToPixels(hDlg, 0, 0, tmpl.cx, tmpl.cy);
    hDlg->rect = client;
    AddTopLevel(hDlg);
    TheDesktop().CreateTopLevel(hDlg);
    for (const vorn::rc::DialogItem& item : tmpl.items) {
        HWND hCtl = CreateControlWindow(hDlg, item);
        TheDesktop().CreateControl(hCtl);
        LoadTemplateIcon(hCtl);
    }
    if (tmpl.x == 0 && tmpl.y == 0)
        TheDesktop().CenterOnScreen(hDlg);
    return hDlg;
}

}
