#include "platform/waitnote.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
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

// What the note must leave in sight, in the window's coordinates: the
// buttons and tabs, which the clerk presses once the wait has ended; the figures,
// boxes and captions, which he reads (a bill's Net Amount among them); and
// the grids, whose rows scroll and so are the first to give way.
struct In_Sight {
    QVector<QRect> buttons, figures, grids;
};

bool Is_Grid_Part(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

In_Sight What_Stays_In_Sight(const QWidget *window, const QWidget *note)
{
    In_Sight sight;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w == note || note->isAncestorOf(w) || w->window() != window || !w->isVisibleTo(window)
            || w->testAttribute(Qt::WA_DontShowOnScreen) || Is_Grid_Part(w, window))
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w))
            sight.buttons << at;
        else if (qobject_cast<const QAbstractItemView *>(w))
            sight.grids << at;
        else if (qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
                 || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
                 || qobject_cast<const QPlainTextEdit *>(w))
            sight.figures << at;
    }
    return sight;
}

// The top of the lowest band of the window, of the note's height and the
// window's width, that covers none of `taken`; -1 when no such band is left.
int Free_Band_Top(const QVector<QRect> &taken, int windowHeight, int height)
{
    int top = windowHeight - height;
    for (bool moved = true; moved && top >= 0;) {
        moved = false;
        for (const QRect &r : taken)
            if (r.top() < top + height && r.bottom() >= top) {
                top = r.top() - height;
                moved = true;
            }
    }
    return top >= 0 ? top : -1;
}

// The lowest band that hides nothing the clerk reads or presses; failing
// that, one over a grid's rows; failing that, one clear of the buttons at
// least, so that the clerk can go on once the wait has ended; the window's
// top when even the buttons leave no band.
int Note_Top(const QWidget *window, const QWidget *note, int height)
{
    const In_Sight sight = What_Stays_In_Sight(window, note);
    const QVector<QRect> tiers[] = {sight.buttons + sight.figures + sight.grids, sight.buttons + sight.figures, sight.buttons};
    for (const QVector<QRect> &taken : tiers)
        if (const int top = Free_Band_Top(taken, window->height(), height); top >= 0)
            return top;
    return 0;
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
    note->setGeometry(0, Note_Top(window, note, height), width, height);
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
