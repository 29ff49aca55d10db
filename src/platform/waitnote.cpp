#include "platform/waitnote.h"

#include <QAbstractButton>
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

// The top of the lowest band of the window, of the note's height and the
// window's width, that covers none of its buttons: the note never hides
// what the clerk presses once the wait has ended. The window's top when no
// such band is left.
int Free_Band_Top(const QWidget *window, const QWidget *note, int height)
{
    QVector<QRect> buttons;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(window) && !note->isAncestorOf(button))
            buttons << QRect(button->mapTo(window, QPoint(0, 0)), button->size());
    int top = window->height() - height;
    for (bool moved = true; moved && top > 0;) {
        moved = false;
        for (const QRect &button : buttons)
            if (button.top() < top + height && button.bottom() >= top) {
                top = button.top() - height;
                moved = true;
            }
    }
    return qMax(0, top);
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
    note->setGeometry(0, Free_Band_Top(window, note, height), width, height);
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
