#pragma once
// The VAT-era invoice windows' tests: the invoice fixture with VAT rate
// classes and their ledgers, further length ranges so that pieces fall into
// more than one line and logs into ranges counted in feet and inches, sale
// rates on the items, the company's state and central tax numbers, the
// party's own, and helpers that key a line, a worked invoice and the grid's
// loss of focus as a user does.
//
// The rate classes:
// - Vat_Cascading: 4 % with an additional 1 % of that 4 % (cascading);
// - Vat_Flat: 4 % with a cess of 0.25 % of the taxable amount (flat, cess
//   flagged -1);
// - Vat5: VAT 5 % and a surcharge of 10 % of it (cascading).
//
// The worked one-grid invoice: 10 of item B at 250 and 2.5 of item A at 40
// (2,600), freight at 2.5 % before tax (65), VAT 5 % of 2,665 = 133 and the
// surcharge 10 % of that = 13.30, loading of 10 after tax: net 2,821.30.

#include "invoice_fixture.h"

#include "invoices/frmInvoice.h"
#include "invoices/frmInvoiceCMT.h"
#include "invoices/vatsettings.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

class Vat_Fixture : public Invoice_Fixture {
protected:
    // Ledgers of the VAT parts: of the two classes of 4 %, and of VAT 5 %.
    static constexpr int Vat_Output = 55, Vat_Additional = 56, Vat_Cess = 57;
    static constexpr int Vat_Payable = 80, Surcharge_Payable = 81;
    static constexpr int Vat_Cascading = 7, Vat_Flat = 8, Vat5 = 9;
    static constexpr int Range_S2 = 32; // sawn sizes of item B: lengths 17 to 24
    static constexpr int Range_R3 = 24; // logs of item A: diameters 18-29.99, feet
    static constexpr int Range_R4 = 25; // logs of item A: diameters 10-17.99, inches

    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        Year_Conn.exec("DELETE FROM PO_Sub");
        for (auto [id, code, name] : {std::tuple{Vat_Output, "VO", "VAT Output"}, std::tuple{Vat_Additional, "VA", "Additional VAT"},
                                      std::tuple{Vat_Cess, "VC", "Cess Payable"}, std::tuple{Vat_Payable, "VP", "VAT Payable"},
                                      std::tuple{Surcharge_Payable, "SP", "Surcharge Payable"}})
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, CT_CODE, CreditLimit)"
                                   " VALUES (%1, '%2', '%3', 0, 0, 9, 0)")
                               .arg(id).arg(code, name));
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3,"
                               " Flat_CalcReq, DISP_NAME1, DISP_NAME2, DISP_NAME3, Party_Autotrno, Party_Autotrno1, Party_Autotrno2,"
                               " ExciseFlg) VALUES"
                               " (%1, 'V41', 'VAT 4% + Addl', 5, 1, 4, 1, 1, 0, 0, 0, 'VAT @ 4 %', 'Addl. VAT @ 1 %', '', %3, %4, 0, 0),"
                               " (%2, 'V4', 'VAT 4% + Cess', 4.25, 1, 4, 0, 0, -1, 0.25, 1, 'VAT @ 4 %', '', 'Cess @ 0.25 %', %3, 0, %5, 0),"
                               " (%6, 'V5', 'VAT 5%', 5.5, 1, 5, 1, 10, 0, 0, 0, 'VAT @ 5 %', 'Surcharge @ 10 %', '', %7, %8, 0, 0)")
                           .arg(Vat_Cascading).arg(Vat_Flat).arg(Vat_Output).arg(Vat_Additional).arg(Vat_Cess)
                           .arg(Vat5).arg(Vat_Payable).arg(Surcharge_Payable));
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES"
                               " (%1, %2, 17, 24, 0, 'S2', '17-24 ft'), (%3, %4, 18, 29.99, 0, 'R3', 'R3'),"
                               " (%5, %4, 10, 17.99, 1, 'R4', 'R4')")
                           .arg(Range_S2).arg(Item_B).arg(Range_R3).arg(Item_A).arg(Range_R4));
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate = 250 WHERE Autotrno=%1").arg(Item_B));
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate = 40 WHERE Autotrno=%1").arg(Item_A));
        Year_Conn.exec(QString("UPDATE Master SET VAT_NO='08123456789', CstNo='CST-9', F_ADD1='12 Timber Market' WHERE Autotrno=%1")
                           .arg(Party));
        Company_Gst_No = "08987654321";
        Company_Cst_No = "CST/KOTA/77";
        Company_Email = "accounts@shreeram.in";
    }

    static void Choose_Vat(Invoice_Form &w, int rateClass = Vat5)
    {
        w.lblTaxAuto->setText(QString::number(rateClass));
        w.Compute_Vat();
    }
    static double Stock(int item, const char *column)
    {
        return Number(QString("SELECT %1 FROM ItemMaster WHERE Autotrno=%2").arg(column).arg(item));
    }

    // Picks the item of a line with F10 in its code cell, as the lookup answers.
    static void Pick_Item(Invoice_Form &w, int row, int item)
    {
        Set_Lookup_Window_Opener([item] {
            Help_Value1 = QString::number(item);
            Help_Value2 = item == Item_A ? QStringLiteral("A") : QStringLiteral("B");
        });
        w.TDB1->setCurrentCell(row, 2);
        w.Lines->Key_Down(121);
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    }
    static void Type_Cell(Invoice_Form &w, int row, int column, const QString &value)
    {
        w.Lines_Array.setValue(row, column, value);
        w.Lines->Cell_Committed(row, column);
    }
    // A new line (Insert on any but an empty first line) with its item and
    // quantity; the rate is the item's sale rate unless one is given.
    static int Key_Line(Invoice_Form &w, int item, const QString &qty, const QString &rate = QString())
    {
        int row = 0;
        if (!w.Lines_Array.value(0, 2).isNull()) {
            w.Lines->Key_Down(45);
            row = w.Lines_Array.rowCount() - 1;
        }
        Pick_Item(w, row, item);
        Type_Cell(w, row, w.Lines->layout().priced, qty);
        if (!rate.isNull())
            Type_Cell(w, row, 7, rate);
        return row;
    }
    // A goods invoice window (a cubic-metre one where `cmt`), loaded, in Add.
    static std::unique_ptr<Invoice_Form> Added_Invoice(bool cmt)
    {
        std::unique_ptr<Invoice_Form> w;
        if (cmt)
            w = std::make_unique<frmInvoiceCMT>();
        else
            w = std::make_unique<frmInvoice>();
        w->Form_Load();
        w->CmdAdd_Click();
        return w;
    }
    // The focus goes from the lines grid to the rate-class box.
    static void Leave_Lines(Invoice_Form &w)
    {
        if (!w.isVisible()) {
            w.show();
            QApplication::setActiveWindow(&w);
        }
        w.TDB1->setFocus();
        QApplication::processEvents();
        w.txt[5]->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // The worked invoice keyed after Add, with both charges.
    static void Key_Worked_Lines(Invoice_Form &w)
    {
        Key_Line(w, Item_B, "10");
        Key_Line(w, Item_A, "2.5");
        w.TAuto[0]->setText("1");
        w.txt[12]->setText("Freight");
        w.txt[13]->setText("2.5");
        w.Txt_Validate(13);
        w.TAuto[3]->setText("2");
        w.txt[21]->setText("Loading");
        w.txt[23]->setText("10");
        Choose_Vat(w);
        Leave_Lines(w);
    }
    static void Add_Worked_Invoice(Invoice_Form &w)
    {
        w.CmdAdd_Click();
        Key_Worked_Lines(w);
    }
    static qint32 Saved_Worked_Invoice(Invoice_Form &w)
    {
        w.Form_Load();
        Add_Worked_Invoice(w);
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Record_Id;
    }
    static void Expect_Worked_Postings(const char *when, double times = 1)
    {
        Expect_Balances({{Party, 2821.30 * times},
                         {Vat_Payable, -133 * times},
                         {Surcharge_Payable, -13.30 * times},
                         {Freight, -65 * times},
                         {Sales, -2610 * times}},
                        when);
    }

    // The boxes of `order` in the order Tab (and Enter) leads through them,
    // from the first of them on.
    static QStringList Focus_Order(QWidget &w, const QStringList &order)
    {
        QStringList seen;
        QWidget *first = w.findChild<QWidget *>(order.first());
        if (!first)
            return seen;
        for (QWidget *at = first; seen.size() < order.size(); at = at->nextInFocusChain()) {
            if (order.contains(at->objectName()) && !seen.contains(at->objectName()))
                seen << at->objectName();
            if (at->nextInFocusChain() == first)
                break;
        }
        return seen;
    }

    // The window as it stands, written to the shots folder; answers whether
    // an image was made.
    static bool Grab_Window(QWidget &w, const QString &name);
};

inline bool Vat_Fixture::Grab_Window(QWidget &w, const QString &name)
{
    w.show();
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    w.hide();
    return !image.isNull() && image.save(Shots_Folder().filePath(name));
}
