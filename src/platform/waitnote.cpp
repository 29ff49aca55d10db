#include "platform/waitnote.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

QPointer<QLabel> &Note()
{
    static QPointer<QLabel> note;
    return note;
}

std::function<void(const QString &)> &Watcher()
{
    static std::function<void(const QString &)> watcher;
    return watcher;
}

// The window the clerk works in: a modal entry window when one is open.
QWidget *Window_In_Front()
{
    // Widgets live on the program's own thread; a wait elsewhere shows none.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return nullptr;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *focus = QApplication::focusWidget())
        return focus->window();
    return nullptr;
}

} // namespace

void Show_Wait_Note(const QString &text)
{
    QWidget *window = Window_In_Front();
    if (!window) {
        if (Watcher())
            Watcher()(text);
        return;
    }
    QLabel *note = Note();
    if (note && note->parentWidget() != window) {
        delete note;
        note = nullptr;
    }
    if (!note) {
        note = new QLabel(window);
        note->setObjectName(QStringLiteral("WaitNote"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setMargin(6);
        note->setAutoFillBackground(true);
        QPalette palette = note->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 204));
        palette.setColor(QPalette::WindowText, Qt::black);
        note->setPalette(palette);
        note->setFrameShape(QFrame::Box);
        Note() = note;
    }
    note->setText(text);
    const int width = window->width();
    const int height = note->heightForWidth(width);
    note->setGeometry(0, qMax(0, window->height() - height), width, height);
    note->raise();
    note->show();
    // Painted now: the event loop does not run until the wait has ended.
    note->repaint();
    if (Watcher())
        Watcher()(text);
}

void Hide_Wait_Note()
{
    if (Watcher())
        Watcher()(QString());
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    delete Note().data();
    Note() = nullptr;
}

void Set_Wait_Note_Watcher(std::function<void(const QString &)> watcher)
{
    Watcher() = std::move(watcher);
}
