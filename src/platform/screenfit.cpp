#include "platform/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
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

// The controls Enter and Tab reach, in the order the window set.
QList<QWidget *> Tab_Chain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(w))
            chain << w;
    return chain;
}

// The page a window's controls scroll in. A page whose labels wrap asks the
// scroll area for the height its layout needs at its width, no more: asked
// for the height it would like, it would run past the window at once and
// put the buttons and totals beyond the page's edge.
class Scrolled_Page : public QWidget {
public:
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

} // namespace

QRect Screen_Room(const QWidget *window)
{
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Fit_Window_To_Screen(QWidget *window)
{
    Fit_Window_To_Screen(window, Screen_Room(window));
}

void Fit_Window_To_Screen(QWidget *window, const QRect &room)
{
    if (!window || !window->layout() || window->property("Fitted_To_Screen").toBool() || room.isEmpty())
        return;
    // A window already shown has grown to what its layout asks at least.
    const QSize wanted = window->sizeHint().expandedTo(window->isVisible() ? window->size() : QSize());
    // The title bar and borders take their share of the room.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize inside(room.width() - frame.width(), room.height() - frame.height());
    if (wanted.width() <= inside.width() && wanted.height() <= inside.height())
        return;
    // A window that places some controls by hand keeps its own geometry
    // (controls kept hidden, such as bound id labels, do not count).
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden() && !Holds(window->layout(), child))
            return;
    // A window whose layout can give way (its grid of lines narrows and
    // scrolls its own rows) is sized to the room instead: a scrolled page
    // would put its totals and its buttons beyond the page's edge.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() <= inside.width() && least.height() <= inside.height()) {
        window->setProperty("Sized_To_Screen", true);
        window->resize(qMin(wanted.width(), inside.width()), qMin(wanted.height(), inside.height()));
        window->move(room.topLeft()
                     + QPoint(qMax(0, (room.width() - window->width() - frame.width()) / 2),
                              qMax(0, (room.height() - window->height() - frame.height()) / 2)));
        return;
    }
    window->setProperty("Fitted_To_Screen", true);
    // Moving the controls into the page orders them as the layout holds them,
    // frame by frame; the order the window set (from a header's last box
    // down to the lines, say) is put back afterwards.
    const QList<QWidget *> chain = Tab_Chain(window);
    // The window's own layout, with every control in it, moves into the
    // scrolled page; names, parents-by-name lookups and signals stay.
    auto *page = new Scrolled_Page;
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
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    // Enter and Tab walk the boxes from top to bottom: the page scrolls to
    // show the box that takes the focus.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, page](QWidget *, QWidget *now) {
        if (now && page->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    // The old layout had pinned the window's minimum to its full size.
    window->setMinimumSize(0, 0);
    outer->activate();
    window->resize(qMin(wanted.width() + 24, inside.width()), qMin(wanted.height() + 24, inside.height()));
    window->move(room.topLeft()
                 + QPoint((room.width() - window->width() - frame.width()) / 2, (room.height() - window->height() - frame.height()) / 2));
}

bool Fit_Frame_Into_Room(QWidget *window, const QRect &room, const QMargins &frame)
{
    if (!window || room.isEmpty()
        || !(window->property("Fitted_To_Screen").toBool() || window->property("Sized_To_Screen").toBool()))
        return false;
    const int width = qMin(window->width(), room.width() - frame.left() - frame.right());
    const int height = qMin(window->height(), room.height() - frame.top() - frame.bottom());
    if (width == window->width() && height == window->height())
        return false;
    window->resize(width, height);
    return true;
}

bool Fit_Height_To_Text(QWidget *window, const QRect &room)
{
    QLayout *layout = window ? window->layout() : nullptr;
    if (!layout || !layout->hasHeightForWidth() || room.isEmpty())
        return false;
    const int frame = window->frameGeometry().height() - window->geometry().height();
    const int needed = qMin(layout->totalMinimumHeightForWidth(window->width()), room.height() - frame);
    if (needed <= window->height())
        return false;
    // A window that takes the whole room is fitted again once the desktop frames it.
    if (needed == room.height() - frame)
        window->setProperty("Sized_To_Screen", true);
    window->resize(window->width(), needed);
    return true;
}

