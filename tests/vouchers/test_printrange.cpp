// Range printing: the checks of a range, the boxes' own checks and keys,
// and the request the window sends to the viewer.
#include "voucher_fixture.h"

#include "lookup/request.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "reports/prints/voucherprints.h"
#include "vouchers/FrmTrAdj.h"
#include "vouchers/printrange.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class RangePrint : public Voucher_Fixture {
protected:
    // The prints are registered and the mode is set before any test loads its window, so Form_Load
    // already finds Report_Mode in place.
    void SetUp() override
    {
        Voucher_Fixture::SetUp();
        Register_Voucher_Prints();
        Report_Mode = "PrintVou";
    }
};

TEST_F(RangePrint, ChecksStopAtTheFirstFaultInTheirOrder)
{
    Add_Document("HB", "HDFC Bank", Add_Ledger("1001", "HDFC Bank", "B"));
    const db::Recordset documents = Year_Conn.execute("SELECT * FROM Documast");
    // The condition is never true, which gives a recordset with the same columns and no rows, as
    // in a year without documents.
    const db::Recordset none = Year_Conn.execute("SELECT * FROM Documast where 1=2");
    const struct {
        const char *type, *document, *first, *last;
        bool withDocuments;
        const char *message;
        // Index of the box to return to: 0 type, 1 document, 2 first number, 3 last number, and -1
        // when the range is accepted.
        int box;
    } cases[] = {
        {"", "", "1", "2", true, "Not Allowed Blank...Press <F10>", 0},
        {"XX", "", "1", "2", true, "Transaction Type Not Valid ...Press <F10>", 0},
        {"MJ", "", "1", "2", true, "Transaction Type Not Valid ...Press <F10>", 0},
        {"BR", "ZZ", "1", "2", true, "Document Type Not valid... Press <F10>", 1},
        {"BR", "hb", "", "2", true, "Must Enter Starting Range of Voucher", 2},
        {"BR", "", "1", "", true, "Must Enter Ending Range of Voucher", 3},
        {"BR", "HB", "10", "9", true, "Starting Voucher No < = Ending Voucher No", 2},
        {"BR", "HB", "10", "10", true, "", -1},
        {"DN", "ZZ", "1", "200", false, "", -1}, // with no documents any code passes
        {"SB", "", "9", "10", true, "", -1},
    };
    for (const auto &c : cases) {
        // Numbers are compared by value: 9 to 10 passes and 10 to 9 does not, the opposite of
        // comparing them as text. A range of one voucher is allowed. The document matches in
        // either case, since "hb" gets as far as the missing first number. Journals are refused
        // here although they are a valid voucher type.
        const Range_Refusal r = Check_Voucher_Range(c.type, c.document, c.first, c.last, c.withDocuments ? documents : none);
        EXPECT_EQ(r.message, c.message) << c.type << " " << c.document << " " << c.first << "-" << c.last;
        EXPECT_EQ(r.box, c.box) << c.type << " " << c.document << " " << c.first << "-" << c.last;
    }
}

