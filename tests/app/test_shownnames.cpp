// Names that look like markup, keyed as a clerk keys them: a party and a
// bank whose names hold bold, a picture on this disk and the device
// /dev/zero, keyed in the ledger master and traded with in the invoice,
// purchase and voucher windows. Every window and lookup that shows a name
// shows it as written, and nothing a name names is ever opened: a read of
// /dev/zero would be cut short by the watch, not fill the memory.

#include "core/session.h"
#include "core/settings.h"
#include "invoices/frmInvoiceGST13.h"
#include "lookup/SelectedHelpXarray.h"
#include "lookup/request.h"
#include "maintenance/keyed_documents.h"
#include "masters/FrmLedgerMas.h"
#include "platform/datagrid.h"
#include "platform/screenfit.h"
#include "purchases/frmPurchaseGST1.h"
#include "reports/outstanding/DtAskRepo.h"
#include "vouchers/FrmTransnew.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/readwatch.h"
#include "support/testdb.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Markup_Names : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath(QStringLiteral("p.png"));
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        ASSERT_TRUE(image.save(picture));
        pictureOpens = std::make_unique<test::Read_Watch>(picture);
        deviceOpens = std::make_unique<test::Read_Watch>(QStringLiteral("/dev/zero"));

        test::Use_Test_Databases();
        test::Open_Keyed_Year(37, 2026, QStringLiteral("Markup Names Timber"));
        Is_Admin = true;
        User_Id = 1;
        User_Name = QStringLiteral("ADMIN");
        Set_Lookup_Window_Opener(nullptr);
        // What the invoice and the purchase stand on, as the masters leave it.
        test::Make_Ledger(QStringLiteral("SALE"), QStringLiteral("Sales Sawn Sizes"), QStringLiteral("SALE"));
        test::Make_Ledger(QStringLiteral("PURC"), QStringLiteral("Purchase Logs"), QStringLiteral("PUR"));
        const auto id = [](const char *code) {
            return Year_Conn.scalar(QString("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(code)).toLongLong();
        };
        test::Make_Gst18_Class();
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('CFT', 'Cubic Feet')");
        Year_Conn.exec("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, ClQty, ClValue) VALUES"
                       " ('LOG', 'Sal Logs', '4403', (SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'), 1, 0, 0),"
                       " ('SZ', 'Sal Sizes', '4407', (SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'), 1, 100, 50000)");
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name)"
                               " VALUES (%1, 6, 16, 0, '6-16', '6-16')").arg(test::Item_Id("SZ")));
        Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'S', %1, 0, 0, 0)")
                           .arg(id("SALE")));
    }

    void TearDown() override
    {
        Set_Lookup_Window_Opener(nullptr);
        Year_Conn.close(); // the other tests of the program work on the template
    }

    // The names, as long as the name box takes; the text boxes refuse
    // quotes, so the pictures are named without them, as markup allows.
    QString Party_Name() const { return "<b>Ganesh</b> Saw Mill <img src=" + picture + "><img src=/dev/zero>"; }
    QString Bank_Name() const { return QStringLiteral("<i>Kota</i> Bank <img src=/dev/zero> <img src=") + picture + '>'; }

    // A label shows the text as written when it holds it exactly and reads
    // no markup.
    static void Expect_Shown_As_Written(const QLabel *label, const QString &text)
    {
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->isVisible());
    }

    // The voucher grid's name column, found by its caption (the invoice
    // windows name their own grid columns alike).
    static int Name_Column(DataGrid *grid)
    {
        for (int c = 0; c < grid->gridColumnCount(); ++c)
            if (grid->column(c).caption == QLatin1String("A/C Name"))
                return c;
        return -1;
    }

    template <class Window>
    static void Open(Window &w)
    {
        w.Form_Load();
        Fit_Window_To_Screen(&w);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    QString picture;
    std::unique_ptr<test::Read_Watch> pictureOpens, deviceOpens;
};