void Keep_On_Screen(QWidget *window, const QRect &room)
{
    if (!window || room.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    if (room.contains(frame))
        return;
    // The title bar stays reachable when the window is larger than the room.
    const QPoint corner(room.x() + qMax(0, (room.width() - frame.width()) / 2),
                        room.y() + qMax(0, (room.height() - frame.height()) / 2));
    window->move(corner + (window->pos() - frame.topLeft()));
}

namespace {

// A message box taller than the room keeps its icon and its buttons in
// sight: its text alone scrolls, at the width the box wrapped it to, and
// the box takes the room's height. Answers whether it was fitted so.
bool Fit_Message_To_Screen(QMessageBox *box, const QRect &room, const QMargins &frame)
{
    if (box->property("Fitted_To_Screen").toBool() || room.isEmpty())
        return false;
    const int inside = room.height() - frame.top() - frame.bottom();
    if (box->height() <= inside)
        return false;
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const int at = grid && text ? grid->indexOf(text) : -1;
    if (at < 0)
        return false;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    const int textWidth = text->width();
    grid->removeWidget(text);
    auto *scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("Screen_Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The buttons keep the focus the box gave them (Enter answers it); Tab
    // reaches the text for the page keys.
    scroll->setFocusPolicy(Qt::TabFocus);
    scroll->setWidget(text);
    scroll->setMinimumWidth(textWidth + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(scroll, row, column, rows, columns);
    grid->setRowStretch(row, 1);
    box->setProperty("Fitted_To_Screen", true);
    box->setMinimumSize(0, 0);
    box->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    grid->activate();
    box->resize(qMax(box->width(), grid->minimumSize().width()), inside);
    return true;
}

class Screen_Fit_Filter : public QObject {
public:
    Screen_Fit_Filter(QObject *parent, const QRect &room) : QObject(parent), m_room(room) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::LayoutRequest) {
            // A message box sizes itself to its text again at every layout
            // request, as one unscrolled line at first: one whose text
            // scrolls keeps the room's height, its layout placing the text
            // and the buttons within it.
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && box->property("Fitted_To_Screen").toBool() && box->layout()) {
                box->layout()->activate();
                return true;
            }
            // The layout takes the request after this filter: the window is
            // measured once it has.
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow() && dialog->isVisible()
                && !qobject_cast<QMessageBox *>(dialog))
                QTimer::singleShot(0, dialog, [this, dialog] { Fit_Text(dialog); });
            return QObject::eventFilter(watched, event);
        }
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move)
            return QObject::eventFilter(watched, event);
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow() || (type != QEvent::Show && !dialog->isVisible()))
            return QObject::eventFilter(watched, event);
        // A message box wraps its text to its screen as it is shown; seen
        // before that, still one line, it would be scrolled to a sliver. It
        // is fitted once it has its size, so only a list taller than the
        // screen is scrolled, and is then held at that size: the box sizes
        // itself again from its text when the desktop or style changes.
        if (qobject_cast<QMessageBox *>(dialog)) {
            if (type == QEvent::Show && !dialog->property("Fitted_To_Screen").toBool())
                QTimer::singleShot(0, dialog, [this, dialog] {
                    if (dialog->isVisible())
                        Fit(dialog, QEvent::Show);
                });
            const QSize fitted = dialog->property("Fitted_Size").toSize();
            if (type == QEvent::Resize && fitted.isValid() && dialog->size() != fitted)
                QTimer::singleShot(0, dialog, [this, dialog] {
                    const QSize fitted = dialog->property("Fitted_Size").toSize();
                    if (!dialog->isVisible() || dialog->size() == fitted)
                        return;
                    dialog->setMinimumSize(0, 0);
                    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                    dialog->resize(fitted);
                    // Sized again, the box may have taken its text for short
                    // lines: it is wrapped as it was when fitted.
                    if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                        text->setWordWrap(dialog->property("Fitted_Wrap").toBool());
                    Keep_On_Screen(dialog, m_room.isEmpty() ? Screen_Room(dialog) : m_room);
                });
            if (!fitted.isValid() || type != QEvent::Move)
                return QObject::eventFilter(watched, event);
        }
        Fit(dialog, type);
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit_Text(QDialog *dialog)
    {
        const QRect room = m_room.isEmpty() ? Screen_Room(dialog) : m_room;
        if (dialog->isVisible() && Fit_Height_To_Text(dialog, room))
            Keep_On_Screen(dialog, room);
    }

    void Fit(QDialog *dialog, QEvent::Type type)
    {
        const QRect room = m_room.isEmpty() ? Screen_Room(dialog) : m_room;
        // The desktop frames a window after it is shown, and tells by moving
        // it; a move the user makes leaves the window where it was put.
        const QRect inner = dialog->geometry();
        const QRect outer = dialog->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (type == QEvent::Move) {
            if (Fit_Frame_Into_Room(dialog, room, frame))
                Keep_On_Screen(dialog, room);
        } else if (box) {
            Fit_Message_To_Screen(box, room, frame);
            Keep_On_Screen(dialog, room);
        } else {
            Fit_Window_To_Screen(dialog, room);
            Fit_Height_To_Text(dialog, room);
            Fit_Frame_Into_Room(dialog, room, frame);
            Keep_On_Screen(dialog, room);
        }
        if (box && dialog->property("Fitted_To_Screen").toBool()) {
            dialog->setProperty("Fitted_Size", dialog->size());
            if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                dialog->setProperty("Fitted_Wrap", text->wordWrap());
        }
    }

    QRect m_room;
};

} // namespace

void Install_Screen_Fit(QObject *application, const QRect &room)
{
    application->installEventFilter(new Screen_Fit_Filter(application, room));
}
