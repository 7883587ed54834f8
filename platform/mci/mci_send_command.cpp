// mciSendCommand: checks each command's flags and parameter block, then hands it to the
// device that plays the element. Only the waveaudio device exists.
#include "mmsystem.h"

#include "mci_devices.h"
#include "waveaudio.h"

namespace vorn::mci {

namespace {

// Routes each command by its message number to a handler that checks flags and parameters before
// the waveaudio device is called. The first parameter carries the flags, the second a pointer
// whose type depends on the command. A successful open yields the device id that play and close
// commands then pass; the result is 0 or an MCIERR code.
MCIERROR OpenCommand(DWORD_PTR flags, MCI_OPEN_PARMSA* parms)
{
    if (!parms)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (flags & ~static_cast<DWORD_PTR>(MCI_OPEN_ELEMENT))
        return MCIERR_UNSUPPORTED_FLAG;
    if (!(flags & MCI_OPEN_ELEMENT) || !parms->lpstrElementName || !*parms->lpstrElementName)
        return MCIERR_MISSING_ELEMENT;
    if (DeviceForElement(parms->lpstrElementName) != DeviceType::WaveAudio)
        return MCIERR_EXTENSION_NOT_FOUND;

    MCIDEVICEID id = 0;
    MCIERROR error = OpenWaveElement(parms->lpstrElementName, &id);
    // The id is written back only on success, so a failed open leaves the caller's wDeviceID as it
    // was.
    if (error == 0)
        parms->wDeviceID = id;
    return error;
}

MCIERROR PlayCommand(MCIDEVICEID id, DWORD_PTR flags, const MCI_PLAY_PARMS* parms)
{
    if (flags & ~static_cast<DWORD_PTR>(MCI_NOTIFY))
        return MCIERR_UNSUPPORTED_FLAG;
    if ((flags & MCI_NOTIFY) && !parms)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // Without MCI_NOTIFY the block may be null, so it is read only under that flag.
    HWND hNotify = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(parms->dwCallback) : nullptr;
    return PlayWaveElement(id, hNotify);
}

MCIERROR CloseCommand(MCIDEVICEID id, DWORD_PTR flags)
{
    if (flags != 0)
        return MCIERR_UNSUPPORTED_FLAG;
    return CloseWaveElement(id);
}

}

}

MCIERROR mciSendCommandA(MCIDEVICEID mciId, UINT uMsg, DWORD_PTR dwParam1, DWORD_PTR dwParam2)
{
    using namespace vorn::mci;
    switch (uMsg) {
    case MCI_OPEN:
        return OpenCommand(dwParam1, reinterpret_cast<MCI_OPEN_PARMSA*>(dwParam2));
    case MCI_PLAY:
        return PlayCommand(mciId, dwParam1, reinterpret_cast<const MCI_PLAY_PARMS*>(dwParam2));
    case MCI_CLOSE:
        return CloseCommand(mciId, dwParam1);
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}
