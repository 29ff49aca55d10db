#pragma once
// A company year for the tests that key windows as a clerk does: the year
// made by the chooser's routine and opened as the chooser opens it (the
// session's dates, year code and system ledgers), and the ledgers a clerk
// has made by then, in the order he made them.

#include <QApplication>
#include <QString>
#include <QStringList>

namespace test {

// Makes and opens the year; raises std::runtime_error when either fails.
void Open_Keyed_Year(qint64 company, int year, const QString &companyName);

// A ledger as the ledger master leaves it: code, name, the account group
// (by its code in Category), the state and an opening balance (a debit is
// positive). Answers its id.
qint64 Make_Ledger(const QString &code, const QString &name, const QString &groupCode, double opening = 0,
                   const QString &state = QStringLiteral("Rajasthan"));

// Loads and shows an entry window as its menu item does and gives it the
// keyboard.
template <class Window>
void Show_Keyed_Window(Window &w)
{
    w.Form_Load();
    w.show();
    w.activateWindow();
    QApplication::processEvents();
}

// The GST 18 % rate class (G18) on the year's CGST, SGST and IGST ledgers,
// as the rate class master leaves it.
void Make_Gst18_Class();

// The id of the item with this code.
qint64 Item_Id(const QString &code);

} // namespace test
