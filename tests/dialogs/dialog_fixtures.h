// What the dialog tests prepare: settings files, short WAV files, and the main window's
// options as one value.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "mainwnd/PlayerDlg.h"

namespace vorn::test::dialogs {

// The three options in the order of the check boxes' ids: 1014, 1015, 1016.
struct Options {
    int nAutoPlay;
    int nMinimize;
    int nRandom;
    bool operator==(const Options&) const = default;
};

Options OptionsOf(const CPlayerDlg& dlg);
// The check boxes of an open options dialog, as BM_GETCHECK reads them.
Options ChecksOf(HWND hOptionDlg);
// The option values as the settings file holds them, read back from its lines.
Options OptionsInFile(const std::string& text);

// A settings file with these options and these paths, each marked selected.
std::string SettingsText(const Options& options, const std::vector<std::string>& selectedPaths = {});

std::ostream& operator<<(std::ostream& os, const Options& options);

}
