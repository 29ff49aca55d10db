#pragma once
// The invoice windows keyed as a clerk keys them: a year the chooser made,
// masters added to it in the order a new company adds them (so the rows a
// bill uses sit between others), and the real lookups, pickers and message
// boxes answered with keys. Nothing here calls a window's handler.

#include "company/years.h"
#include "core/session.h"
#include "invoices/InvoiceForm.h"
#include "platform/maskdate.h"
#include "platform/screenfit.h"
#include "support/chooseryear.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <variant>

class Keyed_Invoice : public ::testing::Test {
protected:
    static constexpr qint64 Company = 29;
    static constexpr int Year = 2026; // the year holding today, which Add proposes as the bill date

    void SetUp() override
    {
        test::Use_Test_Databases();
        // The account groups every common database starts with (other tests of the program trim them).
        Common_Conn.exec(QStringLiteral("INSERT IGNORE INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES"
                                        " (%1, 'SDR', 'SUNDRY DEBTORS', 6, 0), (%2, 'SALE', 'SALES ACCOUNTS', 2, 0),"
                                        " (18, 'DUTY', 'DUTIES & TAXES', 5, 0)").arg(Sundry_Debtors).arg(Sales_Group));
        Common_Conn.exec(QStringLiteral("DELETE FROM mycomp WHERE AutoTrNo = %1").arg(Company));
        Common_Conn.exec(QStringLiteral("INSERT INTO mycomp (AutoTrNo, ac_name, ac_add1, GSTNo) VALUES (%1, 'Shree Ram''s Timber',"
                                        " 'Station Road, Kota', '08AAACS1234F1Z5')").arg(Company));
        test::Open_Chooser_Year(Company, Year);
        // Opened from the chooser: the session and the year's own ledgers.
        const qint32 row = Common_Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = %2")
                                                  .arg(Company).arg(Year)).toInt();
        {
            test::Box_Answers quiet;
            ASSERT_TRUE(Open_Year(Company, row)) << quiet.lastPrompt().toStdString();
        }
        Is_Admin = true;
        User_Id = 1;
        Invoice_Form::Set_Series_Picker(nullptr);
    }
    void TearDown() override
    {
        Year_Conn.close(); // the other tests of the program work on the template
    }

    static qint64 Id(const QString &sql) { return Year_Conn.scalar(sql).toLongLong(); }
    static double Number(const QString &sql) { return Year_Conn.scalar(sql).toDouble(); }
    static QString Text(const QString &sql) { return Year_Conn.scalar(sql).toString(); }
    static double Balance(qint64 ledger) { return Number(QStringLiteral("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(ledger)); }
    static qint64 Ledger(const QString &code)
    {
        return Id(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code='%1'").arg(Year_Conn.escape(code)));
    }

    // A ledger as the ledger master stores one.
    static qint64 Add_Ledger(const QString &code, const QString &name, int group, const QString &state = QStringLiteral("Rajasthan"))
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (AC_Code, AC_NAME, CT_CODE, FlgType, Firm_Status, F_STATE, F_CITY, GSTNo,"
                                      " OP_BAL, CL_BAL, CreditLimit) VALUES ('%1', '%2', %3, 'R', 'Company', '%4', 'Kota', '', 0, 0, 0)")
                           .arg(Year_Conn.escape(code), Year_Conn.escape(name))
                           .arg(group)
                           .arg(Year_Conn.escape(state)));
        return Ledger(code);
    }
    // Parties, sales ledgers, GST classes, a unit, item groups and a bill
    // series before and after the ones a bill uses.
    void Add_Masters()
    {
        Add_Ledger(QStringLiteral("P01"), QStringLiteral("AMAR TIMBER MART"), Sundry_Debtors);
        party = Add_Ledger(QStringLiteral("P02"), QStringLiteral("GANESH SAW MILL"), Sundry_Debtors);
        Add_Ledger(QStringLiteral("P03"), QStringLiteral("ZORAWAR WOOD WORKS"), Sundry_Debtors);
        Add_Ledger(QStringLiteral("SGS"), QStringLiteral("SALES GST SAWN"), Sales_Group);
        sales = Add_Ledger(QStringLiteral("SGR"), QStringLiteral("SALES GST ROUND"), Sales_Group);
        Add_Ledger(QStringLiteral("SGX"), QStringLiteral("SALES GST EXEMPT"), Sales_Group);
        cashParty = Add_Ledger(QStringLiteral("CSP"), QStringLiteral("CASH SALE PARTY"), Sundry_Debtors);
        Add_Ledger(QStringLiteral("P04"), QStringLiteral("MOHAN FURNITURE"), Sundry_Debtors);
        cgst = Ledger(QStringLiteral("CGST A/C"));
        sgst = Ledger(QStringLiteral("SGST A/C"));
        igst = Ledger(QStringLiteral("IGST A/C"));
        for (const auto &[code, name, half] : {std::tuple{"G5", "GST 5%", 2.5}, std::tuple{"G18", "GST 18%", 9.0},
                                               std::tuple{"G28", "GST 28%", 14.0}})
            Year_Conn.exec(QStringLiteral("INSERT INTO FormMast (Code, Name, TPer1, TPer2, TPer3, Tot_Per, Party_Autotrno, Party_Autotrno1,"
                                          " Party_Autotrno2, ExciseFlg) VALUES ('%1', '%2', %3, %3, %4, %4, %5, %6, %7, 0)")
                               .arg(QLatin1String(code), QLatin1String(name))
                               .arg(half)
                               .arg(half * 2)
                               .arg(cgst)
                               .arg(sgst)
                               .arg(igst));
        gst18 = Id(QStringLiteral("SELECT Autotrno FROM FormMast WHERE Code='G18'"));
        Year_Conn.exec(QStringLiteral("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CFT', 'Cubic Feet'), ('CMT', 'Cubic Metre')"));
        cft = Id(QStringLiteral("SELECT Autotrno FROM UnitMast WHERE Code='CFT'"));
        Year_Conn.exec(QStringLiteral("INSERT INTO itemgroupmaster (Code, Name) VALUES ('SAL', 'Sal'), ('TK', 'Teak'), ('NM', 'Neem')"));
        group = Id(QStringLiteral("SELECT Autotrno FROM itemgroupmaster WHERE Code='TK'"));
        Year_Conn.exec(QStringLiteral("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'A', %1, %2, 4, 0),"
                                      " (2, 'B', %3, %4, 12, 0), (3, 'C', %1, %2, 7, 0)")
                           .arg(Ledger(QStringLiteral("SGS")))
                           .arg(party)
                           .arg(sales)
                           .arg(cashParty));
    }
    // An item with its length ranges: (start, end) each, by the foot.
    qint64 Add_Item(const QString &code, const QString &name, const QVector<std::pair<double, double>> &ranges)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, GrpAuto, ClQty, ClValue)"
                                      " VALUES ('%1', '%2', '4403', %3, 1, %4, 100, 50000)")
                           .arg(Year_Conn.escape(code), Year_Conn.escape(name))
                           .arg(cft)
                           .arg(group));
        const qint64 item = Id(QStringLiteral("SELECT Autotrno FROM ItemMaster WHERE ItemCode='%1'").arg(Year_Conn.escape(code)));
        for (const auto &[from, to] : ranges)
            Year_Conn.exec(QStringLiteral("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name)"
                                          " VALUES (%1, %2, %3, 0, '%4', '%4')")
                               .arg(item)
                               .arg(from)
                               .arg(to)
                               .arg(QStringLiteral("%1-%2").arg(from).arg(to)));
        return item;
    }
    static qint64 Range_Of(qint64 item, double from)
    {
        return Id(QStringLiteral("SELECT Autotrno FROM lengthrangemaster WHERE ItemAuto=%1 AND StartRange=%2").arg(item).arg(from));
    }

    // Opens the window as the menu does, fitted to the screen, and gives it the keyboard.
    static void Open(Invoice_Form &w)
    {
        w.Form_Load();
        Fit_Window_To_Screen(&w); // as the program does for every window it opens
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    static bool Focus_In(QWidget *w) { return test::Focus() == w; }
    // From its top to its bottom inside its window and the screen, not
    // scrolled away or cut off (a row wider than a small screen scrolls sideways).
    static bool In_Sight(QWidget *w)
    {
        if (!w->isVisible())
            return false;
        const QRect on_screen(w->mapToGlobal(QPoint(0, 0)), w->size());
        QRect seen = w->window()->geometry() & w->screen()->availableGeometry();
        for (QWidget *up = w->parentWidget(); up && up != w->window(); up = up->parentWidget())
            seen &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
        return on_screen.top() >= seen.top() && on_screen.bottom() <= seen.bottom() && on_screen.intersects(seen);
    }

    // Add, and series B (the middle of three) taken in the series picker,
    // up to the bill date; the script goes on from there.
    static test::Keyboard &Add_In_Series_B(test::Keyboard &kb, Invoice_Form &w)
    {
        return kb.alt('a')
            .waitDialog()
            .key(Qt::Key_Down)
            .enter()
            .until([&w] { return Focus_In(w.MSK[0]); }, "the bill date takes the focus");
    }
    // Add in series B, and the header as a new goods bill keeps it (GST,
    // sales ledger SGS, party P02, Debit, B2B), up to the lines grid.
    static test::Keyboard &Key_Goods_Header(test::Keyboard &kb, Invoice_Form &w)
    {
        return Add_In_Series_B(kb, w)
            .enter()
            .type("G").enter()
            .type("SGS").enter()
            .type("P02").enter()
            .enter()                                   // Debit
            .enter().enter().enter().enter().enter()   // order number and date, no sales job order, DC number and date
            .enter().enter().enter().enter().enter()   // pay terms, vehicle, freight, B2B, item name
            .until([&w] { return Focus_In(w.TDB1); }, "the lines grid takes the focus");
    }
    // A line of `quantity` flush doors (GD2) at 2500, then Tab out of the
    // grid to the rate class box.
    static test::Keyboard &Key_Doors_Line(test::Keyboard &kb, Invoice_Form &w, const QString &quantity = QStringLiteral("4"))
    {
        return kb.type("GD2").enter()
            .enter()
            .type(quantity).enter()
            .enter()
            .type("2500").enter()
            .key(Qt::Key_Tab)
            .until([&w] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus");
    }
    // A whole invoice of `quantity` flush doors at GST 18 %, from Add to
    // Save.
    static test::Keyboard &Key_Doors_Invoice(test::Keyboard &kb, Invoice_Form &w, const QString &quantity = QStringLiteral("4"))
    {
        return Key_Doors_Line(Key_Goods_Header(kb, w), w, quantity)
            .type("GST 18%").enter()
            .alt('s')
            .until([&w] { return !w.Is_Adding; }, "the invoice is saved");
    }

    // What a stored column holds: a whole number (an id, a flag, a mode)
    // exactly, an amount or a quantity to the double, a text as it reads.
    struct Holds {
        const char *column;
        std::variant<qint64, double, QString> value;
    };
    // The one row of "<table> WHERE ..." holds each of these; a fatal
    // failure when there is no such row.
    static void Expect_Row(const QString &tableWhere, std::initializer_list<Holds> holds)
    {
        QStringList columns;
        for (const Holds &h : holds)
            columns << QLatin1String(h.column);
        const db::Recordset r = Year_Conn.execute(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), tableWhere));
        ASSERT_EQ(r.recordCount(), 1) << tableWhere.toStdString();
        for (const Holds &h : holds) {
            const QString column = QLatin1String(h.column);
            if (const auto *whole = std::get_if<qint64>(&h.value))
                EXPECT_EQ(r.value(column).toLongLong(), *whole) << h.column;
            else if (const auto *amount = std::get_if<double>(&h.value))
                EXPECT_DOUBLE_EQ(r.value(column).toDouble(), *amount) << h.column;
            else
                EXPECT_EQ(r.text(column).toStdString(), std::get<QString>(h.value).toStdString()) << h.column;
        }
    }
    // Each ledger's closing balance, to the paisa.
    static void Expect_Balances(std::initializer_list<std::pair<qint64, double>> balances)
    {
        for (const auto &[ledger, balance] : balances)
            EXPECT_NEAR(Balance(ledger), balance, 1e-9) << "ledger " << ledger;
    }

    static constexpr int Sundry_Debtors = 7, Sales_Group = 14;
    qint64 party = 0, sales = 0, cashParty = 0, cgst = 0, sgst = 0, igst = 0, gst18 = 0, cft = 0, group = 0;
};
