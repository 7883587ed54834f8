// Which device plays an element: chosen by the file's extension, as the shell would.
#pragma once

namespace vorn::mci {

enum class DeviceType { Unknown, WaveAudio };

DeviceType DeviceForElement(const char* path);

}
