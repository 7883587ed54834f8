// vorn_rc: compiles a resource script into a C++ source of data tables.
//   vorn_rc [-I dir]... -o out.cpp [-d out.d] script.rc
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "compile_script.h"
#include "compile_error.h"
#include "source_writer.h"

namespace {

struct Options {
    std::vector<std::string> includeDirs;
    std::string output;
    std::string depfile;
    std::string script;
};

// A flag takes the next argument as its value, so a flag in last place, a joined -Idir, an unknown
// flag or a second script name ends in the final else and fails. A repeated -o or -d replaces the
// earlier value, while -I directories add up in order.
bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-I" && hasValue)
            options.includeDirs.push_back(argv[++i]);
        else if (arg == "-o" && hasValue)
            options.output = argv[++i];
        else if (arg == "-d" && hasValue)
            options.depfile = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && options.script.empty())
            options.script = arg;
        else
            return false;
    }
    return !options.output.empty() && !options.script.empty();
}

std::string EscapedForMake(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

// Through a temporary file, so that a failed run never leaves half a file behind.
void WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename below. A failed open, write or flush
        // shows up in the one test of flush().
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw vorn::rc::compiler::CompileError("cannot write '" + temporary + "'");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw vorn::rc::compiler::CompileError("cannot replace '" + path + "'");
}

std::string Depfile(const std::string& target, const std::vector<std::string>& inputs)
{
    // For out.cpp with inputs a.rc and b.h this gives the rule "out.cpp: a.rc b.h", spread over
    // lines that a backslash joins.
    std::string text = EscapedForMake(target) + ":";
    for (const std::string& input : inputs)
        text += " \\\n  " + EscapedForMake(input);
    return text + "\n";
}

}

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: vorn_rc [-I dir]... -o out.cpp [-d out.d] script.rc\n");
        return 2;
    }
    try {
        // Compiling comes before the first write, so an error in the script leaves an earlier
        // output as it was.
        const vorn::rc::compiler::CompileResult result = vorn::rc::compiler::CompileScript(options.script, options.includeDirs);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // name; res/app.rc gives app.rc.
        const std::string scriptName = options.script.substr(options.script.find_last_of('/') + 1);
        WriteFile(options.output, vorn::rc::compiler::WriteSource(result.resources, scriptName));
        if (!options.depfile.empty())
            WriteFile(options.depfile, Depfile(options.output, result.inputs));
    } catch (const vorn::rc::compiler::CompileError& error) {
        std::fprintf(stderr, "vorn_rc: %s\n", error.what());
        return 1;
    }
    return 0;
}
