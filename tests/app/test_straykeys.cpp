// A clerk's stray keys after an edit is given up delete nothing: in every
// document and voucher window, Cancel of an edit leaves the focus on Add or
// Edit, and the Return a clerk types next (meant, say, for a box that has
// already closed) and the one after it never reach Delete and its question.

#include "core/session.h"
#include "core/settings.h"
#include "documents/documentwindow.h"
#include "invoices/frmInvoiceGST13.h"
#include "lookup/request.h"
#include "maintenance/keyed_documents.h"
#include "orders/frmDeliveryEnt.h"
#include "orders/frmSJOEntry.h"
#include "platform/datagrid.h"
#include "purchases/frmPurchaseGST1.h"
#include "vouchers/FrmTransnew.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Stray_Keys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Use_Test_Databases();
        test::Open_Keyed_Year(38, 2026, QStringLiteral("Stray Keys Timber"));
        Is_Admin = true;
        User_Id = 1;
        User_Name = QStringLiteral("ADMIN");
        Set_Lookup_Window_Opener(nullptr);
        test::Make_Ledger(QStringLiteral("SALE"), QStringLiteral("Sales Sawn Sizes"), QStringLiteral("SALE"));
        test::Make_Ledger(QStringLiteral("PURC"), QStringLiteral("Purchase Logs"), QStringLiteral("PUR"));
        test::Make_Gst18_Class();
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('CFT', 'Cubic Feet')");
        Year_Conn.exec("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, ClQty, ClValue) VALUES"
                       " ('LOG', 'Sal Logs', '4403', (SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'), 1, 0, 0),"
                       " ('SZ', 'Sal Sizes', '4407', (SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'), 1, 100, 50000)");
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name)"
                               " VALUES (%1, 6, 16, 0, '6-16', '6-16')")
                           .arg(test::Item_Id("SZ")));
        Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'S', %1, 0, 0, 0)")
                           .arg(Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = 'SALE'").toLongLong()));
    }

    void SetUp() override
    {
        Set_Lookup_Window_Opener(nullptr);
        // An Add pressed by a stray Return picks no series: it is withdrawn.
        Document_Window::Set_Series_Picker([] { Bill_Series.clear(); });
    }
    void TearDown() override { Document_Window::Set_Series_Picker(nullptr); }

    static inline qint64 party = 0;
};

// What each window keeps its documents in, and how one is stored there.
struct Window_Case {
    const char *name;
    const char *stored; // its stored documents: a new voucher's place has no type yet
    std::function<void()> store;
    std::function<std::unique_ptr<QDialog>()> open;
};

template <class Window>
std::unique_ptr<QDialog> Opened()
{
    auto w = std::make_unique<Window>();
    w->Form_Load();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    return w;
}

void Key_Bank_Payment()
{
    Start_Id = 1;
    Entry_Mode.clear();
    auto window = Opened<FrmTransnew>();
    auto &w = static_cast<FrmTransnew &>(*window);
    test::Keyboard kb;
    kb.alt('A').type("BP").enter()
        .enter() // no document type
        .type("04062026").enter()
        .type("KBK").enter()
        .type("Advance for logs").enter()
        .type("GSM").enter()
        .check([&] {
            // Past the name cell, where the cursor may stop, to the amount.
            if (w.TDB1->column(w.TDB1->col()).caption == QLatin1String("A/C Name")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QApplication::sendEvent(test::Focus(), &press);
            }
        })
        .type("5000").enter()
        .alt('S')
        .until([&] { return w.BtnAdd->isEnabled(); }, "the payment saved");
    ASSERT_TRUE(kb.run(60));
}

bool On_Add_Or_Edit()
{
    const QWidget *focus = test::Focus();
    if (!focus)
        return false;
    const QString name = focus->objectName();
    return name == QLatin1String("CmdAdd") || name == QLatin1String("CmdEdit") || name == QLatin1String("BtnAdd")
        || name == QLatin1String("BtnEdit");
}

// A window is in an entry while its Save is on.
bool In_Entry(const QDialog &w)
{
    for (const char *name : {"CmdSave", "BtnSave"})
        if (const auto *save = w.findChild<QPushButton *>(QLatin1String(name)))
            return save->isEnabled();
    return false;
}

