#pragma once
// The pointer a window shows while it works (the hourglass) or while it
// asks (the normal arrow over a busy window), put back however the work
// ends; release() puts it back earlier, before a box is shown.

#include <QApplication>

class Override_Cursor {
public:
    explicit Override_Cursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~Override_Cursor() { release(); }
    Override_Cursor(const Override_Cursor &) = delete;
    Override_Cursor &operator=(const Override_Cursor &) = delete;

    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};
