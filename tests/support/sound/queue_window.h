// A bare window that plays a list of files once through, as the main window does: on
// each notification it closes the element and opens and plays the next file.
#pragma once

#include <string>
#include <vector>

#include "driver.h"
#include "mmsystem.h"

namespace vorn::test {

class QueueWindow : public vorn::testing::MessageRecorder {
public:
    explicit QueueWindow(std::vector<std::string> paths) : m_paths(std::move(paths)) { }

    // Opens and plays the first file; false (and m_lastError set) if that failed.
    bool Start();
    // Every file has been started and has reported its end.
    bool Done() const;
    // Closes what plays and starts nothing more.
    void Stop();
    size_t Started() const { return m_next; }
    // The last command that failed, 0 while none has.
    MCIERROR m_lastError { 0 };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool PlayNext();
    void Close();

    std::vector<std::string> m_paths;
    size_t m_next { 0 };
    MCIDEVICEID m_id { 0 };
};

}
