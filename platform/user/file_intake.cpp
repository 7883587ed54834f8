/*
 * Keeps one table of callbacks for the process and forwards each call to its entry, if set.
 */
#include "file_intake.h"

namespace vorn::user {

namespace {

FileIntake& TheIntake()
{
    // Value-initialised, so every pointer is null until SetFileIntake. That call replaces the
    // whole table, and an entry left null turns off just its own forwarder.
    static FileIntake intake {};
    return intake;
}

}

void SetFileIntake(const FileIntake& intake)
{
    TheIntake() = intake;
}

void TakeFiles(HWND hWnd, const std::vector<std::string>& encodedUris, UINT nMessage)
{
    if (TheIntake().take)
        TheIntake().take(hWnd, encodedUris, nMessage);
}

void TakeFilesWithoutBox(HWND hWnd, const std::vector<std::string>& encodedUris)
{
    if (TheIntake().takeWithoutBox)
        TheIntake().takeWithoutBox(hWnd, encodedUris);
}

void BeginFileBurst()
{
    if (TheIntake().beginBurst)
        TheIntake().beginBurst();
}

void EndFileBurst(HWND hOwner)
{
    if (TheIntake().endBurst)
        TheIntake().endBurst(hOwner);
}

}
