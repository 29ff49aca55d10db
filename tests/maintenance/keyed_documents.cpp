#include "keyed_documents.h"

#include "core/session.h"
#include "documents/documentwindow.h"
#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST12.h"
#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "masters/FrmLedgerMas.h"
#include "platform/maskdate.h"
#include "platform/screenfit.h"
#include "purchases/frmPurchaseGST1.h"
#include "support/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>

#include <cmath>
#include <functional>

namespace maintenancetest {

namespace {

bool Focus_In(QWidget *w)
{
    return test::Focus() == w;
}

bool Focus_Inside(QWidget *w)
{
    return test::Focus() == w || w->isAncestorOf(test::Focus());
}

// The date box as the window proposes it: the clerk selects what is there
// and types over it.
test::Keyboard &Type_Date(test::Keyboard &kb, const QString &date)
{
    return kb.key(Qt::Key_Home).key(Qt::Key_End, Qt::ShiftModifier).type(date);
}

template <class Window>
void Open(Window &w)
{
    w.Form_Load();
    Fit_Window_To_Screen(&w); // as the program does for every window it opens
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
}

QString Key_Of(const QString &table, qint64 before)
{
    return Year_Conn.scalar(QStringLiteral("SELECT ACAutotrno FROM %1 WHERE Autotrno > %2 ORDER BY Autotrno DESC LIMIT 1").arg(table).arg(before))
        .toString();
}

} // namespace

namespace {

// Runs the keys and hides the window: the new bill's key in the header
// table, "" when the keys did not get it saved. No box is expected.
template <class Window>
QString Saved(test::Keyboard &kb, Window &w, const QString &table, qint64 before)
{
    const bool ran = kb.run(60);
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    w.hide();
    return ran ? Key_Of(table, before) : QString();
}

// An invoice window keyed from Add to Save: Add puts the focus in the bill
// date, `lines` keys the header and the lines, the rate class GST 18 %
// follows them.
template <class Window>
QString Key_Invoice(const std::function<void(Window &, test::Keyboard &)> &lines)
{
    Document_Window::Set_Series_Picker(nullptr);
    const qint64 before = Year_Conn.scalar(QStringLiteral("SELECT COALESCE(MAX(Autotrno),0) FROM Inv_Mast")).toLongLong();
    Window w;
    Open(w);
    test::Keyboard kb;
    kb.alt('a').until([&] { return Focus_In(w.MSK[0]); }, "the bill date takes the focus");
    lines(w, kb);
    kb.key(Qt::Key_Tab)
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
        .type("GST 18%").enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    return Saved(kb, w, QStringLiteral("Inv_Mast"), before);
}

} // namespace

QString Key_Sawn_Sale(const QString &date, bool igst, const QString &party, const QString &account, const QString &item, const QString &rate,
                      const Sawn_Size &size)
{
    const QString cft = QString::number(size.width * size.thick * size.length * size.pieces / 144, 'f', 2);
    return Key_Invoice<frmInvoiceGST13>([&](frmInvoiceGST13 &w, test::Keyboard &kb) {
        Type_Date(kb, date)
            .check([&] { EXPECT_EQ(w.MSK[0]->text(), date.left(2) + '/' + date.mid(2, 2) + '/' + date.mid(4)); })
            .enter()
            .type(igst ? "I" : "G")
            .enter()
            .check([&] { EXPECT_EQ(w.cbobilltype->currentText(), igst ? "IGST" : "GST"); })
            .enter() // B2B
            .type(account).enter()
            .type(party).enter()
            .enter().enter() // no challan
            .enter().enter() // no order
            .enter()         // no vehicle
            .enter()         // the wood name: into the pieces
            .until([&] { return Focus_In(w.TDB2); }, "the pieces grid takes the focus")
            .type(item).enter()
            .type(QString::number(size.width)).enter().type(QString::number(size.thick)).enter()
            .type(QString::number(size.length)).enter().type(QString::number(size.pieces)).enter()
            .check([&] { EXPECT_EQ(w.lblTotalCFT->text(), cft); })
            .alt('o')
            .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
            .type(rate).enter();
    });
}

QString Key_Round_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &length,
                       const QString &girth, const QString &rate, const QString &pieces)
{
    return Key_Invoice<frmInvoiceGST14>([&](frmInvoiceGST14 &w, test::Keyboard &kb) {
        Type_Date(kb, date)
            .enter()
            .type("G").enter()
            .check([&] { EXPECT_EQ(w.cbobilltype->currentText(), "GST"); })
            .enter() // B2B
            .type(account).enter()
            .type(party).enter()
            .enter().enter() // no challan
            .enter().enter() // no order
            .enter()         // no vehicle
            .enter()         // the wood name: into the pieces
            .until([&] { return Focus_In(w.TDB2); }, "the pieces grid takes the focus")
            .type(item).enter()
            .type(length).enter().type(girth).enter().type(pieces).enter()
            .alt('o')
            .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
            .type(rate).enter();
    });
}

