/*
 * Implements the open-file call on top of the desktop's file chooser. The caller's filter string
 * is split into descriptions and patterns, the chooser runs, and the chosen paths are packed into
 * the caller's buffer as one path or as a folder followed by names. A call that fails for lack of
 * room leaves its reason for CommDlgExtendedError.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg.h"
#include "desktop.h"
#include "outside_requests.h"

using vorn::user::FileFilter;
using vorn::user::TheDesktop;

namespace {

// Cleared at the start of each GetOpenFileNameA, so after FALSE a 0 here means cancelled or
// unusable arguments.
DWORD g_dwLastError = 0;

// Empty pieces are dropped: "*.wav;;*.*" gives "*.wav" and "*".
std::vector<std::string> SplitPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string pattern = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "*.*" matches every name on the platform, also one without a dot.
        if (!pattern.empty())
            out.push_back(pattern == "*.*" ? "*" : pattern);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

std::vector<FileFilter> ParseFilters(LPCSTR lpstrFilter)
{
    std::vector<FileFilter> filters;
    for (LPCSTR p = lpstrFilter; p && *p;) {
        std::string description = p;
        p += description.size() + 1;
        std::string patterns = p;
        // When the string ends right after a description, p already stands on the final null and
        // must not step past it.
        p += patterns.size() + (*p ? 1 : 0);
        filters.push_back({ description, SplitPatterns(patterns) });
    }
    return filters;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // A file directly under the root has its only slash at 0, where substr would give an empty
    // folder.
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The platform's answer for several files: their folder, then their names. Files from
// several folders (a typed path may lead anywhere) are named from the root.
std::string MultipleChoice(const std::vector<std::string>& files)
{
    const std::string first = FolderOf(files[0]);
    bool bOneFolder = std::all_of(files.begin(), files.end(), [&](const std::string& file) { return FolderOf(file) == first; });
    const std::string folder = bOneFolder ? first : std::string("/");
    std::string answer = folder;
    answer.push_back('\0');
    // The slash after the folder is skipped too: "/a/x.wav" in "/a" starts at 3 and leaves
    // "x.wav". The root already is that slash, hence 1.
    size_t skip = folder == "/" ? 1 : folder.size() + 1;
    for (const std::string& file : files) {
        answer.append(file, skip);
        answer.push_back('\0');
    }
    return answer;
}

}

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    g_dwLastError = 0;
    if (!lpofn || !lpofn->lpstrFile || lpofn->nMaxFile == 0)
        return FALSE;
    bool bMultiple = (lpofn->Flags & OFN_ALLOWMULTISELECT) != 0;
    vorn::user::OwnModal modal(nullptr);
    std::vector<std::string> files = TheDesktop().ChooseFilesToOpen(lpofn->hwndOwner, lpofn->lpstrTitle ? lpofn->lpstrTitle : "",
        ParseFilters(lpofn->lpstrFilter), lpofn->nFilterIndex > 0 ? int(lpofn->nFilterIndex) - 1 : 0, bMultiple);
    if (files.empty())
        return FALSE;
    std::string answer = files.size() == 1 ? files[0] : MultipleChoice(files);
    // The list must end in two nulls; MultipleChoice has already written the first of them.
    answer.append(files.size() == 1 ? 2 : 1, '\0');
    // The size counts the closing nulls, and the buffer stays untouched when the answer does not
    // fit.
    if (answer.size() > lpofn->nMaxFile) {
        g_dwLastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(lpofn->lpstrFile, answer.data(), answer.size());
    // The offset of the first name: past the last slash of a single path, or past the null that
    // ends the folder.
    lpofn->nFileOffset = WORD(files.size() == 1 ? files[0].find_last_of('/') + 1 : std::strlen(lpofn->lpstrFile) + 1);
    return TRUE;
}

DWORD CommDlgExtendedError()
{
    return g_dwLastError;
}
