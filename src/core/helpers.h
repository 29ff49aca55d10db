#pragma once
// Small look-and-behaviour helpers of the entry windows.

#include "platform/db.h"

#include <QApplication>
#include <QDate>
#include <QList>
#include <QtGlobal>
#include <QString>
#include <QWidget>

class QLineEdit;

// Selects the whole text of the focused text, number or masked box, so
// that typing replaces it. Other controls are left alone.
void Select_Active_Text();

// Selects a box's whole text as it takes the focus, so that the next key
// replaces it. A key typed ahead (the clerk knows the keys and the window
// is still busy) may be handled before a deferred selection: so the text is
// selected at once when the keyboard or the program moves the focus, and
// only after the click when the mouse does (the click places the cursor).
// A masked box places its cursor after the focus arrives, so it is selected
// afterwards too, unless a key has already changed its text by then.
void Select_On_Focus(QLineEdit *box, Qt::FocusReason reason);

// Places the window in the middle of the main window ("MDIForm1"), 25 higher.
void Center_In_Mdi(QWidget *window);

// Every open window of a kind, standing on its own or inside another
// (the main window's area, a window opened from another window).
template <class Window> QList<Window *> Open_Windows_Of()
{
    QList<Window *> open;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(top))
            open << window;
        open << top->findChildren<Window *>();
    }
    return open;
}

// Enables the twelve record buttons of the window (found by name) from the
// recordset's position, the button rights and Entry_Mode.
void Set_Entry_Buttons(const db::Recordset &rs, QWidget *window);

// The date a new document, voucher or ledger proposes: today while the open
// year holds it; otherwise the date last keyed on screen when the year holds
// that; otherwise the year's day nearest today (its last day once the year
// has gone by, its first before it begins). A date outside the year would be
// refused the moment the clerk left the box, or worse, printed.
QDate Proposed_Entry_Date(const QDate &today, const QDate &yearStart, const QDate &yearEnd, const QDate &lastKeyed = QDate());
// The same for the open year (no year open: today); `lastKeyed` is a date
// box's text ("" or a blank mask for none). Every date a window proposes,
// a document's dates and a report's "As On" alike, is this one.
QDate Proposed_Open_Year_Date(const QString &lastKeyed = QString());
// The same as "dd/MM/yyyy".
QString Proposed_Entry_Date_Text(const QString &lastKeyed = QString());