namespace {

// A one-grid GST invoice's header keyed from the bill date, its boxes
// between the party and the item name passed over, into the lines grid,
// whose item and (empty) second description are keyed; `line` keys the rest.
template <class Window>
QString Key_One_Grid_Sale(const QString &date, const QString &party, const QString &account, int passedOver, const QString &item,
                          const std::function<void(test::Keyboard &)> &line)
{
    return Key_Invoice<Window>([&](Window &w, test::Keyboard &kb) {
        Type_Date(kb, date)
            .enter()
            .type("G").enter()
            .check([&] { EXPECT_EQ(w.cbobilltype->currentText(), "GST"); })
            .type(account).enter()
            .type(party).enter()
            .enter(passedOver)
            .until([&] { return Focus_In(w.txt[33]); }, "the item name takes the focus")
            .enter()
            .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
            .type(item).enter()
            .enter(); // no second description
        line(kb);
    });
}

} // namespace

QString Key_Cmt_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &pieces,
                     const QString &cubic, const QString &rate)
{
    // Tran type, order number and date, DC number and date, pay terms,
    // vehicle, freight, business mode.
    return Key_One_Grid_Sale<frmInvoiceGST12>(date, party, account, 9, item, [&](test::Keyboard &kb) {
        kb.type(pieces).enter().type(cubic).enter().type(rate).enter();
    });
}

QString Key_Goods_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &quantity,
                       const QString &rate)
{
    // Tran type, order number and date, sales job order, DC number and
    // date, pay terms, vehicle, freight, business mode.
    return Key_One_Grid_Sale<frmInvoiceGST11>(date, party, account, 10, item, [&](test::Keyboard &kb) {
        kb.type(quantity).enter()
            .enter() // the item's unit
            .type(rate).enter();
    });
}

QString Key_Gst_Purchase(const QString &billNo, const QString &date, const QString &party, const QString &account, const QString &item,
                         const QString &cubic, const QString &rate, const QString &pieces)
{
    const qint64 before = Year_Conn.scalar(QStringLiteral("SELECT COALESCE(MAX(Autotrno),0) FROM Pur_Mast")).toLongLong();
    frmPurchaseGST1 w;
    Open(w);
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return Focus_In(w.txt[0]); }, "the bill number has the focus")
        .type(billNo)
        .enter()
        .until([&] { return Focus_In(w.MSK[0]); }, "the date has the focus")
        .type(date)
        .enter()
        .until([&] { return Focus_Inside(w.cbobilltype) || QApplication::activePopupWidget(); }, "the bill type has the focus")
        .enter()
        .until([&] { return !QApplication::activePopupWidget(); }, "the list closed")
        .check([&] { EXPECT_EQ(w.cbobilltype->currentText(), "GST"); })
        // One Return picks from the list and moves on.
        .until([&] { return Focus_In(w.txt[1]); }, "the account has the focus")
        .type(account)
        .enter()
        .until([&] { return Focus_In(w.txt[2]); }, "the party has the focus")
        .type(party)
        .enter()
        .until([&] { return Focus_In(w.txt[32]); }, "the vehicle has the focus")
        .enter()
        .until([&] { return Focus_In(w.txt[33]); }, "the item name has the focus")
        .enter()
        .until([&] { return Focus_Inside(w.TDB1); }, "the lines have the focus")
        .type(item).enter()
        .enter() // no Item Desc1
        .type(pieces).enter()
        .type(cubic).enter()
        .type(rate).enter()
        .key(Qt::Key_Tab)
        .until([&] { return Focus_In(w.txt[12]); }, "the first charge has the focus")
        .enter(9)
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class has the focus")
        .type("gst 18%")
        .enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the bill saved");
    return Saved(kb, w, QStringLiteral("Pur_Mast"), before);
}

qint64 Key_Ledger(const QString &code, const QString &name, const QString &group, const QString &kind, double opening)
{
    FrmLedgerMas w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    const auto listOpen = [](QComboBox *combo) { return combo->view()->isVisible(); };
    test::Keyboard kb;
    kb.alt('a')
        .type(code).enter()
        .enter() // today's date stays
        .type(name).enter()
        .until([&] { return listOpen(w.Combo1); }, "the firm status list open")
        .key(Qt::Key_Down).enter()
        .until([&] { return Focus_In(w.Text1[3]); }, "the first address line")
        .type("STATION ROAD").enter().enter().enter().enter()
        .type("KOTA").enter().type("RAJASTHAN").enter()
        .enter().enter().enter().enter() // telephones, mobile, fax
        .until([&] { return Focus_In(w.Text1[19]); }, "the group")
        .type(group).enter()
        .enter().enter().enter(); // tax class, check post, e-mail
    if (!kind.isEmpty())
        kb.type(kind);
    kb.enter()
        .enter().enter().enter().enter() // no GST number
        .until([&] { return listOpen(w.cboRegistration); }, "the registration list open")
        .enter()
        .until([&] { return listOpen(w.cbodepriReq); }, "the depreciation list open")
        .enter()
        .until([&] { return Focus_In(w.Text1[33]); }, "the opening balance")
        .type(QString::number(std::abs(opening), 'f', 2)).enter()
        .until([&] { return Focus_In(w.list1); }, "the Dr/Cr list");
    if (opening < 0)
        kb.key(Qt::Key_Down);
    kb.enter()
        .enter().enter() // credit days and limit
        .alt('s')
        .until([&] { return w.CmdAdd->isEnabled(); }, "the ledger saved");
    const bool ran = kb.run(60);
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    w.hide();
    return ran ? Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(Year_Conn.escape(code))).toLongLong()
               : 0;
}

} // namespace maintenancetest
