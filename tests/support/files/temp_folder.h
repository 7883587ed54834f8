// A fresh folder under the temporary folder, removed with all it holds when the object
// goes, read-only entries too.
#pragma once

#include <string>

namespace vorn::test {

class TempFolder {
public:
    // <temporary folder>/<prefix>-XXXXXX; throws std::runtime_error when it cannot be made.
    explicit TempFolder(const std::string& prefix = "vorn");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}