TEST_F(Markup_Names, EveryWindowAndLookupShowsThemAsWrittenAndOpensNothingTheyName)
{
    using maintenancetest::Key_Ledger;
    const qint64 bank = Key_Ledger(QStringLiteral("KBK"), Bank_Name(), QStringLiteral("BANK ACCOUNTS"), QStringLiteral("b"), 0);
    const qint64 party = Key_Ledger(QStringLiteral("GSM"), Party_Name(), QStringLiteral("SUNDRY DEBTORS"), QStringLiteral("r"), 0);
    ASSERT_TRUE(bank && party);
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT AC_NAME FROM Master WHERE Autotrno = %1").arg(party)).toString(), Party_Name())
        << "saved as typed";
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT AC_NAME FROM Master WHERE Autotrno = %1").arg(bank)).toString(), Bank_Name());
    ASSERT_FALSE(maintenancetest::Key_Sawn_Sale(QStringLiteral("02062026"), false, QStringLiteral("GSM"), QStringLiteral("SALE"),
                                                QStringLiteral("SZ"), QStringLiteral("2000"))
                     .isEmpty());
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase(QStringLiteral("Z-101"), QStringLiteral("03062026"), QStringLiteral("GSM"),
                                                   QStringLiteral("PURC"), QStringLiteral("LOG"), QStringLiteral("10"),
                                                   QStringLiteral("5000"))
                     .isEmpty());
    {
        // A payment from the bank to the party.
        Start_Id = 1;
        Entry_Mode.clear();
        FrmTransnew w;
        w.Form_Load();
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        test::Keyboard kb;
        kb.alt('A').type("BP").enter()
            .enter() // no document type
            .type("04062026").enter()
            .type("KBK").enter()
            .type("Advance for logs").enter()
            .type("GSM").enter()
            .check([&] {
                // The name is shown in its cell; Enter goes on past it to the amount.
                if (w.TDB1->col() == Name_Column(w.TDB1)) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    QApplication::sendEvent(test::Focus(), &press);
                }
            })
            .type("5000").enter()
            .alt('S')
            .until([&] { return w.BtnAdd->isEnabled(); }, "the payment saved");
        ASSERT_TRUE(kb.run(60));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    }

    // Each window opened afresh shows the newest of its own.
    {
        FrmLedgerMas w;
        Open(w);
        EXPECT_EQ(w.Text1[1]->text(), Party_Name()) << "the ledger master";
    }
    {
        frmInvoiceGST13 w;
        Open(w);
        Expect_Shown_As_Written(w.lblPartyName, Party_Name());
    }
    {
        frmPurchaseGST1 w;
        Open(w);
        Expect_Shown_As_Written(w.lblPartyName, Party_Name());
    }
    {
        Start_Id = 1;
        Entry_Mode.clear();
        FrmTransnew w;
        w.Form_Load();
        w.show();
        QApplication::processEvents();
        Expect_Shown_As_Written(w.lblLedgerName, Bank_Name());
        ASSERT_GE(w.TDB1->rowCount(), 1);
        EXPECT_EQ(w.TDB1->model()->index(0, Name_Column(w.TDB1)).data().toString(), Party_Name()) << "the party's line";
    }
    {
        // The party picker of the outstanding report, moved to the party by its code.
        Report_Mode = QStringLiteral("D");
        DtAskRepo w;
        w.show();
        w.Form_Load();
        w.activateWindow();
        QApplication::processEvents();
        test::Keyboard kb;
        kb.click([&] { return static_cast<QWidget *>(w.Option7); })
            .alt('v')
            .waitDialog()
            .type("GSM")
            .check([&] {
                auto *picker = qobject_cast<SelectedHelpXarray *>(QApplication::activeModalWidget());
                ASSERT_NE(picker, nullptr);
                Expect_Shown_As_Written(picker->LblArray0, QStringLiteral("A/C Code : GSM"));
                Expect_Shown_As_Written(picker->LblValArr0, QStringLiteral("A/C Name : ") + Party_Name());
            })
            .esc()
            .until([&] { return QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &w; },
                   "the picker closed");
        ASSERT_TRUE(kb.run(30));
    }
    EXPECT_EQ(pictureOpens->opens(), 0) << "the picture a name names was loaded";
    EXPECT_EQ(deviceOpens->opens(), 0) << "the device a name names was read";
}

} // namespace
