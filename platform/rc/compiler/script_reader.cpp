/*
 * Reads a script and the headers it includes, and hands back the tokens of the script's own
 * statements. Read calls Preprocess, which strips comments, joins continued lines and passes each
 * directive to Apply; an #include leads back into Preprocess for the header. Each line of the
 * script leaves exactly one line in the statement text, blank for a directive, so the line numbers
 * Tokenize counts are those of the script. m_filesRead serves both as the dependency list and as
 * the guard against reading a header twice.
 */
#include "script_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorn::rc::compiler {

namespace {

std::string Trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string Normal(const std::string& path)
{
    // Works on the text of the path alone: res/../inc/ids.h becomes inc/ids.h, so a header reached
    // by two routes compares equal in m_filesRead.
    return std::filesystem::path(path).lexically_normal().string();
}

// Joins lines ended by a backslash; the joined line keeps its first line number and
// an empty line stands in for each one swallowed, so later numbers stay right.
std::vector<std::string> LogicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    int swallowed = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return has to go first, or a backslash before a CRLF line end would not be
        // the last character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.back() == '\\') {
            current += line.substr(0, line.size() - 1);
            ++swallowed;
            continue;
        }
        lines.push_back(current + line);
        current.clear();
        // Three lines "a\", "b\" and "c" give "abc" and two empty lines, so the fourth line of the
        // file is still the fourth entry.
        for (; swallowed > 0; --swallowed)
            lines.emplace_back();
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// For "# define A 5" name becomes "define" and rest "A 5". Both are left untouched when the line
// is no directive.
bool SplitDirective(const std::string& line, std::string& name, std::string& rest)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '#')
        return false;
    size_t i = 1;
    while (i < trimmed.size() && std::isspace(static_cast<unsigned char>(trimmed[i])))
        ++i;
    const size_t nameStart = i;
    while (i < trimmed.size() && std::isalpha(static_cast<unsigned char>(trimmed[i])))
        ++i;
    name = trimmed.substr(nameStart, i - nameStart);
    rest = Trim(trimmed.substr(i));
    return true;
}

void DefineFromDirective(const std::string& rest, const SourcePlace& where, SymbolTable& symbols)
{
    size_t i = 0;
    while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_'))
        ++i;
    const std::string name = rest.substr(0, i);
    if (name.empty())
        throw CompileError(where, "#define without a name");
    // A bracket must touch the name to mark a macro with parameters: A(x) is passed over, while A
    // (1) defines A as (1).
    if (i < rest.size() && rest[i] == '(')
        return;  // a function-like macro: no resource statement can use one
    symbols.Define(name, Trim(rest.substr(i)), where);
}

void CheckCodePage(const std::string& rest, const SourcePlace& where)
{
    std::string compact;
    for (char c : rest) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            compact += c;
    }
    if (compact.rfind("code_page(", 0) != 0)
        return;
    if (compact != "code_page(65001)")
        throw CompileError(where, "only UTF-8 scripts are read: #pragma code_page(65001)");
}

}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CompileError("cannot open '" + path + "'");
    std::ostringstream bytes;
    // An empty file sets the fail bit on bytes here, yet str() still gives an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // app.rc gives "." and /app.rc gives an empty string, so adding a slash and a file name yields
    // a usable path in both cases.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::vector<Token> ScriptReader::Read(const std::string& scriptPath, SymbolTable& symbols)
{
    const std::string statements = Preprocess(scriptPath, symbols, true);
    return Tokenize(statements, scriptPath);
}

std::string ScriptReader::Preprocess(const std::string& path, SymbolTable& symbols, bool isScript)
{
    // Listed before its lines are handled, so a header that includes itself, directly or through
    // another, is found in the list and skipped.
    m_filesRead.push_back(path);
    std::string text = ReadWholeFile(path);
    // Left in place, the byte order mark would hide a # on the first line, or reach Tokenize as an
    // unexpected character.
    if (isScript && text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::string statements;
    int lineNumber = 0;
    for (const std::string& line : LogicalLines(StripComments(text))) {
        ++lineNumber;
        Directive directive;
        if (SplitDirective(line, directive.name, directive.rest)) {
            directive.where = { path, lineNumber };
            Apply(directive, path, symbols, isScript);
            statements += '\n';
        } else {
            statements += (isScript ? line : std::string()) + '\n';
        }
    }
    return statements;
}

// A directive such as #ifdef is an error in a script but ignored in a header, so the #define lines
// of both branches take effect there and the last one for a name wins.
void ScriptReader::Apply(const Directive& directive, const std::string& fromFile, SymbolTable& symbols, bool isScript)
{
    if (directive.name == "include") {
        Include(directive, fromFile, symbols, isScript);
    } else if (directive.name == "define") {
        DefineFromDirective(directive.rest, directive.where, symbols);
    } else if (directive.name == "undef") {
        symbols.Undefine(Trim(directive.rest));
    } else if (directive.name == "pragma") {
        CheckCodePage(directive.rest, directive.where);
    } else if (isScript) {
        throw CompileError(directive.where, "#" + directive.name + " is not supported in a script");
    }
}

void ScriptReader::Include(const Directive& directive, const std::string& fromFile, SymbolTable& symbols, bool isScript)
{
    const std::string& rest = directive.rest;
    const bool quoted = !rest.empty() && rest[0] == '"';
    const size_t close = rest.find(quoted ? '"' : '>', 1);
    if (rest.empty() || (rest[0] != '"' && rest[0] != '<') || close == std::string::npos)
        throw CompileError(directive.where, "malformed #include");
    const std::string name = rest.substr(1, close - 1);
    const std::string path = Resolve(name, quoted, fromFile);
    if (path.empty()) {
        // A header's own includes of the C++ library are none of the script's business.
        if (isScript)
            throw CompileError(directive.where, "cannot find include file '" + name + "'");
        return;
    }
    if (std::find(m_filesRead.begin(), m_filesRead.end(), path) != m_filesRead.end())
        return;
    // The returned text is dropped, because a header contributes through symbols alone. Passing
    // false also makes its nested includes count as headers.
    Preprocess(path, symbols, false);
}

std::string ScriptReader::Resolve(const std::string& name, bool quoted, const std::string& fromFile) const
{
    // Only the quoted form looks beside the including file first; after that the -I directories
    // are tried in order and the first match wins. An empty result means not found.
    if (quoted && FileExists(DirectoryOf(fromFile) + "/" + name))
        return Normal(DirectoryOf(fromFile) + "/" + name);
    for (const std::string& dir : m_includeDirs) {
        if (FileExists(dir + "/" + name))
            return Normal(dir + "/" + name);
    }
    return {};
}

}
