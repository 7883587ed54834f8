#include "compile_script.h"

#include "picture_files.h"
#include "script_parser.h"
#include "script_reader.h"

namespace rcc {

CompileResult CompileScript(const std::string& scriptPath, const std::vector<std::string>& includeDirs)
{
    CompileResult result;
    ScriptReader reader(includeDirs);
    SymbolTable symbols;
    const std::vector<Token> tokens = reader.Read(scriptPath, symbols);
    result.inputs = reader.FilesRead();

    const std::string baseDir = DirectoryOf(scriptPath);
    const PictureLoader loadPicture = [&](const std::string& fileName, PictureKind kind, const SourcePlace& where) {
        const std::string path = fileName.rfind('/', 0) == 0 ? fileName : baseDir + "/" + fileName;
        std::string bytes;
        try {
            bytes = ReadWholeFile(path);
        } catch (const CompileError& error) {
            throw CompileError(where, error.what());
        }
        result.inputs.push_back(path);
        try {
            if (kind == PictureKind::Bitmap)
                return std::vector<rc::Image> { DecodeBmpFile(bytes, "'" + path + "'") };
            return DecodeIcoFile(bytes, "'" + path + "'");
        } catch (const CompileError& error) {
            throw CompileError(where, error.what());
        }
    };
    result.resources = ParseScript(tokens, symbols, loadPicture);
    return result;
}

}
