/*
 * Sends a list of files through MCI one element at a time, each MM_MCINOTIFY closing the open
 * element and starting the next. m_next is both the number of files tried and the index of the one
 * to come.
 */
#include "tests/support/sound/queue_window.h"

namespace vorn::test {

bool QueueWindow::Start()
{
    return PlayNext();
}

bool QueueWindow::Done() const
{
    return m_next == m_paths.size() && Count(MM_MCINOTIFY) == int(m_paths.size());
}

void QueueWindow::Stop()
{
    Close();
    // A notification that arrives after this finds no file left to start.
    m_paths.resize(m_next);
}

LRESULT QueueWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = MessageRecorder::WindowProc(message, wParam, lParam);
    if (message == MM_MCINOTIFY) {
        Close();
        if (m_next < m_paths.size())
            PlayNext();
    }
    return result;
}

bool QueueWindow::PlayNext()
{
    MCI_OPEN_PARMS open {};
    // Advances before the open, so a file that fails still counts as started and is not tried
    // again.
    open.lpstrElementName = m_paths[m_next++].c_str();
    if (MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open)) {
        m_lastError = error;
        return false;
    }
    m_id = open.wDeviceID;
    MCI_PLAY_PARMS play {};
    play.dwCallback = (DWORD_PTR)GetSafeHwnd();
    if (MCIERROR error = mciSendCommand(m_id, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play)) {
        m_lastError = error;
        return false;
    }
    return true;
}

void QueueWindow::Close()
{
    if (m_id == 0)
        return;
    if (MCIERROR error = mciSendCommand(m_id, MCI_CLOSE, 0, 0))
        m_lastError = error;
    m_id = 0;
}

}
