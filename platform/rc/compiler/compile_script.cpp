/*
 * Turns a resource script into dialogs, strings and pictures. The script is first read into tokens
 * along with its symbols, then parsed; the parser is handed a callback that finds, reads and
 * decodes the pictures. That callback also notes bitmap paths in script order, and a last pass
 * pairs them by index with the parsed bitmaps to add double-density versions. Files that were read
 * gather in the result's inputs along the way.
 */
#include "compile_script.h"

#include <fstream>

#include "picture_files.h"
#include "script_parser.h"
#include "script_reader.h"

namespace vorn::rc::compiler {

namespace {

// "bmp/PLAYU.bmp" -> "bmp/PLAYU@2x.bmp": the same picture drawn for screens of twice the
// density, kept beside it.
std::string DoubleDensityPath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory, so "res.d/PLAYU" becomes
    // "res.d/PLAYU@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// A picture's faults are told at the script's line that names it.
std::string ReadPictureBytes(const std::string& path, const SourcePlace& where)
{
    try {
        return ReadWholeFile(path);
    } catch (const CompileError& error) {
        throw CompileError(where, error.what());
    }
}

std::vector<vorn::rc::Image> DecodePicture(const std::string& bytes, const std::string& path, PictureKind kind, const SourcePlace& where)
{
    try {
        if (kind == PictureKind::Bitmap)
            return std::vector<vorn::rc::Image> { DecodeBmpFile(bytes, "'" + path + "'") };
        return DecodeIcoFile(bytes, "'" + path + "'");
    } catch (const CompileError& error) {
        throw CompileError(where, error.what());
    }
}

// A named bitmap with a double-density file beside it gets that as "NAME@2X" too.
void AddDoubleDensityBitmaps(CompileResult& result, const std::vector<std::string>& bitmapPaths)
{
    std::vector<vorn::rc::BitmapResource>& bitmaps = result.resources.bitmaps;
    // Counted before the loop, which appends to this same vector; additions go at the end, so
    // index i still matches its path.
    const size_t count = bitmaps.size();
    for (size_t i = 0; i < count && i < bitmapPaths.size(); ++i) {
        const std::string path = DoubleDensityPath(bitmapPaths[i]);
        if (bitmaps[i].name.empty() || !Exists(path))
            continue;
        result.inputs.push_back(path);
        bitmaps.push_back(vorn::rc::BitmapResource { -1, bitmaps[i].name + "@2X", DecodeBmpFile(ReadWholeFile(path), "'" + path + "'") });
    }
}

}

CompileResult CompileScript(const std::string& scriptPath, const std::vector<std::string>& includeDirs)
{
    CompileResult result;
    ScriptReader reader(includeDirs);
    SymbolTable symbols;
    const std::vector<Token> tokens = reader.Read(scriptPath, symbols);
    // Set before parsing, because the picture callback appends to this list.
    result.inputs = reader.FilesRead();

    const std::string baseDir = DirectoryOf(scriptPath);
    std::vector<std::string> bitmapPaths;  // script order, as the bitmaps are
    const PictureLoader loadPicture = [&](const std::string& fileName, PictureKind kind, const SourcePlace& where) {
        // A name that starts with a slash is taken as it stands; others are relative to the
        // script's directory.
        const std::string path = fileName.rfind('/', 0) == 0 ? fileName : baseDir + "/" + fileName;
        if (kind == PictureKind::Bitmap)
            bitmapPaths.push_back(path);
        const std::string bytes = ReadPictureBytes(path, where);
        result.inputs.push_back(path);
        return DecodePicture(bytes, path, kind, where);
    };
    result.resources = ParseScript(tokens, symbols, loadPicture);
    AddDoubleDensityBitmaps(result, bitmapPaths);
    return result;
}

}
