#include "mci_devices.h"

#include <strings.h>

#include <cstring>

namespace vorn::mci {

namespace {

// The extension of the path's last component, with its dot; null when it has none.
const char* ExtensionOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strrchr(name, '.');
}

}

DeviceType DeviceForElement(const char* path)
{
    const char* ext = ExtensionOf(path);
    if (ext && strcasecmp(ext, ".wav") == 0)
        return DeviceType::WaveAudio;
    return DeviceType::Unknown;
}

}
