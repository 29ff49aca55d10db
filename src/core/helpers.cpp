/*
 * Gives the entry windows their shared behaviour: selecting text on focus, placing a window over
 * the main one, switching the record buttons and proposing a date. Set_Entry_Buttons works from
 * the button rights, Entry_Mode and the recordset's position as they are at the call, so it has to
 * run again after any of them changes. The date functions form a chain in which only
 * Proposed_Entry_Date decides; the other two supply the open year's limits and format the result.
 */
#include "core/helpers.h"

#include "core/session.h"
#include "platform/keyrules.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

void Select_Active_Text()
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *box = qobject_cast<QLineEdit *>(focused))
        box->selectAll();
    else if (auto *number = qobject_cast<QAbstractSpinBox *>(focused))
        number->selectAll();
}

void Select_On_Focus(QLineEdit *box, Qt::FocusReason reason)
{
    if (!box || !box->isEnabled())
        return;
    if (reason != Qt::MouseFocusReason && box->inputMask().isEmpty()) {
        box->selectAll();
        return;
    }
    const QString shown = box->text();
    QPointer<QLineEdit> later(box);
    // With box as context the call is dropped if the box is destroyed first. The focus and text
    // tests leave alone a box that was left or typed into meanwhile.
    QTimer::singleShot(0, box, [later, shown] {
        if (later && later->hasFocus() && later->text() == shown)
            later->selectAll();
    });
}

void Center_In_Mdi(QWidget *window)
{
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MDIForm1"))
            main = w;
    if (!main || !window)
        return;
    // Called while the window loads, before it is shown: it takes now the
    // size its layout gives it when shown, or it would be placed by a size
    // it never has (and open low and to the right).
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // Halves go to the even neighbour.
    int left = int(std::nearbyint((main->width() - window->width()) / 2.0));
    // With a main window 700 high and a window 301 high, half of 399 is 199.5, which rounds to 200
    // and, less 25, gives 175.
    int top = int(std::nearbyint((main->height() - window->height()) / 2.0)) - 25;
    window->move(left, top);
}

namespace {

void Enable(QWidget *window, const char *name, bool on)
{
    // A window may lack some of the buttons; a name that is not found is skipped.
    if (QWidget *button = window->findChild<QWidget *>(QString::fromLatin1(name)))
        button->setEnabled(on);
}

} // namespace

void Set_Entry_Buttons(const db::Recordset &rs, QWidget *window)
{
    const int rows = rs.recordCount();
    // Back to browsing: the focus is taken off the buttons before Save and
    // Cancel are turned off.
    if (Entry_Mode != QLatin1String("EDIT") && Entry_Mode != QLatin1String("ADD")) {
        // Add and Edit are enabled first because a disabled button cannot take the focus.
        Enable(window, "BtnAdd", Can_Add);
        Enable(window, "BtnEdit", Can_Edit && rows > 0);
        const auto button = [window](const char *name) { return window->findChild<QAbstractButton *>(QLatin1String(name)); };
        Browse_Focus_To({button("BtnSave"), button("btnCancel"), button("BtnDelete")}, {button("BtnAdd"), button("BtnEdit")});
    }
    for (const char *name : {"BtnFirst", "BtnNext", "BtnPrev", "BtnLast"})
        Enable(window, name, rows > 0);
    Enable(window, "BtnAdd", Can_Add);
    Enable(window, "BtnEdit", Can_Edit);
    Enable(window, "BtnDelete", Can_Delete);
    Enable(window, "btnView", Can_View);
    Enable(window, "BtnList", Can_List);
    Enable(window, "BtnExit", Can_Exit);
    Enable(window, "BtnSave", Can_Save);
    Enable(window, "btnCancel", Can_Cancel);
    // Positions count from 0: of three rows, position 0 turns off First and Prev, and position 2
    // turns off Last and Next.
    if (rows > 1) {
        if (rs.position() == 0) {
            Enable(window, "BtnFirst", false);
            Enable(window, "BtnPrev", false);
        }
        if (rs.position() == rows - 1) {
            Enable(window, "BtnLast", false);
            Enable(window, "BtnNext", false);
        }
    }
    // Comes after the rights, so an empty recordset turns off Delete and Edit even for a user who
    // has both.
    if (rows == 0) {
        Enable(window, "BtnDelete", false);
        Enable(window, "BtnEdit", false);
    }
    // Comes last so that it overrules everything above: while a record is being keyed, the user
    // can neither move to another row nor exit.
    if (Entry_Mode == QLatin1String("EDIT") || Entry_Mode == QLatin1String("ADD")) {
        for (const char *name : {"BtnFirst", "BtnNext", "BtnPrev", "BtnLast", "BtnExit"})
            Enable(window, name, false);
    }
}

QDate Proposed_Entry_Date(const QDate &today, const QDate &yearStart, const QDate &yearEnd, const QDate &lastKeyed)
{
    const auto inYear = [&](const QDate &d) {
        // A limit that is not a valid date leaves that side of the year open.
        return d.isValid() && (!yearStart.isValid() || d >= yearStart) && (!yearEnd.isValid() || d <= yearEnd);
    };
    if (inYear(today))
        return today;
    // For a year from 1 April to 31 March and a today of 10 April just after it, a last keyed 15
    // March is proposed; without one, 31 March.
    if (inYear(lastKeyed))
        return lastKeyed;
    if (yearStart.isValid() && today < yearStart)
        return yearStart;
    return yearEnd.isValid() ? yearEnd : today;
}

QDate Proposed_Open_Year_Date(const QString &lastKeyed)
{
    return Proposed_Entry_Date(QDate::currentDate(), Date_Check::Parse(Year_Start_Date), Date_Check::Parse(Year_End_Date),
                               Date_Check::Parse(lastKeyed));
}

QString Proposed_Entry_Date_Text(const QString &lastKeyed)
{
    return Proposed_Open_Year_Date(lastKeyed).toString(QStringLiteral("dd/MM/yyyy"));
}
