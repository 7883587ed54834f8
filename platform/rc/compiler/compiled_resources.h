// What the resource compiler makes of a script: the same records the program reads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rc/resources.h"

namespace vorn::rc::compiler {

struct CompiledResources {
    std::vector<vorn::rc::DialogTemplate> dialogs;     // script order
    std::map<int, std::string> strings;
    std::vector<vorn::rc::BitmapResource> bitmaps;     // script order
    std::vector<vorn::rc::BitmapResource> icons;       // script order; an icon file's images in its order, one
                                                 // entry each, all with the icon's id
};

}
