/*
 * Gives each purchase test a known set of books and helpers that key a purchase window as a user
 * would. SetUp opens the shared year connection if needed, empties the tables and inserts masters
 * under fixed ids with balances of 0, so an expected balance is the sum of the test's own
 * postings. The keying helpers run in order: header, lines, then the move of focus out of the grid
 * that brings the totals up to date. The query helpers read the result back over the same global
 * connection, and TearDown removes the static hooks that SetUp installed.
 */
#pragma once
// The purchases' tests: this program's own year database with just the
// masters a purchase stands on, inserted directly: a supplier, a purchase
// account, the three GST ledgers, a charge, a GST and a VAT rate class, an
// item with a unit, a bill series and the entry-type defaults. Every message
// box and lookup is answered.

#include "core/rounding.h"
#include "core/session.h"
#include "invoices/amounts.h"
#include "lookup/request.h"
#include "purchases/PurchaseForm.h"
#include "purchases/frmPurchaseEntry.h"
#include "purchases/frmPurchaseGST1.h"
#include "purchases/frmPurchaseGST2.h"
#include "viewer/request.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class Purchase_Fixture : public ::testing::Test {
protected:
    // Ledger ids.
    static constexpr int Supplier = 7, Purchase = 8, Cgst = 51, Sgst = 52, Igst = 53, Freight = 70, Cash = 9, Vat_Ledger = 54;
    // Master rows.
    static constexpr int Gst12 = 5, Vat4 = 6, Item_Teak = 11, Unit_Cmt = 3, Category_Id = 9;

    void SetUp() override
    {
        test::Use_Test_Databases();
        // The connection is global and outlives a test, so it is opened only when found closed;
        // later tests reuse it and rely on the tables being emptied below.
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        Year_Db_Name = Year_Conn.databaseName();
        for (const char *t : {"Master", "Pur_Mast", "Pur_Sub", "PurMast", "PurSub", "PurchaseEntry", "FormMast", "INVTAX", "a_mast", "b_mast",
                              "ItemMaster", "UnitMast", "billsrno", "EntryType"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        Common_Conn.exec("DELETE FROM Category");
        Common_Conn.exec(QString("INSERT INTO Category (Autotrno, Ct_Code, Ct_Name, BalFlag) VALUES (%1, 'SC', 'Sundry Creditors', 6)")
                             .arg(Category_Id));
        // With the tables just emptied the counters can be set back, which makes the ids
        // predictable: the first GST bill gets 42 and the key 18P0000042, the first URD bill gets
        // 7 and 18U0000007.
        Year_Conn.exec("ALTER TABLE Pur_Mast AUTO_INCREMENT = 42");
        Year_Conn.exec("ALTER TABLE PurMast AUTO_INCREMENT = 7");
        Is_Admin = true;
        User_Id = 7;
        Year_Code = "18";
        Year_Start_Date = "01/04/2018";
        Year_End_Date = "31/03/2019";
        Company_Name = "Shree Ram's Timber";
        Company_Address = "station road, kota";
        Company_Address2 = "rajasthan 324001";
        Company_Phone = "0744-2400000";
        Company_Gstin = "08AAACS1234F1Z5";
        for (QString &line : Company_Tc_No)
            line.clear();
        Company_Tc_No[0] = "Subject to Kota jurisdiction.";
        Entry_Mode.clear();

        for (auto [id, code, name] : {std::tuple{Supplier, "SUP", "Bhil Wood Suppliers"}, std::tuple{Purchase, "PUR", "Purchase GST"},
                                      std::tuple{Cgst, "CG", "Input CGST"}, std::tuple{Sgst, "SG", "Input SGST"},
                                      std::tuple{Igst, "IG", "Input IGST"}, std::tuple{Freight, "FR", "Freight Inward"},
                                      std::tuple{Cash, "CASH", "Cash"}, std::tuple{Vat_Ledger, "VT", "Input VAT"}})
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, CT_CODE, F_STATE, F_CITY, F_ADD1,"
                                   " GSTNo, Phone1, Mobile) VALUES (%1, '%2', '%3', 0, 0, %4, 'Rajasthan', 'Kota', '12 Timber Market',"
                                   " '08ABCDE1234F1Z1', '0744-111', '98290')")
                               .arg(id)
                               .arg(code, name)
                               .arg(Category_Id));
        // The class carries both splits: 6 + 6 to the CGST and SGST ledgers, or the whole 12 to
        // the IGST ledger. The bill type decides which of them a bill uses.
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Code, Name, TPer1, TPer2, TPer3, Party_Autotrno, Party_Autotrno1,"
                               " Party_Autotrno2, ExciseFlg) VALUES (%1, 'G12', 'GST 12%', 6, 6, 12, %2, %3, %4, 0)")
                           .arg(Gst12)
                           .arg(Cgst)
                           .arg(Sgst)
                           .arg(Igst));
        // Tot_Per is 4.4 because the second part is 10 % of the first: 4 + 0.4. Only the first
        // part names a ledger, so a bill's second part has none to post to.
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3,"
                               " Flat_CalcReq, Party_Autotrno, ExciseFlg) VALUES (%1, 'V4', 'VAT 4%', 4.4, 1, 4, 1, 10, 0, 0, 0, %2, 1)")
                           .arg(Vat4)
                           .arg(Vat_Ledger));
        // Loading has no ledger (0), which lets a test see a charge refused at the save.
        Year_Conn.exec(QString("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1, 'Freight', %1), (2, 'Loading', 0)")
                           .arg(Freight));
        Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'CMT', 'Cubic Metre')").arg(Unit_Cmt));
        Year_Conn.exec(QString("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, SaleRate)"
                               " VALUES (%1, 'TK', 'Teak Logs', '4403', %2, 2, 900)")
                           .arg(Item_Teak)
                           .arg(Unit_Cmt));
        // The last number used is 11, so the next URD bill is proposed as UR012.
        Year_Conn.exec("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'UR', 0, 0, 11, 0)");
        Purchase_Form::Set_Series_Picker([] { Bill_Series = QStringLiteral("UR"); });
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    }

    void TearDown() override
    {
        Purchase_Form::Set_Series_Picker(nullptr);
        Set_Lookup_Window_Opener(nullptr);
    }

    // A second workstation on the same year database.
    static std::unique_ptr<db::Connection> Other_Workstation()
    {
        // The caller owns the connection. It is a session of its own, so what it writes reaches a
        // window only through the database.
        auto other = std::make_unique<db::Connection>();
        other->open(test::Server_Params(Year_Conn.databaseName()));
        return other;
    }

    static double Number(const QString &sql) { return Year_Conn.scalar(sql).toDouble(); }
    static double Balance(int ledger) { return Number(QString("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(ledger)); }
    static int Count(const QString &table, const QString &where = QString())
    {
        return Year_Conn.scalar("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where)).toInt();
    }
    static void Expect_Balances(const std::vector<std::pair<int, double>> &expected, const char *when)
    {
        for (const auto &[id, balance] : expected)
            EXPECT_NEAR(Balance(id), balance, 1e-9) << "ledger " << id << " " << when;
    }
    static QString Cell(const XArray &a, int row, int column) { return db::Recordset::toText(a.value(row, column)); }

    // The item of a line, shown by code and description as a pick leaves it.
    static void Put_Item(Purchase_Form &w, int row)
    {
        for (int column : {2, 3}) {
            w.Lines_Array.setValue(row, column, Item_Teak);
            w.TDB1->setTranslate(column, true);
            w.TDB1->addValueItem(column, Item_Teak, column == 2 ? "TK" : "Teak Logs");
        }
    }
    // Keys a line as the user would: Insert for every line after the first,
    // the cells typed, the rate committed.
    static void Key_Line(Purchase_Form &w, const QString &qty, const QString &cmt, const QString &rate)
    {
        int row = 0;
        // A new bill starts with one empty line. While its item cell is null that line is used;
        // after that Insert appends a row, and the last row is the one to key.
        if (!w.Lines_Array.value(0, 2).isNull()) {
            w.Lines->Key_Down(45);
            row = w.Lines_Array.rowCount() - 1;
        }
        Put_Item(w, row);
        w.Lines_Array.setValue(row, 5, qty);
        // A null text leaves the cell untouched, whereas an empty one is written as an empty text.
        if (!cmt.isNull())
            w.Lines_Array.setValue(row, 6, cmt);
        // The rate goes in last because its commit prices the line from the cells already there.
        w.Lines_Array.setValue(row, 7, rate);
        w.Lines->Cell_Committed(row, 7);
    }
    // The focus leaves the lines grid for the rate-class box, as the user's
    // Tab does: the totals and the tax follow the lines.
    static void Leave_Lines(Purchase_Form &w)
    {
        // Qt gives keyboard focus only to widgets of a shown, active window; without this the grid
        // would see no focus change.
        if (!w.isVisible()) {
            w.show();
            QApplication::setActiveWindow(&w);
        }
        // The grid must hold the focus first, or it has none to lose when the box takes it.
        w.TDB1->setFocus();
        QApplication::processEvents();
        w.txt[5]->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // The header of a bill as it is keyed: supplier, purchase account, the rate class.
    static void Key_Header(Purchase_Form &w, const QString &billNo, int rateClass = Gst12, const QString &billType = "GST")
    {
        // A URD bill is numbered by its series and an edited bill keeps its number, so a read-only
        // box is left alone.
        if (!w.txt[0]->isReadOnly())
            w.txt[0]->setText(billNo);
        // The labels hold the ids that the header check and the postings go by, while the boxes
        // show the codes, so both are set.
        w.lblPartyAuto->setText(QString::number(Supplier));
        w.txt[2]->setText("SUP");
        w.lblAcAuto->setText(QString::number(Purchase));
        w.txt[1]->setText("PUR");
        w.cbobilltype->setCurrentText(billType);
        w.lblTaxAuto->setText(QString::number(rateClass));
        // Asked for directly, since a change of the bill type does not recompute the tax by
        // itself.
        w.Compute_Tax();
    }

    test::Box_Answers boxes;
};
