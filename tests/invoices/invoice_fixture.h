#pragma once
// The invoices' tests: this program's own year database with just the
// masters an invoice stands on, inserted directly: ledgers, a GST rate class
// with its three ledgers, a charge, an item with a unit and a group, two
// length ranges, a bill series. Every message box and lookup is answered.

#include "core/session.h"
#include "core/rounding.h"
#include "invoices/InvoiceForm.h"
#include "invoices/amounts.h"
#include "invoices/prints.h"
#include "lookup/request.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"
#include "platform/report/report.h"
#include "schema/create.h"
#include "support/testdb.h"
#include "support/paperreading.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <memory>

class Invoice_Fixture : public ::testing::Test {
protected:
    // Ledger ids.
    static constexpr int Party = 42, Sales = 60, Cgst = 51, Sgst = 52, Igst = 53, Freight = 70;
    // Master rows.
    static constexpr int Gst18 = 5, Gst5 = 6, Item_A = 11, Item_B = 12, Unit_Cft = 3, Group = 4;
    static constexpr int Range_R1 = 21, Range_R2 = 22; // round logs of item A: 30-39.99 and 40-49.99 (feet)
    static constexpr int Range_S = 31;                 // sawn sizes of item B: lengths 6 to 16

    void SetUp() override
    {
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        Year_Db_Name = Year_Conn.databaseName();
        for (const char *t : {"Master", "Inv_Mast", "Inv_Sub", "Inv_Multisub", "FormMast", "INVTAX", "a_mast", "b_mast", "ItemMaster",
                              "lengthrangemaster", "UnitMast", "itemgroupmaster", "billsrno", "PO_Main", "edit_holds"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        Common_Conn.exec("DELETE FROM Category");
        Common_Conn.exec("INSERT INTO Category (Autotrno, Ct_Code, Ct_Name, BalFlag) VALUES (9, 'SD', 'Sundry Debtors', 6)");
        Year_Conn.exec("ALTER TABLE Inv_Mast AUTO_INCREMENT = 125");
        Log_In();

        for (auto [id, code, name] : {std::tuple{Party, "P1", "Ganesh Saw Mill"}, std::tuple{Sales, "S1", "Sales GST"},
                                      std::tuple{Cgst, "CG", "CGST Payable"}, std::tuple{Sgst, "SG", "SGST Payable"},
                                      std::tuple{Igst, "IG", "IGST Payable"}, std::tuple{Freight, "FR", "Freight Recovered"}})
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, CT_CODE, CreditLimit, F_STATE,"
                                   " F_CITY, GSTNo) VALUES (%1, '%2', '%3', 0, 0, 9, 0, 'Rajasthan', 'Kota', '08ABCDE1234F1Z1')")
                               .arg(id).arg(code, name));
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Code, Name, TPer1, TPer2, TPer3, Party_Autotrno, Party_Autotrno1,"
                               " Party_Autotrno2, ExciseFlg) VALUES (%1, 'G18', 'GST 18%', 9, 9, 18, %2, %3, %4, 0),"
                               " (%5, 'G5', 'GST 5%', 2.5, 2.5, 5, %2, %3, %4, 0)")
                           .arg(Gst18).arg(Cgst).arg(Sgst).arg(Igst).arg(Gst5));
        Year_Conn.exec(QString("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1, 'Freight', %1), (2, 'Loading', 0)")
                           .arg(Freight));
        Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'CFT', 'Cubic Feet')").arg(Unit_Cft));
        Year_Conn.exec(QString("INSERT INTO itemgroupmaster (Autotrno, Code, Name) VALUES (%1, 'TK', 'Teak')").arg(Group));
        Year_Conn.exec(QString("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, GrpAuto, ClQty, ClValue)"
                               " VALUES (%1, 'A', 'Teak Logs', '4403', %3, 1, %4, 100, 50000),"
                               " (%2, 'B', 'Sal Sizes', '4407', %3, 1, %4, 100, 50000)")
                           .arg(Item_A).arg(Item_B).arg(Unit_Cft).arg(Group));
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES"
                               " (%1, %3, 30, 39.99, 0, 'R1', 'R1'), (%2, %3, 40, 49.99, 0, 'R2', 'R2'),"
                               " (%4, %5, 6, 16, 0, 'S1', '6-16 ft')")
                           .arg(Range_R1).arg(Range_R2).arg(Item_A).arg(Range_S).arg(Item_B));
        Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'A', %1, %2, 12, 0)")
                           .arg(Sales).arg(Party));
    }

    // The firm's administrator logged in on the year, series A picked and
    // every lookup answered.
    static void Log_In()
    {
        Is_Admin = true;
        User_Id = 7;
        Year_Code = "18";
        Year_Start_Date = "01/04/2018";
        Year_End_Date = "31/03/2019";
        Company_Name = "Shree Ram's Timber";
        Company_Address = "Station Road, Kota";
        Company_Address2 = "Rajasthan 324001";
        Company_Phone = "0744-2400000";
        Company_Gstin = "08AAACS1234F1Z5";
        Company_Tc_No[0] = "Goods once sold will not be taken back.";
        Company_Tc_No[1] = "Subject to Kota jurisdiction.";
        Invoice_Form::Set_Series_Picker([] { Bill_Series = QStringLiteral("A"); });
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    }

    void TearDown() override
    {
        Invoice_Form::Set_Series_Picker(nullptr);
        Set_Lookup_Window_Opener(nullptr);
    }

    // A second workstation on the same year database.
    static std::unique_ptr<db::Connection> Other_Workstation()
    {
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

    // The item of a piece row, shown by code and description as a pick leaves it.
    static void Put_Item(Invoice_Form &w, int row, int item)
    {
        for (int column : {2, 3}) {
            w.Pieces_Array.setValue(row, column, item);
            w.TDB2->setTranslate(column, true);
            w.TDB2->addValueItem(column, item, column == 2 ? (item == Item_A ? "A" : "B")
                                                           : (item == Item_A ? "Teak Logs" : "Sal Sizes"));
        }
    }
    // Keys one row of pieces as the user would: a copy of the last row for
    // every row after the first, the cells typed, the last one committed.
    static void Key_Log(Invoice_Form &w, int item, double length, double diameter, double qty)
    {
        Pieces_Grid &p = *w.Pieces;
        int row = 0;
        if (!w.Pieces_Array.value(0, 2).isNull()) {
            p.Key_Down(45);
            row = w.Pieces_Array.rowCount() - 1;
        }
        Put_Item(w, row, item);
        w.Pieces_Array.setValue(row, 4, QString::number(length));
        w.Pieces_Array.setValue(row, 5, QString::number(diameter));
        w.Pieces_Array.setValue(row, 6, QString::number(qty));
        p.Cell_Committed(row, 6);
    }
    static void Key_Size(Invoice_Form &w, int item, double width, double thick, double length, double qty)
    {
        Pieces_Grid &p = *w.Pieces;
        int row = 0;
        if (!w.Pieces_Array.value(0, 2).isNull()) {
            p.Key_Down(45);
            row = w.Pieces_Array.rowCount() - 1;
        }
        Put_Item(w, row, item);
        w.Pieces_Array.setValue(row, 4, QString::number(width));
        w.Pieces_Array.setValue(row, 5, QString::number(thick));
        w.Pieces_Array.setValue(row, 6, QString::number(length));
        EXPECT_TRUE(p.Leave_Cell(row, 6));
        w.Pieces_Array.setValue(row, 7, QString::number(qty));
        p.Cell_Committed(row, 7);
    }
    // A piece's quantity, then its cubic feet, typed over what the window
    // worked out, as the clerk may type them; "" leaves one as it is.
    static void Type_Piece(Invoice_Form &w, int row, const QString &quantity, const QString &cft)
    {
        const Piece_Layout &l = w.Pieces->layout();
        for (const auto &[column, text] : {std::pair{l.quantity, quantity}, std::pair{l.cft, cft}})
            if (!text.isEmpty()) {
                w.Pieces_Array.setValue(row, column, text);
                w.Pieces->Cell_Committed(row, column);
            }
    }
    // Prices a line by its rate, as typing the rate does.
    static void Price_Line(Invoice_Form &w, int row, const QString &rate)
    {
        w.Lines_Array.setValue(row, 8, rate);
        w.Lines->Cell_Committed(row, 8);
    }
    static void Choose_Tax(Invoice_Form &w, int rateClass, const QString &billType)
    {
        w.lblTaxAuto->setText(QString::number(rateClass));
        w.cbobilltype->setCurrentText(billType);
        w.Compute_Gst_Split();
    }
    static QString Cell(const XArray &a, int row, int column) { return db::Recordset::toText(a.value(row, column)); }

    // ---- the documents printed ----

    // The texts of the object of that name on every page, in order.
    static QStringList Texts(const report::Layout &l, const QString &object)
    {
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
    static bool Has(const report::Layout &l, const QString &text)
    {
        for (const report::Page &p : l.pages)
            if (p.contains(text))
                return true;
        return false;
    }
    // Where the pictures and documents the tests make are kept: the folder
    // VELMORA_SHOTS names, else the test's own.
    static QDir Shots_Folder() { return QDir(qEnvironmentVariable("VELMORA_SHOTS", test::Temp_Folder())); }
    // The text of the layout written to a PDF of that name in the shots
    // folder, as Ghostscript reads it back; "" without Ghostscript.
    static QString Pdf_Text(const report::Layout &l, const QString &fileName)
    {
        const QString path = Shots_Folder().filePath(fileName);
        report::Write_Pdf(l, path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll().startsWith("%PDF"));
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // ---- the cubic-metre invoices' prints (GST and VAT windows alike) ----

    // The unit of this code, made where missing.
    static qint64 Unit_Of(const QString &code)
    {
        qint64 unit = Year_Conn.scalar(QString("SELECT Autotrno FROM UnitMast WHERE Code='%1'").arg(code)).toLongLong();
        if (unit == 0) {
            unit = Year_Conn.scalar("SELECT IFNULL(MAX(Autotrno),0)+1 FROM UnitMast").toLongLong();
            Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, '%2', '%2')").arg(unit).arg(code));
        }
        return unit;
    }
    // Items A and B kept in the units of these codes, made where missing.
    static void Keep_Items_In(const QString &unitA, const QString &unitB)
    {
        for (auto [item, code] : {std::pair{int(Item_A), unitA}, std::pair{int(Item_B), unitB}})
            Year_Conn.exec(QString("UPDATE ItemMaster SET UnitAuto=%1 WHERE Autotrno=%2").arg(Unit_Of(code)).arg(item));
    }
    // A line of pieces measured in cubic metres, priced per cubic metre.
    struct Cmt_Line {
        int item;
        const char *pieces, *cmt, *rate;
    };
    // An invoice of such lines, its items kept in the units given, and
    // what its print must read: each line's pieces and cubic metres, and
    // the pieces and the cubic metres each totalled on their own.
    struct Cmt_Print_Case {
        const char *name, *unitA, *unitB;
        QVector<Cmt_Line> lines;
        QStringList pieces, cmt;
        QString totalPieces, totalCmt;
    };
    static QVector<Cmt_Print_Case> Cmt_Print_Cases()
    {
        return {
            {"one unit", "CFT", "CFT", {{Item_A, "7", "2.5", "400"}, {Item_B, "3", "1.5", "400"}}, {"7", "3"}, {"2.5000", "1.5000"}, "10",
             "4.0000"},
            {"cubic metres and cubic feet", "CMT", "CFT", {{Item_A, "7", "2.5", "400"}, {Item_B, "3", "1.5", "400"}}, {"7", "3"},
             {"2.5000", "1.5000"}, "10", "4.0000"},
            {"pieces and cubic metres", "NOS", "CMT", {{Item_A, "12", "0.8125", "400"}, {Item_B, "8", "6.125", "400"}}, {"12", "8"},
             {"0.8125", "6.1250"}, "20", "6.9375"},
            {"largest figures", "CMT", "CMT", {{Item_A, "99999", "9999.9999", "9999"}, {Item_B, "99999", "9999.9999", "9999"}},
             {"99,999", "99,999"}, {"9,999.9999", "9,999.9999"}, "199,998", "19,999.9998"},
        };
    }
    // The print of such an invoice as the case says, every figure at body
    // size within the page, and nowhere a count of pieces with a unit
    // beside it or a total of several units.
    static void Expect_Cmt_Print(const report::Layout &l, const Cmt_Print_Case &c, const QString &piecesHeading)
    {
        QStringList pieces, cmt, totalPieces, totalCmt, headings;
        for (const report::Page &p : l.pages) {
            pieces << p.texts("Qty");
            cmt << p.texts("Cmt");
            totalPieces << p.texts("TotalQty");
            totalCmt << p.texts("TotalCmt");
            headings << p.texts(piecesHeading);
            for (const report::PageItem &it : p.items) {
                static const QRegularExpression unitBeside(QStringLiteral("\\d\\s*(CFT|CMT|NOS|CUM|CBM)\\b"));
                EXPECT_FALSE(it.text.contains(unitBeside)) << it.object.toStdString() << ": " << it.text.toStdString();
                EXPECT_FALSE(it.text.contains(QStringLiteral(" + "))) << it.object.toStdString() << ": " << it.text.toStdString();
                EXPECT_TRUE(it.object != QLatin1String("UnitCode") || it.text.isEmpty()) << "a unit beside the pieces: " << it.text.toStdString();
                if (QStringList{"Qty", "Cmt", "TotalQty", "TotalCmt", "LineAmount", "GoodsAmount"}.contains(it.object)) {
                    EXPECT_EQ(it.fontSize, 9) << it.object.toStdString() << " " << it.text.toStdString() << ": drawn smaller";
                    EXPECT_GE(it.rect.left(), 0);
                    EXPECT_LE(it.rect.right(), l.pageSize.width()) << it.object.toStdString() << ": cut at the page's edge";
                    EXPECT_GE(it.rect.width() + 0.5, report::Text_Width(it.text, it.fontSize, it.bold))
                        << it.object.toStdString() << " " << it.text.toStdString() << ": cut in its box";
                }
            }
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(cmt, c.cmt);
        EXPECT_EQ(totalPieces, QStringList{c.totalPieces});
        EXPECT_EQ(totalCmt, QStringList{c.totalCmt});
        EXPECT_EQ(headings, QStringList{"Pcs"}) << "the quantity is headed as the pieces it counts";
        EXPECT_EQ(Texts(l, "CmtHeading"), QStringList{"CMT"});
    }
    // The same print written to PDF as Ghostscript reads it back ("": no
    // Ghostscript, nothing to check).
    static void Expect_Cmt_Pdf_Text(const QString &text, const Cmt_Print_Case &c)
    {
        if (text.isEmpty())
            return;
        static const QRegularExpression unitBeside(QStringLiteral("\\d\\s*(CFT|CUM|CBM|NOS)\\b|\\d\\s+CMT\\b"));
        EXPECT_FALSE(text.contains(unitBeside)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(" + "))) << text.toStdString();
        for (const QString &figure : c.pieces + c.cmt + QStringList{c.totalPieces, c.totalCmt, QStringLiteral("Pcs")})
            EXPECT_TRUE(text.contains(figure)) << figure.toStdString() << "\n" << text.toStdString();
    }

    // A CMT line of an item kept in a unit that neither counts nor is a
    // volume measures in that unit: the invoice names each line's unit
    // beside its measure and totals each unit apart.
    struct Own_Measure_Case {
        const char *name, *unitA, *unitB;
        QVector<Cmt_Line> lines;
        QStringList cmt;
        QString totalCmt, totalPieces;
    };
    static QVector<Own_Measure_Case> Own_Measure_Cases()
    {
        return {
            {"kilograms beside cubic metres", "CMT", "KGS", {{Item_A, "7", "2.5", "400"}, {Item_B, "3", "86.75", "40"}},
             {"2.5000 CMT", "86.7500 KGS"}, "2.5000 CMT + 86.7500 KGS", "10"},
            {"kilograms alone", "KGS", "KGS", {{Item_A, "7", "12.5", "40"}, {Item_B, "3", "86.75", "40"}}, {"12.5000 KGS", "86.7500 KGS"},
             "99.2500 KGS", "10"},
            {"square feet and kilograms, largest figures", "SFT", "KGS",
             {{Item_A, "99999", "9999.9999", "9999"}, {Item_B, "99999", "9999.9999", "9999"}}, {"9,999.9999 SFT", "9,999.9999 KGS"},
             "9,999.9999 KGS + 9,999.9999 SFT", "199,998"},
        };
    }
    static void Expect_Own_Measure_Print(const report::Layout &l, const Own_Measure_Case &c)
    {
        EXPECT_EQ(Texts(l, "CmtHeading"), QStringList{"Measure"}) << "a column of several units headed as no one of them";
        EXPECT_EQ(Texts(l, "Cmt"), c.cmt);
        EXPECT_EQ(Texts(l, "TotalCmt").join(' '), c.totalCmt) << "no one total of cubic metres and another unit";
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{c.totalPieces});
        Expect_Figures_Held(l, "TotalCmt");
        Expect_Whole(l, {"Cmt", "TotalCmt", "Qty", "TotalQty", "LineAmount", "GoodsAmount"});
    }

    // ---- the papers that travel with the goods (GST and VAT windows alike) ----

    // Presses a button of the print frame; the viewer opened by it is closed
    // at once, and the report it showed is laid out again for the test.
    static report::Layout Print(Invoice_Form &w, const QString &button)
    {
        w.CmdPrint_Click();
        EXPECT_TRUE(w.MMain1->isVisibleTo(&w));
        EXPECT_FALSE(w.cmd402->isEnabled());
        bool viewerShown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *viewer = QApplication::activeModalWidget()) {
                viewerShown = viewer->inherits("RepForm");
                viewer->close();
            }
        });
        w.Print_Buttons.value(button)->click();
        EXPECT_TRUE(viewerShown) << button.toStdString();
        EXPECT_FALSE(w.MMain1->isVisibleTo(&w)) << "the print frame closes after the print";
        EXPECT_EQ(Report_Doc_Id, w.Record_Id);
        report::Report *rep = Bind_Report(Report_Key);
        if (!rep) {
            ADD_FAILURE() << "nothing bound for " << Report_Key.toStdString();
            return {};
        }
        return rep->run();
    }

    // The invoices whose forest pass, form 402 and challans go with the
    // load: round logs, sawn sizes, lines keyed in cubic metres, goods.
    enum class Load_Kind { Round_Logs, Sawn_Sizes, Cmt, Goods };
    // A keyed line of a CMT or goods invoice: its item, its measure (CMT)
    // or quantity (goods), its pieces (CMT) or unit's code (goods).
    struct Keyed_Line {
        int item;
        QString quantity, piecesOrUnit;
    };
    // An invoice as its window keys it (logs: length, diameter, pieces;
    // sizes: width, thickness, length, pieces; or its lines, at the rate
    // given) and what its papers must say it carries, each quantity with
    // its unit: its volume in cubic feet, its pieces and each other unit's
    // total ("" where none), and its lines' units and measures, sorted.
    struct Load_Case {
        const char *name;
        Load_Kind kind;
        QString unitA, unitB; // items A and B kept in these
        QVector<QVector<double>> keyedPieces;
        QVector<Keyed_Line> lines;
        QString rate;
        QString volume, pieces, others;
        QStringList units, measures;
    };
    static QVector<Load_Case> Load_Cases()
    {
        const QVector<Keyed_Line> goods = {{Item_A, "10.5", "CFT"}, {Item_B, "86.75", "KGS"}, {Item_A, "12", "NOS"}, {Item_B, "120", "SFT"},
                                           {Item_A, "2", "SET"},    {Item_B, "5", "GADDI"},   {Item_A, "1.5", "CMT"}};
        QVector<Keyed_Line> largestGoods = goods;
        for (Keyed_Line &line : largestGoods)
            line.quantity = "99999.999";
        const QString big = "99,999.999";
        return {
            // Lines of 59.42 and 5.32 CFT.
            {"round logs", Load_Kind::Round_Logs, "CFT", "CFT", {{20, 40, 2}, {10, 35, 1}, {12, 45, 3}}, {}, "500", "64.740 CFT", "6 Pcs",
             "", {"Pcs", "Pcs"}, {"5.320 CFT", "59.420 CFT"}},
            // Pieces of 4.17, 2.50 and 1.11 CFT in one range.
            {"sawn sizes", Load_Kind::Sawn_Sizes, "CFT", "CFT", {{6, 2, 10, 5}, {6, 2, 10, 3}, {4, 2, 10, 2}}, {}, "100", "7.780 CFT",
             "10 Pcs", "", {"Pcs"}, {"7.780 CFT"}},
            // 33 pieces measuring 6.9375 m3: 28.693 + 216.303 CFT.
            {"cubic metres", Load_Kind::Cmt, "CFT", "CFT", {}, {{Item_A, "0.8125", "12"}, {Item_B, "6.125", "21"}}, "400", "244.996 CFT",
             "33 Pcs", "", {"Pcs", "Pcs"}, {"0.8125 CMT", "6.1250 CMT"}},
            // A line of nails kept in kilograms measures kilograms, not cubic metres.
            {"cubic metres and kilograms", Load_Kind::Cmt, "CMT", "KGS", {}, {{Item_A, "2.5", "7"}, {Item_B, "86.75", "3"}}, "400",
             "88.287 CFT", "10 Pcs", "86.75 KGS", {"Pcs", "Pcs"}, {"2.5000 CMT", "86.7500 KGS"}},
            {"cubic metres, largest figures", Load_Kind::Cmt, "CMT", "CMT", {},
             {{Item_A, "9999.9999", "99999"}, {Item_B, "9999.9999", "99999"}}, "9999", "706,293.992 CFT", "199,998 Pcs", "",
             {"Pcs", "Pcs"}, {"9,999.9999 CMT", "9,999.9999 CMT"}},
            // Cubic feet and cubic metres make one volume; every other unit its own total.
            {"goods", Load_Kind::Goods, "CFT", "CFT", {}, goods, "100", "63.472 CFT", "", "5 GADDI + 86.75 KGS + 12 NOS + 2 SET + 120 SFT",
             {"CFT", "CMT", "GADDI", "KGS", "NOS", "SET", "SFT"}, QStringList(7, QString())},
            {"goods, largest figures", Load_Kind::Goods, "CFT", "CFT", {}, largestGoods, "100", "3,631,469.964 CFT", "",
             QStringList{big + " GADDI", big + " KGS", big + " NOS", big + " SET", big + " SFT"}.join(" + "),
             {"CFT", "CMT", "GADDI", "KGS", "NOS", "SET", "SFT"}, QStringList(7, QString())},
        };
    }
    // The challans each kind of window prints.
    static QStringList Challan_Buttons(Load_Kind kind)
    {
        switch (kind) {
        case Load_Kind::Round_Logs: return {"btnDC", "btndeliverychallan"};
        case Load_Kind::Sawn_Sizes: return {"btndeliverychallan", "btnDC1"};
        default: return {"btndeliverychallan"};
        }
    }
    // Keys the case's pieces and prices their lines at its rate, as the
    // two-grid windows are keyed.
    static void Key_Pieces(Invoice_Form &w, const Load_Case &c)
    {
        for (const QVector<double> &p : c.keyedPieces) {
            if (c.kind == Load_Kind::Round_Logs)
                Key_Log(w, Item_A, p[0], p[1], p[2]);
            else
                Key_Size(w, Item_B, p[0], p[1], p[2], p[3]);
        }
        EXPECT_TRUE(w.CmdOk_Click());
        for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
            Price_Line(w, r, c.rate);
    }

    // The texts of a total or load that wrap: no line ends in a figure
    // whose unit went onto the next line.
    static void Expect_Figures_Held(const report::Layout &l, const QString &object)
    {
        for (const report::Page &p : l.pages) {
            const QStringList lines = p.texts(object);
            static const QRegularExpression endsInFigure(QStringLiteral("\\d$")), startsWithUnit(QStringLiteral("^[A-Za-z]"));
            for (int i = 0; lines.size() > 1 && i < lines.size(); ++i) {
                EXPECT_FALSE(lines[i].contains(endsInFigure)) << object.toStdString() << ": " << lines.join(" | ").toStdString();
                EXPECT_FALSE(i > 0 && lines[i].contains(startsWithUnit)) << object.toStdString() << ": " << lines.join(" | ").toStdString();
            }
        }
    }
    // The objects given print whole at body size within the page.
    static void Expect_Whole(const report::Layout &l, const QStringList &objects)
    {
        for (const report::Page &p : l.pages)
            for (const report::PageItem &it : p.items)
                if (objects.contains(it.object) && !it.text.isEmpty()) {
                    EXPECT_EQ(it.fontSize, 9) << it.object.toStdString() << " " << it.text.toStdString() << ": drawn smaller";
                    EXPECT_GE(it.rect.left(), 0) << it.object.toStdString();
                    EXPECT_LE(it.rect.right(), l.pageSize.width()) << it.object.toStdString() << ": cut at the page's edge";
                    EXPECT_GE(it.rect.width() + 0.5, report::Text_Width(it.text, it.fontSize, it.bold))
                        << it.object.toStdString() << " " << it.text.toStdString() << ": cut in its box";
                }
    }
    // A column's total row is the sum of its lines as printed.
    static void Expect_Total_Of_Lines(const report::Layout &l, const QString &lines, const QString &total)
    {
        double sum = 0;
        for (const QString &line : Texts(l, lines))
            sum += QString(line).remove(',').toDouble();
        const QStringList printed = Texts(l, total);
        ASSERT_EQ(printed.size(), 1) << total.toStdString();
        EXPECT_NEAR(QString(printed.first()).remove(',').toDouble(), sum, 1e-9)
            << total.toStdString() << " " << printed.first().toStdString() << " is not the sum of " << Texts(l, lines).join(" + ").toStdString();
    }
    static QStringList Sorted(QStringList texts)
    {
        texts.sort();
        return texts;
    }

    // The forest pass, form 402 and challans of the saved invoice, printed
    // from its window: the pass gives the volume in cubic feet, the pieces
    // and the other units' totals on lines of their own ("Nil" where
    // none); form 402 and every challan the same load on one line; form 402
    // and the challans of lines give each line's quantity beside its unit
    // and what a line of pieces measures, with its unit.
    static void Expect_Transport_Papers(Invoice_Form &w, const Load_Case &c)
    {
        const auto orNil = [](const QString &text) { return text.isEmpty() ? QStringLiteral("Nil") : text; };
        QStringList parts;
        for (const QString &part : {c.volume, c.pieces, c.others})
            if (!part.isEmpty())
                parts << part;
        const QString load = parts.join(", ");
        const QStringList shown = {"LoadVolume", "LoadPieces", "LoadOthers", "LoadLine", "Qty", "UnitCode", "Measure", "TotalQty", "TotalCft"};
        QStringList buttons = {"btnForestPass", "btnform402"};
        buttons << Challan_Buttons(c.kind);
        for (const QString &button : buttons) {
            SCOPED_TRACE(button.toStdString());
            const report::Layout l = Print(w, button);
            Expect_Whole(l, shown);
            for (const char *object : {"LoadOthers", "LoadLine", "TotalQty"})
                Expect_Figures_Held(l, object);
            const QString text
                = Pdf_Text(l, QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(c.name).replace(", ", "-").replace(' ', '-'), button));
            if (button == "btnForestPass") {
                EXPECT_EQ(Texts(l, "LoadVolume"), QStringList{orNil(c.volume)});
                EXPECT_EQ(Texts(l, "LoadPieces"), QStringList{orNil(c.pieces)});
                EXPECT_EQ(Texts(l, "LoadOthers").join(' '), orNil(c.others));
                for (const char *caption : {"Volume", "Pieces", "Other Goods"})
                    EXPECT_TRUE(Has(l, caption)) << caption;
                EXPECT_FALSE(Has(l, "Quantity (CFT)")) << "no one figure for every unit";
            } else {
                EXPECT_EQ(Texts(l, "LoadLine").join(' '), load);
            }
            if (QStringList{"Form402", "DeliveryChallan", "DeliveryChallan1"}.contains(Report_Key)) {
                EXPECT_EQ(Sorted(Texts(l, "UnitCode")), c.units);
                // Each quantity on the line of its unit.
                for (const report::Page &p : l.pages) {
                    QVector<double> unitLines;
                    for (const report::PageItem &it : p.items)
                        if (it.object == "UnitCode" && !it.text.isEmpty())
                            unitLines << it.rect.top();
                    for (const report::PageItem &it : p.items) {
                        if (it.object == "Qty") {
                            EXPECT_TRUE(unitLines.contains(it.rect.top())) << it.text.toStdString() << ": no unit beside it";
                        }
                    }
                }
            }
            if (QStringList{"Form402", "DeliveryChallan"}.contains(Report_Key)) {
                EXPECT_EQ(Sorted(Texts(l, "Measure")), c.measures);
            }
            for (const QString &expected : parts) {
                EXPECT_TRUE(text.isEmpty() || text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
            }
        }
    }

    // ---- an invoice as a day's trade gives it, stored as its window stores it ----

    // A line: its goods (an item of their own), the item's HSN, the unit of
    // its quantity, its quantity (a line of pieces: its measure, in cubic
    // feet or metres, which the rate is for), its rate per `per`, and the
    // pieces a line of pieces counts.
    struct Stored_Line {
        QString name, hsn, unit;
        double quantity, rate, per;
        double pieces = 0;
    };
    // Eleven lines of goods with names of 15 to 32 letters and amounts under
    // a lakh: the invoice a trader hands out every day.
    static QVector<Stored_Line> Everyday_Lines()
    {
        return {{"Teak Wood Planks", "4407", "CFT", 12.5, 3850, 1, 4},
                {"Sal Wood Beams 4x4 in", "4407", "CFT", 18.75, 1450, 1, 6},
                {"Plywood 18mm BWR Grade", "4412", "SFT", 320, 92.5, 1, 10},
                {"Flush Doors 32mm Both Side", "4418", "NOS", 6, 4250, 1, 6},
                {"Marine Plywood 12mm IS 710", "44123900", "SFT", 256, 118, 1, 8},
                {"Sainik MR Ply 6mm", "4412", "SFT", 480, 38.75, 1, 15},
                {"Block Board 25mm Commercial", "4412", "SFT", 160, 112, 1, 5},
                {"Teak Veneer 0.5mm Natural", "4408", "SFT", 750, 24.5, 1, 25},
                {"Pine Wood Battens 2x1", "4407", "RFT", 600, 18, 1, 50},
                {"Laminate Sheet 1mm Glossy", "4811", "NOS", 24, 1150, 1, 24},
                {"Door Frames Sal Wood 5x2.5in", "4418", "SET", 8, 6275, 1, 8}};
    }
    // Forty-four lines at a firm's limits: names of 32 letters, rates of
    // crores kept to four decimals, quantities to four, units of the
    // firm's own.
    static QVector<Stored_Line> Limit_Lines()
    {
        QVector<Stored_Line> lines;
        for (int i = 0; i < 44; ++i)
            lines.append({QStringLiteral("Sal Wood Door Frame Set No %1 Mk2").arg(i % 10), "44189990", "BORI-50KG", 9.9999, 99999999.9999, 1,
                          99999});
        return lines;
    }
    // The kinds of line a print lays out: goods with their units, lines of
    // pieces measured in cubic metres, sizes or logs of a length range.
    enum class Stored_Kind { Goods, Cmt, Pieces };
    // Stores an invoice of those lines as the window of these settings
    // stores it, each line's goods an item of their own, every amount
    // worked out as the window works it (rupees), taxed at 18 %: 9 % and 9 %,
    // the first design's lines each with their own; answers its id.
    static qint32 Store_Invoice(const Invoice_Settings &settings, Stored_Kind kind, const QVector<Stored_Line> &lines)
    {
        const qint32 id = Year_Conn.scalar("SELECT IFNULL(MAX(Autotrno),124)+1 FROM Inv_Mast").toInt();
        double amount = 0;
        for (const Stored_Line &line : lines) {
            const qint64 item = Year_Conn.scalar("SELECT IFNULL(MAX(Autotrno),100)+1 FROM ItemMaster").toLongLong();
            const qint64 unit = Unit_Of(line.unit);
            Year_Conn.exec(QString("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, GrpAuto, ClQty, ClValue)"
                                   " VALUES (%1, 'I%1', '%2', '%3', %4, 1, %5, 0, 0)")
                               .arg(item).arg(line.name, line.hsn).arg(unit).arg(int(Group)));
            const double worked = std::round(line.quantity * line.rate / line.per);
            amount += worked;
            const bool pieces = kind != Stored_Kind::Goods;
            Year_Conn.exec(QString("INSERT INTO Inv_Sub (MainAuto, ItemAuto, lrAuto, Qty, CFT, UnitAuto, Rate, RatePer, Amount, TaxPer,"
                                   " TaxAmt) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                               .arg(id)
                               .arg(item)
                               .arg(kind == Stored_Kind::Pieces ? int(Range_S) : 0)
                               .arg(QString::number(pieces ? line.pieces : line.quantity, 'f', 4))
                               .arg(pieces ? QString::number(line.quantity, 'f', 4) : QStringLiteral("0"))
                               .arg(unit)
                               .arg(QString::number(line.rate, 'f', 4))
                               .arg(QString::number(line.per, 'f', 4))
                               .arg(QString::number(worked, 'f', 2))
                               .arg(settings.entryMode == 1 ? 18 : 0)
                               .arg(QString::number(settings.entryMode == 1 ? std::round(worked * 18) / 100 : 0, 'f', 2)));
        }
        const double half = std::round(amount * 9) / 100;
        Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, BillType, TranType, PartyAuto, AcAuto, TAXAuto, BillNo,"
                               " BillDate, DeliveryNo, AMOUNT, TaxableAmt, TaxPer, TaxPer1, TaxPer2, TAXAMT1, TAXAMT2, TAXAMT3, NetAmount,"
                               " T1AMT, T2AMT, T3AMT, T4AMT, T5AMT, T6AMT) VALUES (%1, %2, %3, 1, 3, %4, %5, %6, 'A/%1', '2018-06-14',"
                               " 'DC-%1', %7, %7, 18, 9, 9, %8, %8, 0, %9, 0, 0, 0, 0, 0, 0)")
                           .arg(id)
                           .arg(settings.entryMode)
                           .arg(settings.billMode)
                           .arg(int(Party))
                           .arg(int(Sales))
                           .arg(int(Gst18))
                           .arg(QString::number(amount, 'f', 2), QString::number(half, 'f', 2),
                                QString::number(amount + 2 * half, 'f', 2)));
        return id;
    }
    // The plain-paper invoice of the window of these settings for the
    // invoice, as its print button presets and binds it, laid out; or the
    // paper of the button named.
    static report::Layout Rendered(const Invoice_Settings &settings, qint32 id, const QString &billType, const QString &button = {})
    {
        for (const Print_Choice &c : settings.prints) {
            if (button.isEmpty() ? c.kind != Print_Choice::Plain_Invoice : c.button != button)
                continue;
            const Print_Context context{id, settings.entryMode, billType, {}, {}};
            if (c.prepare)
                c.prepare(c, context);
            else
                Prepare_Invoice_Print(c, id, context.charges);
            report::Report *rep = Bind_Report(Report_Key);
            if (!rep) {
                ADD_FAILURE() << "nothing bound for " << Report_Key.toStdString();
                return {};
            }
            return rep->run();
        }
        ADD_FAILURE() << "no paper " << button.toStdString();
        return {};
    }
    // The objects of a lines table: the captions, each line's texts and the totals.
    static const QStringList &Line_Table_Objects()
    {
        static const QStringList objects = {
            "HeadSr", "HeadGoods", "HeadHsn", "HeadQty", "QtyHeading", "QtyCaptionText", "HeadUnit", "HeadCmt", "CmtHeading", "HeadCft",
            "HeadSize", "HeadGroup", "HeadRate", "HeadPer", "GstPerHeading", "HeadAmount", "LineNo", "ItemDesc", "Goods", "HsnNo",
            "SizeName", "GroupName", "Qty", "UnitCode", "UnitName", "Cmt", "Cft", "Rate", "LinePer", "RatePerCft", "LineGstPer",
            "LineAmount", "TotalCaption", "TotalQty", "TotalCmt", "TotalCft", "GoodsAmount"};
        return objects;
    }
    // Where a text's letters stand across its box, as aligned.
    static QPair<double, double> Letters(const report::PageItem &it) { return test::Letters_Of(it); }
    // An invoice that reads whole on its sheets: every text of its lines
    // table at body size, whole within its box and the page; every letter
    // of each line's goods printed, in order; two texts of different columns
    // on one line at least two digits apart; the total of the goods on the
    // page of the last line and the bill's total never on a page without a
    // line. Answers the goods column's width (its caption's box).
    static double Expect_Reads_Whole(const report::Layout &l, const QVector<Stored_Line> &lines, const QString &goods)
    {
        Expect_Whole(l, Line_Table_Objects());
        for (const report::Page &p : l.pages)
            for (const report::PageItem &it : p.items)
                if (Line_Table_Objects().contains(it.object)) {
                    EXPECT_LE(it.rect.right(), l.pageSize.width() - 28 + 0.01) << it.object.toStdString() << " past the margin";
                }
        QString printed, kept;
        for (const QString &piece : Texts(l, goods))
            printed += QString(piece).remove(' ');
        for (const Stored_Line &line : lines)
            kept += QString(line.name).remove(' ');
        EXPECT_EQ(printed, kept) << "every letter of the goods printed";
        const double apart = report::Text_Width(QStringLiteral("00"), 9, false);
        int lastLinePage = -1, goodsTotalPage = -1;
        for (int n = 0; n < l.pages.size(); ++n) {
            const report::Page &p = l.pages[n];
            bool hasLine = false;
            for (const report::PageItem &it : p.items)
                hasLine = hasLine || it.object == "LineAmount";
            if (hasLine)
                lastLinePage = n;
            if (!p.texts("GoodsAmount").isEmpty())
                goodsTotalPage = n;
            if (!p.texts("NetAmount").isEmpty()) {
                EXPECT_TRUE(hasLine) << "the bill's total alone on page " << n + 1;
            }
            for (int i = 0; i < p.items.size(); ++i)
                for (int j = i + 1; j < p.items.size(); ++j) {
                    const report::PageItem &a = p.items[i], &b = p.items[j];
                    if (a.object == b.object || a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty()
                        || !Line_Table_Objects().contains(a.object) || !Line_Table_Objects().contains(b.object))
                        continue;
                    if (std::abs(a.rect.center().y() - b.rect.center().y()) >= (a.fontSize + b.fontSize) * 0.45)
                        continue;
                    const auto [aLeft, aRight] = Letters(a);
                    const auto [bLeft, bRight] = Letters(b);
                    EXPECT_GE(std::max(bLeft - aRight, aLeft - bRight), apart - 0.01)
                        << a.object.toStdString() << " \"" << a.text.toStdString() << "\" and " << b.object.toStdString() << " \""
                        << b.text.toStdString() << "\" read as one on page " << n + 1;
                }
        }
        EXPECT_EQ(goodsTotalPage, lastLinePage) << "the goods' total away from its lines";
        for (const report::PageItem &it : l.pages.value(0).items)
            if (it.object == "HeadGoods")
                return it.rect.width();
        return 0;
    }
    // Under VELMORA_SHOTS, the pages as pictures in the shots folder, to look at.
    static void Keep_Pictures(const report::Layout &l, const QString &name)
    {
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
            test::Keep_Pages(l, Shots_Folder(), name);
    }

    test::Box_Answers boxes;
};
