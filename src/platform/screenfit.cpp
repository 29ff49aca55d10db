#include "platform/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Whether the layout, or a layout nested in it, places the widget.
bool Holds(QLayout *layout, QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && Holds(item->layout(), widget)))
            return true;
    }
    return false;
}

} // namespace

void Fit_Window_To_Screen(QWidget *window)
{
    if (!window || !window->layout() || window->property("Fitted_To_Screen").toBool())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize wanted = window->sizeHint();
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return;
    // A window that places some controls by hand keeps its own geometry
    // (controls kept hidden, such as bound id labels, do not count).
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden() && !Holds(window->layout(), child))
            return;
    window->setProperty("Fitted_To_Screen", true);
    // The window's own layout, with every control in it, moves into the
    // scrolled page; names, parents-by-name lookups and signals stay.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Scrolled_Page"));
    page->setAutoFillBackground(false);
    page->setLayout(window->layout());
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Screen_Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The old layout had pinned the window's minimum to its full size.
    window->setMinimumSize(0, 0);
    outer->activate();
    window->resize(qMin(wanted.width() + 24, room.width()), qMin(wanted.height() + 24, room.height()));
    window->move(room.topLeft() + QPoint((room.width() - window->width()) / 2, (room.height() - window->height()) / 2));
}

namespace {

class Screen_Fit_Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
                Fit_Window_To_Screen(dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void Install_Screen_Fit(QObject *application)
{
    application->installEventFilter(new Screen_Fit_Filter(application));
}
