/*
 * Carries the three options between the places where they live: the main window's members, the
 * check boxes of an open dialog, and the text of the settings file. Each reader returns the same
 * Options value, so a test can compare any two places directly. SettingsText and OptionsInFile
 * must agree on the file's line order, which differs from the order of the struct.
 */
#include "dialog_fixtures.h"

#include <cstdlib>

namespace vorn::test::dialogs {

Options OptionsOf(const CPlayerDlg& dlg)
{
    return { dlg.m_bAutoPlay, dlg.m_bMinimize, dlg.m_bRandom };
}

Options ChecksOf(HWND hOptionDlg)
{
    auto check = [hOptionDlg](int nID) { return int(::SendMessage(::GetDlgItem(hOptionDlg, nID), BM_GETCHECK, 0, 0)); };
    return { check(IDC_CHECK_AUTOPLAY), check(IDC_CHECK_MINIMIZE), check(IDC_CHECK_RANDOM) };
}

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by \r\n counts as a line; a last piece without it is dropped.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}

Options OptionsInFile(const std::string& text)
{
    std::vector<std::string> lines = Lines(text);
    if (lines.size() < 8)
        return { -99, -99, -99 };
    // Auto-play on line 1, random on line 4, minimise on line 7.
    return { std::atoi(lines[1].c_str()), std::atoi(lines[7].c_str()), std::atoi(lines[4].c_str()) };
}

std::string SettingsText(const Options& options, const std::vector<std::string>& selectedPaths)
{
    std::string text = "[ Kido_Opt ] =\r\n" + std::to_string(options.nAutoPlay) + "\r\n\r\n"
        + "[ Rand_Opt ] =\r\n" + std::to_string(options.nRandom) + "\r\n\r\n"
        + "[ Mini_Opt ] =\r\n" + std::to_string(options.nMinimize) + "\r\n\r\n"
        + "[ Wav_Files ] =\r\n";
    for (const std::string& path : selectedPaths)
        text += "* " + path + "\r\n";
    return text;
}

std::ostream& operator<<(std::ostream& os, const Options& options)
{
    return os << "{autoplay " << options.nAutoPlay << ", minimize " << options.nMinimize << ", random "
              << options.nRandom << "}";
}

}