TEST_F(RangePrint, WindowShowsTheBoxesAndChecksThemOnTheWayOut)
{
    FrmTrAdj w;
    w.show();
    // The checks run when a box loses focus, and Qt gives keyboard focus only within the active
    // window.
    QApplication::setActiveWindow(&w);
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), "Print Voucher ");
    EXPECT_EQ(w.Label1->text(), "Voucher Range");
    for (QCheckBox *box : w.Check1)
        EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(w.Transfer->isHidden());
    for (QLineEdit *box : w.Text1)
        EXPECT_FALSE(box->isHidden());

    // Small letters become capitals; the number boxes take digits only.
    w.Text1[0]->setFocus();
    QApplication::processEvents();
    for (const QString &key : {QString("b"), QString("r")}) {
        // The key code is 0 and only the text is filled in, so the boxes must judge the typed
        // character itself.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(w.Text1[0], &press);
    }
    EXPECT_EQ(w.Text1[0]->text(), "BR");
    w.Text1[2]->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    for (const QString &key : {QString("1"), QString("x"), QString("-"), QString("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(w.Text1[2], &press);
    }
    EXPECT_EQ(w.Text1[2]->text(), "12");

    // Leaving the type box empty, or with a journal, is refused.
    const struct { const char *text, *message; } leaving[] = {
        {"", "Blank Type Not allowed"}, {"MJ", "Transaction Type Not Valid ...Press <F10>"}};
    for (const auto &l : leaving) {
        boxes.clear();
        w.Text1[0]->setFocus();
        QApplication::processEvents();
        // The text is set while the box has the focus, so moving on to the next box is what runs
        // the check. The second round leaves "MJ" in the box, and the steps below rely on it.
        w.Text1[0]->setText(l.text);
        w.Text1[1]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(boxes.lastPrompt(), l.message);
        EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
    }
    // On the way to Close no check stops the user; View checks the range
    // itself, so the type is refused once.
    boxes.clear();
    w.CmdCancel->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty());
    w.Text1[0]->setFocus();
    QApplication::processEvents();
    w.CmdOk->setFocus();
    QApplication::processEvents();
    w.CmdOk->click();
    // One box in all: moving to View raised none, and the click raised one. Had leaving the type
    // box checked it too, the user would see the same refusal twice.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Transaction Type Not Valid ...Press <F10>");
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
    boxes.clear();

    // With no documents, F10 in the document box offers nothing.
    int opened = 0;
    Set_Lookup_Window_Opener([&] {
        ++opened;
        Help_Value1.clear(); // cancelled
    });
    w.Help_Proc(1);
    EXPECT_EQ(opened, 0);
    w.Help_Proc(0);
    // The opener captures the local counter by reference, so it has to be removed before the test
    // returns.
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.Text1[0]->text(), "MJ") << "a cancelled pick keeps the box";
}

TEST_F(RangePrint, ARangeOpensTheViewerWithTheVouchersItNames)
{
    const qint32 bank = Add_Ledger("1001", "HDFC Bank", "B");
    const qint32 party = Add_Ledger("2001", "Ramesh Traders", "R");
    Add_Document("HB", "HDFC Bank", bank);
    // Vouchers 9 and 13 lie just outside the range asked for. The two added after the loop share
    // number 11 but differ in document or in type, so they show that the print selects by all
    // three.
    for (int n = 9; n <= 13; ++n)
        Add_Voucher("BR", "HB", n, QDate(2019, 4, n), bank, n * 100, {{party, n * 100.0, "C", QString("R-%1").arg(n)}});
    Add_Voucher("BR", "", 11, QDate(2019, 4, 2), bank, 77, {{party, 77, "C", "LOOSE"}});
    Add_Voucher("BP", "HB", 11, QDate(2019, 4, 2), bank, 88, {{party, 88, "D", "CHQ"}});

    FrmTrAdj w;
    w.show();
    w.Form_Load();
    w.Text1[0]->setText("BR");
    w.Text1[1]->setText("HB");
    w.Text1[2]->setText("10");
    w.Text1[3]->setText("12");
    QStringList refs;
    QStringList fields;
    // CmdOk_Click does not return while the viewer is open, so the reading is queued beforehand
    // and runs in the viewer's own event loop.
    QTimer::singleShot(0, [&] {
        if (auto *viewer = QApplication::activeModalWidget()) {
            if (auto *form = qobject_cast<RepForm *>(viewer)) {
                for (const report::Page &p : form->viewer()->layout().pages)
                    refs << p.texts("RefNo");
                report::Report *rep = form->viewer()->reportSource();
                for (int n : {4, 5, 8, 9, 10, 11})
                    fields << rep->formulaText(n);
            }
            // Closing the viewer lets CmdOk_Click return. It is done for whatever modal window is
            // found, even one that is not a RepForm, or the test would hang.
            viewer->close();
        }
    });
    w.CmdOk_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Report_Key, "PrintVoue");
    // Text values reach the report in quotes and the voucher numbers without them. If the timer
    // had found no viewer the list would be empty and this would fail.
    EXPECT_EQ(fields, (QStringList{"'BR'", "'HB'", "10", "12", "'ADMIN '", "'(YEAR - 2019/20)'"}));
    // Each voucher gives a blank reference and then its party line's, in number order, and neither
    // LOOSE nor CHQ appears.
    EXPECT_EQ(refs, (QStringList{"", "R-10", "", "R-11", "", "R-12"})) << refs.join('|').toStdString();
    EXPECT_TRUE(w.isVisible()) << "the window stays for another range";
}

} // namespace
