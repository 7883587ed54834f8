/*
 * Parses one dialog from the token cursor into a DialogTemplate. The header comes first: position,
 * size and options up to BEGIN, with the styles gathered apart and combined afterwards. Then each
 * control statement is looked up in a table that gives its window class, operand layout and
 * default styles, and is read into one item. Faults are thrown as CompileError with the place of a
 * token. The functions share the cursor, so each must leave it just behind what it has read.
 */
#include "dialog_parser.h"

#include "rc/ascii_upper.h"

namespace vorn::rc::compiler {

namespace {

enum class Form {
    Text,     // "text", id, x, y, cx, cy [, style [, exstyle]]
    Image,    // text, id, x, y [, cx, cy [, style [, exstyle]]]
    NoText,   // id, x, y, cx, cy [, style [, exstyle]]
    Generic,  // text, id, class, style, x, y, cx, cy [, exstyle]
};

// One row of the control table. The class is null for CONTROL, which names its class in the
// script. Styles are kept as names and get their values from the symbol table when a control is
// parsed.
struct ControlStatement {
    const char* keyword;
    const char* className;
    Form form;
    std::vector<const char*> defaultStyles;
};

const std::vector<ControlStatement>& ControlStatements()
{
    // Built once and kept for the life of the program, as FindStatement hands out pointers into
    // it.
    static const std::vector<ControlStatement> statements = {
        { "LTEXT", "STATIC", Form::Text, { "SS_LEFT", "WS_GROUP" } },
        { "PUSHBUTTON", "BUTTON", Form::Text, { "BS_PUSHBUTTON", "WS_TABSTOP" } },
        { "DEFPUSHBUTTON", "BUTTON", Form::Text, { "BS_DEFPUSHBUTTON", "WS_TABSTOP" } },
        { "GROUPBOX", "BUTTON", Form::Text, { "BS_GROUPBOX" } },
        { "ICON", "STATIC", Form::Image, { "SS_ICON" } },
        { "LISTBOX", "LISTBOX", Form::NoText, { "LBS_NOTIFY", "WS_BORDER" } },
        { "CONTROL", nullptr, Form::Generic, {} },
    };
    return statements;
}

// ORs the values of the named styles together; the place goes along to each symbol lookup.
uint32_t StyleOf(const std::vector<const char*>& names, const SymbolTable& symbols, const SourcePlace& where)
{
    uint32_t style = 0;
    for (const char* name : names)
        style |= static_cast<uint32_t>(symbols.Value(name, where));
    return style;
}

// The predefined window classes are known by their upper-case names.
std::string ClassName(const std::string& written)
{
    const std::string upper = vorn::rc::AsciiUpper(written);
    for (const char* known : { "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" }) {
        if (upper == known)
            return upper;
    }
    // Other classes keep the script's spelling: "Button" becomes "BUTTON", but "MyList" stays
    // "MyList".
    return written;
}

int ReadInt(TokenCursor& cursor)
{
    return static_cast<int>(cursor.Expression());
}

// A quoted caption, or an image resource named by its number as "#128".
std::string ReadTextOrImage(TokenCursor& cursor)
{
    // Without a quoted string the operand is a constant expression, so a #define name worth 128
    // gives "#128" just as the number does.
    if (cursor.Peek().kind == TokenKind::String)
        return cursor.Next().text;
    // Appended rather than "#" + ...: GCC 12 warns falsely of an overlap in the latter.
    std::string name = "#";
    name += std::to_string(cursor.Expression());
    return name;
}

void ReadRect(TokenCursor& cursor, vorn::rc::DialogItem& item)
{
    item.x = ReadInt(cursor);
    cursor.ExpectPunct(',');
    item.y = ReadInt(cursor);
    cursor.ExpectPunct(',');
    item.cx = ReadInt(cursor);
    cursor.ExpectPunct(',');
    item.cy = ReadInt(cursor);
}

// Reads the optional style and extended style. With no comma here the item keeps its default
// styles and an extended style of 0.
void ReadStyleTail(TokenCursor& cursor, vorn::rc::DialogItem& item)
{
    if (!cursor.TakePunct(','))
        return;
    // Starts from the defaults, so on a PUSHBUTTON "NOT WS_TABSTOP" clears the tab stop and leaves
    // WS_CHILD, WS_VISIBLE and the rest set.
    item.style = cursor.Style(item.style);
    if (cursor.TakePunct(','))
        item.exStyle = static_cast<uint32_t>(cursor.Expression());
}

// class, style, x, y, cx, cy [, exstyle] of a CONTROL statement.
void ReadGenericTail(TokenCursor& cursor, vorn::rc::DialogItem& item)
{
    // The class may be written quoted or as a bare word.
    const Token& cls = cursor.Next();
    if (cls.kind != TokenKind::String && cls.kind != TokenKind::Identifier)
        throw CompileError(cls.where, "expected a window class");
    item.className = ClassName(cls.text);
    cursor.ExpectPunct(',');
    // Here the style is required and stands before the rectangle, unlike in the other forms. It is
    // applied to WS_CHILD and WS_VISIBLE, the bits ParseControl has already set.
    item.style = cursor.Style(item.style);
    cursor.ExpectPunct(',');
    ReadRect(cursor, item);
    if (cursor.TakePunct(','))
        item.exStyle = static_cast<uint32_t>(cursor.Expression());
}

// x, y [, cx, cy [, style [, exstyle]]] of an ICON statement: an icon sizes itself.
void ReadImageTail(TokenCursor& cursor, vorn::rc::DialogItem& item)
{
    item.x = ReadInt(cursor);
    cursor.ExpectPunct(',');
    item.y = ReadInt(cursor);
    // An icon without a size keeps cx and cy at 0.
    if (!cursor.TakePunct(','))
        return;
    item.cx = ReadInt(cursor);
    cursor.ExpectPunct(',');
    item.cy = ReadInt(cursor);
    ReadStyleTail(cursor, item);
}

// Reads one control from its keyword on: the operands common to the forms first, then a tail
// chosen by the statement's form. The item's styles must be set before the tail is read, because
// the tail's style expression changes them in place.
vorn::rc::DialogItem ParseControl(TokenCursor& cursor, const ControlStatement& statement)
{
    const SourcePlace where = cursor.Next().where;
    vorn::rc::DialogItem item { 0, statement.className ? statement.className : "", "", 0, 0, 0, 0, 0, 0 };
    // The statement's own defaults join the two bits given to each control; CONTROL has none to
    // add.
    item.style = StyleOf({ "WS_CHILD", "WS_VISIBLE" }, cursor.Symbols(), where)
        | StyleOf(statement.defaultStyles, cursor.Symbols(), where);
    if (statement.form != Form::NoText) {
        // Form::Generic takes this second path as well as Form::Image, so a CONTROL may name an
        // image by number in place of its text.
        item.text = statement.form == Form::Text ? cursor.ExpectString("a control text") : ReadTextOrImage(cursor);
        cursor.ExpectPunct(',');
    }
    item.id = ReadInt(cursor);
    cursor.ExpectPunct(',');
    switch (statement.form) {
    case Form::Generic:
        ReadGenericTail(cursor, item);
        break;
    case Form::Image:
        ReadImageTail(cursor, item);
        break;
    case Form::Text:
    case Form::NoText:
        ReadRect(cursor, item);
        ReadStyleTail(cursor, item);
        break;
    }
    return item;
}

// Gives the table row whose keyword the token matches, or null, which ParseDialog reports as an
// unknown statement.
const ControlStatement* FindStatement(const Token& token)
{
    for (const ControlStatement& statement : ControlStatements()) {
        if (IsKeyword(token, statement.keyword))
            return &statement;
    }
    return nullptr;
}

bool TakeBegin(TokenCursor& cursor)
{
    return cursor.TakeKeyword("BEGIN") || cursor.TakePunct('{');
}

bool TakeEnd(TokenCursor& cursor)
{
    return cursor.TakeKeyword("END") || cursor.TakePunct('}');
}

void ParseFont(TokenCursor& cursor, vorn::rc::DialogTemplate& dialog)
{
    dialog.pointSize = ReadInt(cursor);
    cursor.ExpectPunct(',');
    dialog.faceName = cursor.ExpectString("a font face name");
    // Weight, italic and character set of DIALOGEX: read and left to the face.
    while (cursor.TakePunct(','))
        cursor.Expression();
}

// Keeps what STYLE says apart from what other options imply, so their order does not matter: a
// STYLE WS_POPUP written after CAPTION still leaves WS_CAPTION in the dialog.
struct DialogStyles {
    uint32_t written { 0 };
    bool styleGiven { false };
    uint32_t implied { 0 };   // what CAPTION and FONT add, whatever STYLE says
};

// STYLE, EXSTYLE, CAPTION, FONT and LANGUAGE, up to BEGIN.
void ParseOptions(TokenCursor& cursor, vorn::rc::DialogTemplate& dialog, DialogStyles& styles)
{
    const SymbolTable& symbols = cursor.Symbols();
    // Options may come in any order. The loop ends at BEGIN or by throwing; the end of the tokens
    // matches no option and so lands in the last branch.
    for (;;) {
        // Fetched before a Take call moves the cursor, so that lookups and errors name the
        // option's own place.
        const Token& token = cursor.Peek();
        if (cursor.TakeKeyword("STYLE")) {
            // Starts from 0, so a second STYLE replaces the first.
            styles.written = cursor.Style(0);
            styles.styleGiven = true;
        } else if (cursor.TakeKeyword("EXSTYLE")) {
            dialog.exStyle = static_cast<uint32_t>(cursor.Expression());
        } else if (cursor.TakeKeyword("CAPTION")) {
            dialog.caption = cursor.ExpectString("a caption");
            styles.implied |= StyleOf({ "WS_CAPTION" }, symbols, token.where);
        } else if (cursor.TakeKeyword("FONT")) {
            ParseFont(cursor, dialog);
            styles.implied |= StyleOf({ "DS_SETFONT" }, symbols, token.where);
        } else if (cursor.TakeKeyword("LANGUAGE")) {
            // The language and sublanguage are read past and not kept.
            cursor.Expression();
            cursor.ExpectPunct(',');
            cursor.Expression();
        } else if (TakeBegin(cursor)) {
            return;
        } else {
            throw CompileError(token.where, "unexpected '" + token.text + "' in a dialog's header");
        }
    }
}

}

vorn::rc::DialogTemplate ParseDialog(TokenCursor& cursor, int id)
{
    vorn::rc::DialogTemplate dialog { id, "", 0, 0, 0, 0, 0, 0, 0, "", {} };
    const SourcePlace where = cursor.Peek().where;
    dialog.x = ReadInt(cursor);
    cursor.ExpectPunct(',');
    dialog.y = ReadInt(cursor);
    cursor.ExpectPunct(',');
    dialog.cx = ReadInt(cursor);
    cursor.ExpectPunct(',');
    dialog.cy = ReadInt(cursor);
    if (cursor.TakePunct(','))
        cursor.Expression();  // DIALOGEX help id: no help context in this program
    DialogStyles styles;
    ParseOptions(cursor, dialog, styles);
    // The flag decides, not the value: "STYLE 0" really means no base styles, while a missing
    // STYLE brings in the default popup frame.
    const uint32_t base = styles.styleGiven
        ? styles.written
        : StyleOf({ "WS_POPUP", "WS_BORDER", "WS_SYSMENU" }, cursor.Symbols(), where);
    dialog.style = base | styles.implied;
    while (!TakeEnd(cursor)) {
        const Token& token = cursor.Peek();
        // Tested before the table lookup, so that a missing END is told as such and not as an
        // unknown control.
        if (token.kind == TokenKind::End)
            throw CompileError(token.where, "dialog " + std::to_string(id) + " is not closed with END");
        const ControlStatement* statement = FindStatement(token);
        if (!statement)
            throw CompileError(token.where, "unknown control statement '" + token.text + "'");
        // ParseControl takes at least the keyword, so each round moves the cursor on.
        dialog.items.push_back(ParseControl(cursor, *statement));
    }
    return dialog;
}

}
