// What every source of Vorn's own code includes: the class library and its services.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <afxcrt.h>
#include <afxfile.h>
#include <afxpriv.h>

#include "res/resource.h"
