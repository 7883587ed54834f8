// A fresh folder under the temporary folder, removed with all it holds when the object
// goes, read-only entries too.
#pragma once

#include <string>

namespace vorn::test {

class TempFolder {
public:
    // <under>/<prefix>-XXXXXX, under the temporary folder unless a folder is given; throws
    // std::runtime_error when it cannot be made.
    explicit TempFolder(const std::string& prefix = "vorn", const std::string& under = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}
