#include "script_parser.h"

#include "rc/ascii_upper.h"
#include "dialog_parser.h"
#include "expressions.h"

namespace vorn::rc::compiler {

namespace {

// A resource is known by a number, or by an upper-case name when the script uses
// a word that no #define gives a value.
struct ResourceKey {
    // Stays -1 for a resource known by name, just as name stays empty for one known by number.
    int id { -1 };
    std::string name;
    SourcePlace where;

    std::string Describe() const { return name.empty() ? std::to_string(id) : name; }
};

class ScriptParser {
public:
    ScriptParser(const std::vector<Token>& tokens, const SymbolTable& symbols, const PictureLoader& loadPicture)
        : m_cursor(tokens, symbols), m_symbols(symbols), m_loadPicture(loadPicture) {}

    CompiledResources Parse();

private:
    void ParseStatement();
    void ParseStringTable();
    void ParseResource(const ResourceKey& key);
    void AddPicture(const ResourceKey& key, PictureKind kind);
    ResourceKey ReadKey();
    void SkipLanguage();
    void ExpectBegin();

    TokenCursor m_cursor;
    const SymbolTable& m_symbols;
    const PictureLoader& m_loadPicture;
    CompiledResources m_result;
};

CompiledResources ScriptParser::Parse()
{
    while (!m_cursor.AtEnd())
        ParseStatement();
    // A member is not moved by a plain return, so the explicit move saves a copy. It leaves
    // m_result spent, which makes Parse good for one call.
    return std::move(m_result);
}

void ScriptParser::ParseStatement()
{
    // These two words are tried before a key is read, so neither can serve as the unquoted name of
    // a resource.
    if (m_cursor.TakeKeyword("LANGUAGE")) {
        SkipLanguage();
    } else if (m_cursor.TakeKeyword("STRINGTABLE")) {
        ParseStringTable();
    } else {
        ParseResource(ReadKey());
    }
}

// The templates carry no language of their own: the program has one, Japanese.
void ScriptParser::SkipLanguage()
{
    m_cursor.Expression();
    m_cursor.ExpectPunct(',');
    m_cursor.Expression();
}

void ScriptParser::ExpectBegin()
{
    if (!m_cursor.TakeKeyword("BEGIN") && !m_cursor.TakePunct('{'))
        throw CompileError(m_cursor.Peek().where, "expected BEGIN");
}

void ScriptParser::ParseStringTable()
{
    if (m_cursor.TakeKeyword("LANGUAGE"))
        SkipLanguage();
    ExpectBegin();
    while (!m_cursor.TakeKeyword("END") && !m_cursor.TakePunct('}')) {
        // Taken before the entry is read, so that a duplicate is reported at its id and not behind
        // its text.
        const SourcePlace where = m_cursor.Peek().where;
        if (m_cursor.AtEnd())
            throw CompileError(where, "STRINGTABLE is not closed with END");
        const int id = static_cast<int>(m_cursor.Expression());
        // The comma is optional: 5, "Open" and 5 "Open" read the same.
        m_cursor.TakePunct(',');
        const std::string text = m_cursor.ExpectString("a string");
        // emplace does not overwrite, and the blocks of a script share m_result.strings, so an id
        // repeated in a later STRINGTABLE is caught too.
        if (!m_result.strings.emplace(id, text).second)
            throw CompileError(where, "string " + std::to_string(id) + " is defined twice");
    }
}

// With #define IDD_MAIN 101 the word IDD_MAIN gives id 101; without it, the name IDD_MAIN. A
// quoted name is not looked up among the symbols. Upper-casing makes Logo and LOGO the same key.
ResourceKey ScriptParser::ReadKey()
{
    const Token& token = m_cursor.Next();
    ResourceKey key;
    key.where = token.where;
    if (token.kind == TokenKind::Number)
        key.id = static_cast<int>(token.number);
    else if (token.kind == TokenKind::Identifier && m_symbols.IsDefined(token.text))
        key.id = static_cast<int>(m_symbols.Value(token.text, token.where));
    else if (token.kind == TokenKind::Identifier || token.kind == TokenKind::String)
        key.name = vorn::rc::AsciiUpper(token.text);
    else
        throw CompileError(token.where, "expected a resource name or number");
    return key;
}

void ScriptParser::ParseResource(const ResourceKey& key)
{
    const Token& type = m_cursor.Peek();
    if (m_cursor.TakeKeyword("DIALOG") || m_cursor.TakeKeyword("DIALOGEX")) {
        if (!key.name.empty())
            throw CompileError(key.where, "dialog " + key.name + " needs a number");
        for (const vorn::rc::DialogTemplate& dialog : m_result.dialogs) {
            if (dialog.id == key.id)
                throw CompileError(key.where, "dialog " + key.Describe() + " is defined twice");
        }
        m_result.dialogs.push_back(ParseDialog(m_cursor, key.id));
    } else if (m_cursor.TakeKeyword("BITMAP")) {
        AddPicture(key, PictureKind::Bitmap);
    } else if (m_cursor.TakeKeyword("ICON")) {
        AddPicture(key, PictureKind::Icon);
    } else {
        throw CompileError(type.where, "unsupported resource type '" + type.text + "' for " + key.Describe());
    }
}

// The key is checked before the new images go in, since an icon file with three images adds three
// entries under one key. Named pictures share id -1 and numbered ones an empty name, so both
// fields are compared. Bitmaps and icons have separate lists and may use the same key.
void ScriptParser::AddPicture(const ResourceKey& key, PictureKind kind)
{
    std::vector<vorn::rc::BitmapResource>& list = kind == PictureKind::Bitmap ? m_result.bitmaps : m_result.icons;
    for (const vorn::rc::BitmapResource& existing : list) {
        if (existing.id == key.id && existing.name == key.name)
            throw CompileError(key.where, "picture " + key.Describe() + " is defined twice");
    }
    const SourcePlace where = m_cursor.Peek().where;
    const std::string fileName = m_cursor.ExpectString("a picture file name");
    for (vorn::rc::Image& image : m_loadPicture(fileName, kind, where))
        list.push_back(vorn::rc::BitmapResource { key.id, key.name, std::move(image) });
}

}

CompiledResources ParseScript(const std::vector<Token>& tokens, const SymbolTable& symbols, const PictureLoader& loadPicture)
{
    return ScriptParser(tokens, symbols, loadPicture).Parse();
}

}