TEST_F(Stray_Keys, ReturnTwiceAfterCancellingAnEditDeletesNothingInAnyWindow)
{
    party = maintenancetest::Key_Ledger(QStringLiteral("GSM"), QStringLiteral("Ganesh Saw Mill"), QStringLiteral("SUNDRY DEBTORS"),
                                        QStringLiteral("r"), 0);
    ASSERT_NE(party, 0);
    ASSERT_NE(maintenancetest::Key_Ledger(QStringLiteral("KBK"), QStringLiteral("Kota Bank"), QStringLiteral("BANK ACCOUNTS"),
                                          QStringLiteral("b"), 0),
              0);
    const Window_Case cases[] = {
        {"the sawn-size invoice", "Inv_Mast",
         [] {
             ASSERT_FALSE(maintenancetest::Key_Sawn_Sale(QStringLiteral("02062026"), false, QStringLiteral("GSM"), QStringLiteral("SALE"),
                                                         QStringLiteral("SZ"), QStringLiteral("2000"))
                              .isEmpty());
         },
         [] { return Opened<frmInvoiceGST13>(); }},
        {"the GST purchase", "Pur_Mast",
         [] {
             ASSERT_FALSE(maintenancetest::Key_Gst_Purchase(QStringLiteral("Z-101"), QStringLiteral("03062026"), QStringLiteral("GSM"),
                                                            QStringLiteral("PURC"), QStringLiteral("LOG"), QStringLiteral("10"),
                                                            QStringLiteral("5000"))
                              .isEmpty());
         },
         [] { return Opened<frmPurchaseGST1>(); }},
        {"the sales job order", "PO_Main",
         [] {
             Year_Conn.exec(QString("INSERT INTO PO_Main (PONo, PartyPONO, InEdit, PartyAuto, PODate, Station, Remark)"
                                    " VALUES ('1', 'GFH/88', 0, %1, '2026-06-05', 'BUNDI', 'DOORS')")
                                .arg(party));
         },
         [] { return Opened<frmSJOEntry>(); }},
        {"the delivery challan", "Delivery_Main",
         [] {
             Year_Conn.exec(QString("INSERT INTO Delivery_Main (DeliveryNo, InEdit, DeliveryDate, PartyAuto, Vehicleno, TotQty)"
                                    " VALUES ('1', 0, '2026-06-06', %1, 'RJ20 1234', 0)")
                                .arg(party));
         },
         [] { return Opened<frmDeliveryEnt>(); }},
        {"the voucher", "mast_tra WHERE typetra IS NOT NULL", [] { Key_Bank_Payment(); },
         [] {
             Start_Id = 1;
             Entry_Mode.clear();
             return Opened<FrmTransnew>();
         }},
    };
    for (const Window_Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        if (HasFatalFailure())
            return;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.stored));
        const int stored = Year_Conn.scalar(count).toInt();
        ASSERT_GE(stored, 1);
        std::unique_ptr<QDialog> w = c.open();
        test::Keyboard kb;
        kb.alt('E')
            .until([&] { return In_Entry(*w); }, "the edit started")
            .alt('C')
            .until([&] { return !In_Entry(*w); }, "the edit cancelled")
            .check([&] {
                EXPECT_TRUE(On_Add_Or_Edit()) << "the focus after Cancel is on "
                                              << (test::Focus() ? test::Focus()->objectName().toStdString() : "nothing");
            })
            .enter()
            .enter()
            .check([&] {
                // Whatever the two keys opened (a new entry's question or
                // lookup) is put away unanswered.
                if (auto *top = qobject_cast<QDialog *>(QApplication::activeModalWidget()); top && top != w.get())
                    top->reject();
            });
        EXPECT_TRUE(kb.run(60));
        QApplication::processEvents();
        for (const QString &told : kb.boxes())
            EXPECT_FALSE(told.contains(QStringLiteral("Delete"))) << told.toStdString();
        EXPECT_EQ(Year_Conn.scalar(count).toInt(), stored) << "nothing deleted";
        w->close();
        QApplication::processEvents();
    }
}

} // namespace
