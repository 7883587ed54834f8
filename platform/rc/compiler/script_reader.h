// The preprocessing part of the resource compiler: #include, #define, #undef and
// #pragma code_page. Headers are read for their #define lines alone; their other
// lines (declarations, conditionals) are passed over, as the resource compiler does.
#pragma once

#include <string>
#include <vector>

#include "symbols.h"
#include "tokens.h"

namespace vorn::rc::compiler {

class ScriptReader {
public:
    explicit ScriptReader(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

    // The tokens of the script's statements; every #define seen goes to symbols.
    std::vector<Token> Read(const std::string& scriptPath, SymbolTable& symbols);

    // Every file read so far, the script first, for the build's dependency list.
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

private:
    struct Directive {
        std::string name;
        std::string rest;
        SourcePlace where;
    };

    std::string Preprocess(const std::string& path, SymbolTable& symbols, bool isScript);
    void Apply(const Directive& directive, const std::string& fromFile, SymbolTable& symbols, bool isScript);
    void Include(const Directive& directive, const std::string& fromFile, SymbolTable& symbols, bool isScript);
    std::string Resolve(const std::string& name, bool quoted, const std::string& fromFile) const;

    std::vector<std::string> m_includeDirs;
    std::vector<std::string> m_filesRead;
};

// The whole of a file as bytes; throws when it cannot be read.
std::string ReadWholeFile(const std::string& path);
std::string DirectoryOf(const std::string& path);

}
