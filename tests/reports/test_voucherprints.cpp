// The printed vouchers against a real server: the formula values the
// blocks send, the worked bank receipt printed as a voucher and as a bank
// receipt (PDF read back), the selection of one voucher among others, and
// texts with quotes. Built into the voucher tests: the real blocks would
// replace the stand-in blocks of the viewer's own tests.
#include "vouchers/voucher_fixture.h"

#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "reports/prints/voucherprints.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Inputs reach the printing code through globals such as Report_Key and Rep_AutoTrnNo and through
// open windows with named boxes, so a test sets these up first, then calls Preview and compares
// the texts of the layout by object name. The ledgers made in SetUp supply the account codes and
// names the expected lists repeat.
class VoucherPrints : public Voucher_Fixture {
protected:
    void SetUp() override
    {
        Voucher_Fixture::SetUp();
        Register_Voucher_Prints();
        // Report_Instance hands out a shared report by name that outlives the form which printed
        // it; the reset keeps formula texts and selections of an earlier test out of this one.
        Reset_Report_Instances();
        bank = Add_Ledger("1001", "HDFC Bank", "B", 5000);
        ramesh = Add_Ledger("2001", "Ramesh Traders", "R");
        suresh = Add_Ledger("2002", "Suresh Saw Mill", "R");
        Add_Document("HB", "HDFC Bank", bank);
    }

    // The worked bank receipt: 1000 into the bank from two parties.
    QString Worked_Receipt(int number = 15)
    {
        // The lines balance the header, 600 + 400 = 1000. The second party has a bank but no
        // place, so the "drawn on" text is tested with and without its second part. The returned
        // text is the voucher's autotrno, which tests use as its key.
        return Add_Voucher("BR", "HB", number, QDate(2019, 4, 5), bank, 1000,
                           {{ramesh, 600, "C", "R-101", "Against bill 45", "445566", "SBI", "Katni"},
                            {suresh, 400, "C", "R-102", "Advance", "778899", "PNB", ""}},
                           "Received from parties");
    }

    // The voucher window as the block reads it: its type, document and number boxes.
    struct Voucher_Window {
        // The window must be declared before the boxes: members are destroyed in reverse order, so
        // the boxes leave their parent before it goes. The other way round the window would delete
        // boxes that are not on the heap.
        QWidget window;
        QLineEdit type{&window}, document{&window}, number{&window};
        Voucher_Window(const QString &t, const QString &d, const QString &n)
        {
            // The object names are what identify the window and its boxes, as it is a plain
            // QWidget that is never shown. An instance has to be in scope while Preview runs.
            window.setObjectName("FrmTransnew");
            type.setObjectName("Text1_0");
            document.setObjectName("Text1_1");
            number.setObjectName("MyTrno");
            type.setText(t);
            document.setText(d);
            number.setText(n);
        }
    };

    static report::Layout Preview(const QString &key)
    {
        // Load takes no argument and finds the report to print through this global, so it is set
        // first. It keeps its value after the call.
        Report_Key = key;
        RepForm form;
        form.Load();
        // Returned by value, so the layout stays usable once the form is gone.
        return form.viewer()->layout();
    }

    static QStringList All(const report::Layout &l, const QString &object)
    {
        // Texts are joined in page order, so a print of several vouchers compares as one list
        // wherever the pages break.
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(object);
        return out;
    }

    // The text of a PDF as Ghostscript reads it back; empty without Ghostscript.
    static QString Pdf_Text(const report::Layout &l, const QString &name)
    {
        const QString path = QDir(test::Temp_Folder()).filePath(name);
        // Written before Ghostscript is looked for, so the PDF writer runs on machines without it
        // too.
        report::Write_Pdf(l, path);
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        // The text goes to standard output, and -q keeps Ghostscript's own messages out of it.
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        p.waitForFinished(60000);
        // Tabs become spaces so that expected phrases of several words can match.
        return QString::fromUtf8(p.readAllStandardOutput()).replace('\t', ' ');
    }

    qint32 bank = 0, ramesh = 0, suresh = 0;
};

TEST_F(VoucherPrints, FormulaValuesAreTheNumbersAndCaptionsTheBlocksSend)
{
    // The leading digits count and the rest is dropped: "12abc" gives 12 and "15.00" stops at the
    // point. Without leading digits the result is 0, so an empty box still yields a number;
    // leading blanks and zeros disappear.
    const struct { const char *text, *number; } numbers[] = {
        {"15", "15"}, {"", "0"}, {"12abc", "12"}, {"abc", "0"}, {" 7", "7"}, {"007", "7"}, {"15.00", "15"}};
    for (const auto &n : numbers)
        EXPECT_EQ(Voucher_Number_Formula(n.text), n.number) << n.text;
    // The caption is formula text: it carries its own enclosing quotes, and the trailing blank
    // belongs to the value.
    EXPECT_EQ(Voucher_User_Caption(), "'ADMIN '");
    // A quote inside the name is doubled, otherwise it would end the formula text after the D.
    User_Name = "D'Souza";
    EXPECT_EQ(Voucher_User_Caption(), "'D''Souza '");
    EXPECT_EQ(Voucher_Year_Caption(), "'(YEAR - 2019/20)'");
    // The closing year is cut to two digits and keeps its zero: 2008 gives 2008/09, not 2008/9.
    Year_Start_Date = "01/04/2008";
    Year_Code = "08";
    EXPECT_EQ(Voucher_Year_Caption(), "'(YEAR - 2008/09)'");
}

TEST_F(VoucherPrints, TheWorkedReceiptPrintsAsABalancedVoucher)
{
    Worked_Receipt();
    Worked_Receipt(16); // another voucher of the same type and document
    // Type and document fit both vouchers, so the number alone separates them. Were it ignored,
    // voucher 16 would add three more account lines to the lists below.
    Voucher_Window screen("BR", "HB", "15");
    const report::Layout l = Preview("Voucher");
    ASSERT_EQ(l.pages.size(), 1);
    const report::Page &p = l.pages[0];
    EXPECT_EQ(p.texts("CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(p.texts("VoucherTitle"), QStringList{"BANK RECEIPT VOUCHER"});
    EXPECT_EQ(p.texts("VoucherNo"), QStringList{"15"});
    EXPECT_EQ(p.texts("VoucherDate"), QStringList{"05/04/2019"});
    EXPECT_EQ(p.texts("DocText"), QStringList{"Document : HB - HDFC Bank"});
    EXPECT_EQ(p.texts("YearCaption"), QStringList{"(YEAR - 2019/20)"});
    // The bank is debited with the whole, the parties credited line by line.
    EXPECT_EQ(p.texts("AcName"), (QStringList{"HDFC Bank", "Ramesh Traders", "Suresh Saw Mill"}));
    EXPECT_EQ(p.texts("AcCode"), (QStringList{"1001", "2001", "2002"}));
    // A line prints an empty text in the column it does not use, so the lists keep one entry per
    // line and the same index means the same account throughout.
    EXPECT_EQ(p.texts("Debit"), (QStringList{"1000.00", "", ""}));
    EXPECT_EQ(p.texts("Credit"), (QStringList{"", "600.00", "400.00"}));
    EXPECT_EQ(p.texts("RefNo"), (QStringList{"", "R-101", "R-102"}));
    EXPECT_EQ(p.texts("TotalDebit"), QStringList{"1000.00"});
    EXPECT_EQ(p.texts("TotalCredit"), QStringList{"1000.00"});
    EXPECT_EQ(p.texts("AmountWords"), QStringList{"RUPEES ONE THOUSAND ONLY"});
    EXPECT_EQ(p.texts("Narration"), QStringList{"Received from parties"});
    // The blank at the end comes from the caption formula; only the enclosing quotes are gone.
    EXPECT_EQ(p.texts("UserCaption"), QStringList{"ADMIN "});

    // The PDF is read last because GTEST_SKIP leaves the test at once; the checks on the layout
    // have run by then.
    const QString text = Pdf_Text(l, "voucher.pdf");
    if (text.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    for (const char *expected : {"BANK RECEIPT VOUCHER", "Ramesh Traders", "Suresh Saw Mill", "HDFC Bank", "600.00",
                                 "400.00", "1000.00", "RUPEES ONE THOUSAND ONLY", "Authorised Signatory"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(VoucherPrints, EveryTypePrintsUnderItsTitleAndAJournalWithoutAHeaderLine)
{
    // The header amount is positive here, yet the bank prints as a credit: its side follows from
    // the lines, whose 250 debit it has to balance.
    Add_Voucher("BP", "HB", 3, QDate(2019, 6, 1), bank, 250, {{ramesh, 250, "D", "CHQ 881"}});
    // Ledger 0 and an empty document mean there is no header account, so the two lines must
    // balance each other at 90.
    Add_Voucher("MJ", "", 3, QDate(2019, 6, 1), 0, 90, {{ramesh, 90, "D"}, {suresh, 90, "C"}});
    {
        // The block closes this window before the next one opens, so two windows with the same
        // object name never exist together.
        Voucher_Window screen("BP", "HB", "3");
        const report::Layout l = Preview("Voucher");
        ASSERT_EQ(l.pages.size(), 1);
        EXPECT_EQ(l.pages[0].texts("VoucherTitle"), QStringList{"BANK PAYMENT VOUCHER"});
        EXPECT_EQ(l.pages[0].texts("Debit"), (QStringList{"", "250.00"}));
        EXPECT_EQ(l.pages[0].texts("Credit"), (QStringList{"250.00", ""}));
    }
    Voucher_Window screen("MJ", "", "3");
    const report::Layout l = Preview("Voucher");
    ASSERT_EQ(l.pages.size(), 1);
    EXPECT_EQ(l.pages[0].texts("VoucherTitle"), QStringList{"JOURNAL VOUCHER"});
    EXPECT_EQ(l.pages[0].texts("AcName"), (QStringList{"Ramesh Traders", "Suresh Saw Mill"}));
    EXPECT_EQ(l.pages[0].texts("TotalDebit"), QStringList{"90.00"});
    // Without a document the text is empty as a whole; the "Document : " prefix is left out as
    // well.
    EXPECT_EQ(l.pages[0].texts("DocText"), QStringList{""});
}

// The window keeps a payment's amount as credits less debits, a negative
// figure: the cash account still prints as a plain credit beside the debited
// lines, one voucher or a range alike.
TEST_F(VoucherPrints, APaymentPrintsEachSidesAmountInItsOwnColumnWithoutASign)
{
    const qint32 cash = Add_Ledger("1002", "Cash In Hand", "C", 9000);
    // Credits less debits is 0 - (2000 + 350.75) = -2350.75, the figure stored for the header.
    Add_Voucher("CP", "", 4, QDate(2019, 7, 2), cash, -2350.75,
                {{ramesh, 2000, "D", "", "Rent"}, {suresh, 350.75, "D", "", "Cartage"}}, "Paid out");
    Add_Voucher("CP", "", 5, QDate(2019, 7, 3), cash, -100, {{ramesh, 100, "D"}});
    // A receipt whose lines hold a debit as well: the header takes the side of the balance.
    Add_Voucher("CR", "", 6, QDate(2019, 7, 3), cash, 300, {{ramesh, 500, "C"}, {suresh, 200, "D"}});
    // The range print reads a window of its own, with four numbered boxes in place of a number
    // box. The document stays blank, as these cash vouchers have none.
    struct Range_Window {
        QWidget window;
        QLineEdit type{&window}, document{&window}, first{&window}, last{&window};
        Range_Window(const QString &t, const QString &from, const QString &to)
        {
            window.setObjectName("FrmTrAdj");
            QLineEdit *boxes[4] = {&type, &document, &first, &last};
            const QString texts[4] = {t, "", from, to};
            // The index makes the object name, so both arrays must keep the order type, document,
            // first number, last number.
            for (int i = 0; i < 4; ++i) {
                boxes[i]->setObjectName(QString("Text1_%1").arg(i));
                boxes[i]->setText(texts[i]);
            }
        }
    };
    // Declared outside the blocks because the layouts are compared after their windows have
    // closed.
    report::Layout one, range;
    {
        Voucher_Window screen("CP", "", "4");
        one = Preview("Voucher");
    }
    {
        // Both ends of the range belong to it: 4 and 5 print.
        Range_Window screen("CP", "4", "5");
        range = Preview("PrintVoue");
    }
    ASSERT_FALSE(one.pages.isEmpty());
    const report::Page &p = one.pages[0];
    EXPECT_EQ(p.texts("VoucherTitle"), QStringList{"CASH PAYMENT VOUCHER"});
    EXPECT_EQ(p.texts("AcName"), (QStringList{"Cash In Hand", "Ramesh Traders", "Suresh Saw Mill"}));
    EXPECT_EQ(p.texts("Debit"), (QStringList{"", "2000.00", "350.75"}));
    EXPECT_EQ(p.texts("Credit"), (QStringList{"2350.75", "", ""}));
    EXPECT_EQ(p.texts("TotalDebit"), QStringList{"2350.75"});
    EXPECT_EQ(p.texts("TotalCredit"), QStringList{"2350.75"});
    EXPECT_EQ(p.texts("AmountWords"), QStringList{"RUPEES TWO THOUSAND THREE HUNDRED FIFTY AND PAISA SEVENTY FIVE ONLY"});
    // Three entries come from voucher 4 and two from voucher 5, the cash account leading in both.
    EXPECT_EQ(All(range, "Credit"), (QStringList{"2350.75", "", "", "100.00", ""}));
    EXPECT_EQ(All(range, "TotalDebit"), (QStringList{"2350.75", "100.00"}));
    EXPECT_EQ(All(range, "TotalCredit"), (QStringList{"2350.75", "100.00"}));
    {
        Voucher_Window screen("CR", "", "6");
        const report::Layout l = Preview("Voucher");
        ASSERT_FALSE(l.pages.isEmpty());
        // The lines leave 500 - 200 = 300 on the credit side, so cash is debited with 300. Both
        // totals then reach 500: 300 + 200 against 500.
        EXPECT_EQ(l.pages[0].texts("Debit"), (QStringList{"300.00", "", "200.00"}));
        EXPECT_EQ(l.pages[0].texts("Credit"), (QStringList{"", "500.00", ""}));
        EXPECT_EQ(l.pages[0].texts("TotalCredit"), QStringList{"500.00"});
        EXPECT_EQ(l.pages[0].texts("TotalDebit"), QStringList{"500.00"});
    }

    const QString text = Pdf_Text(one, "payment.pdf");
    if (text.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    EXPECT_TRUE(text.contains("2350.75")) << text.toStdString();
    // The check above would also match a figure with a minus sign, so the sign needs its own
    // check.
    EXPECT_FALSE(text.contains("-2350.75")) << text.toStdString();
}

TEST_F(VoucherPrints, ABankReceiptPrintsThroughBankByItsKeyAlone)
{
    Worked_Receipt(15);
    const QString other = Worked_Receipt(15); // the same number again: only the key tells them apart
    // The second receipt has the same number and lines, so its header amount is changed: a total
    // taken from it could not read 1000.00.
    Year_Conn.exec("update mast_trm set amount = 999 where autotrno = '" + other + "'");
    // The lowest key is the first receipt's, which relies on keys rising as vouchers are added.
    const QString key = Year_Conn.scalar("select min(autotrno) from mast_tra").toString();
    // This only prepares the print: it sets the report key, the voucher key and the selection.
    // Preview does the printing. No voucher window is open, so the key has to be enough.
    Prepare_Voucher_Print("BR", key);
    EXPECT_EQ(Report_Key, "Bank");
    EXPECT_EQ(Rep_AutoTrnNo, key);
    // The selection names a formula instead of holding the key, so its text is the same for any
    // receipt; the key travels separately as a quoted formula text, checked after the print.
    EXPECT_EQ(Report_Instance("BankTran").recordSelectionFormula(),
              "{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}");
    const report::Layout l = Preview("Bank");
    report::Report &rep = Report_Instance("BankTran");
    EXPECT_EQ(rep.formulaText(4), "'" + key + "'");
    EXPECT_EQ(rep.formulaText(6), "'#1'");
    ASSERT_EQ(l.pages.size(), 1);
    const report::Page &p = l.pages[0];
    EXPECT_EQ(p.texts("ReceiptTitle"), QStringList{"BANK RECEIPT"});
    EXPECT_EQ(p.texts("BankText"), QStringList{"1001 - HDFC Bank"});
    // The bank stands in BankText and gets no line of its own, unlike on the voucher layout. A
    // selection that took in both receipts would give four names here.
    EXPECT_EQ(p.texts("AcName"), (QStringList{"Ramesh Traders", "Suresh Saw Mill"}));
    EXPECT_EQ(p.texts("Cheque"), (QStringList{"445566", "778899"}));
    // Bank and place are joined with a comma; with no place the comma goes too.
    EXPECT_EQ(p.texts("DrawnOn"), (QStringList{"SBI, Katni", "PNB"}));
    EXPECT_EQ(p.texts("LineAmount"), (QStringList{"600.00", "400.00"}));
    EXPECT_EQ(p.texts("LineNarration"), (QStringList{"Against bill 45", "Advance"}));
    EXPECT_EQ(p.texts("Total"), QStringList{"1000.00"});
    EXPECT_EQ(p.texts("AmountWords"), QStringList{"RUPEES ONE THOUSAND ONLY"});

    // Any other type prints on the voucher layout.
    Prepare_Voucher_Print("CP", "19D0000001");
    EXPECT_EQ(Report_Key, "Voucher");
    // For this type the key passed in is not stored: the global still holds the receipt's.
    EXPECT_EQ(Rep_AutoTrnNo, key);

    const QString text = Pdf_Text(l, "receipt.pdf");
    if (text.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    for (const char *expected : {"BANK RECEIPT", "Ramesh Traders", "Suresh Saw Mill", "Against bill 45", "Advance", "1000.00",
                                 "RUPEES ONE THOUSAND ONLY"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(VoucherPrints, QuotesInBoxesAndKeysStayInsideTheirFormulaTexts)
{
    Worked_Receipt();
    Company_Name = "O'Brien \\ Sons";
    {
        Voucher_Window screen("BR", "H'", "15");
        const report::Layout l = Preview("Voucher");
        // The quote typed in the box is doubled and the whole enclosed: H' becomes H'' and then
        // 'H'''.
        EXPECT_EQ(Report_Instance("Voucher").formulaText(5), "'H'''");
        EXPECT_TRUE(l.pages.isEmpty() || All(l, "AcName").isEmpty()) << "no voucher has that document";
    }
    // Put between quotes unchanged, this text would close the comparison early and add a condition
    // that is true for any row, so receipts would print. With its quotes doubled it is one odd key
    // that matches nothing.
    Rep_AutoTrnNo = "x' or 'a'='a";
    // The global is set directly here instead of through Prepare_Voucher_Print, so the selection
    // has to be set by hand too.
    Report_Instance("BankTran").setRecordSelectionFormula(Bank_Receipt_Selection);
    const report::Layout l = Preview("Bank");
    EXPECT_TRUE(All(l, "AcName").isEmpty()) << "a key with quotes selects nothing";
    // Rep_AutoTrnNo still holds the text with quotes at this point; the voucher is found by the
    // window's boxes and prints all the same.
    Voucher_Window screen("BR", "HB", "15");
    const report::Layout v = Preview("Voucher");
    ASSERT_FALSE(v.pages.isEmpty());
    EXPECT_EQ(v.pages[0].texts("CompanyName"), QStringList{"O'Brien \\ Sons"});
}

TEST_F(VoucherPrints, PagesRenderToImagesWithTheVoucherInTheTopHalf)
{
    const QString key = Worked_Receipt();
    // The image size and the drawing use the same scale, so the image covers exactly the page. The
    // fill is needed because a new QImage has undefined pixels. The layout must have a page, which
    // the assertions before the loop ensure.
    auto render = [](const report::Layout &l) {
        const double scale = 1.5;
        QImage image((l.pageSize * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report::Draw_Page(painter, l.pages[0], scale);
        return image;
    };
    Voucher_Window screen("BR", "HB", "15");
    const report::Layout voucher = Preview("Voucher");
    Prepare_Voucher_Print("BR", key);
    const report::Layout receipt = Preview("Bank");
    ASSERT_EQ(voucher.pages.size(), 1);
    ASSERT_EQ(receipt.pages.size(), 1);
    // When this variable names a folder, the images are also kept there to look at; otherwise they
    // are only measured.
    const QString out = qEnvironmentVariable("VELMORA_PNG_DIR");
    for (const auto &[name, layout] : {std::pair{"voucher.png", &voucher}, std::pair{"receipt.png", &receipt}}) {
        const QImage image = render(*layout);
        // Ink on the page, nearly all of it in the top half: a voucher is
        // short, and the rest of the sheet is left for the next.
        int inked = 0, low = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    ++inked;
                    if (y > image.height() / 2)
                        ++low;
                }
        EXPECT_GT(inked, 2000) << name;
        // With 2000 dark pixels, for instance, fewer than 200 may lie below the middle.
        EXPECT_LT(low, inked / 10) << name;
        // The dashed line the slip is cut out along runs across the page
        // between its margins at its own size, and no further.
        const double margin = 28, right = layout->pageSize.width() - margin;
        int cuts = 0;
        for (const report::PageItem &it : layout->pages[0].items)
            if (it.object == "RuleEnd") {
                ++cuts;
                EXPECT_EQ(it.fontSize, 7) << name;
                // The width is measured from the text itself, as the item's rectangle alone would
                // not show a line that is too short or runs over. On a page 595 units wide there
                // are 595 - 56 = 539 between the margins, so the dashes must cover more than
                // 512.05. The 0.01 allows for rounding.
                const double drawn = report::Text_Width(it.text, it.fontSize, it.bold);
                EXPECT_LE(drawn, it.rect.width() + 0.01) << name;
                EXPECT_GE(it.rect.left(), margin - 0.01) << name;
                EXPECT_LE(it.rect.right(), right + 0.01) << name;
                EXPECT_GT(drawn, 0.95 * (right - margin)) << name;
            }
        EXPECT_EQ(cuts, 1) << name;
        if (!out.isEmpty())
            image.save(QDir(out).filePath(name));
    }
}

} // namespace

// A voucher of a range that runs over a page names itself again at the top
// of the next: its title, number, "(continued)" and the column captions;
// the first page does not.
TEST(VoucherRange, AVoucherRunningOverAPageRepeatsItsNumberAndHeading)
{
    // This test stands outside the fixture: the rows are built by hand, so neither ledgers nor
    // windows are needed.
    Register_Voucher_Prints(); // the formulas' amount in words
    report::Report rep(Voucher_Document());
    // The values are formula texts: codes carry quotes inside the string, numbers do not, and ''
    // is an empty document.
    rep.setFormulaText(QStringLiteral("TypeCode"), QStringLiteral("'CP'"));
    rep.setFormulaText(QStringLiteral("DocCode"), QStringLiteral("''"));
    rep.setFormulaText(QStringLiteral("FromNo"), QStringLiteral("1"));
    rep.setFormulaText(QStringLiteral("ToNo"), QStringLiteral("9"));
    report::Rows rows;
    // Values are matched to fields by position, so these 17 names and the 17 values of a row must
    // stay in the same order.
    rows.fields = QStringList{"id", "autotrno", "typetra", "fd_type", "tr_no", "tr_date", "tr_des", "amount", "doc_name",
                              "line_order", "mauto", "ac_code", "ac_name", "crdb", "line_amount", "ref_no", "line_des"};
    // One credit of 69 is followed by 69 debits of 1, a balanced voucher with more lines than a
    // page holds.
    for (int line = 0; line < 70; ++line)
        rows.rows << QVector<QVariant>{7, "17CP000007", "CP", "", 7, QDate(2018, 3, 1), "Wages", 70.0, "", line == 0 ? 0 : 1,
                                       QStringLiteral("%1").arg(line, 3, 10, QLatin1Char('0')), "W1", "Wages Account",
                                       line == 0 ? "C" : "D", line == 0 ? 69.0 : 1.0, "", "week"};
    rep.SetDataSource(1, rows);
    const report::Layout l = rep.run();
    // Asserted, since with a single page the loop below would check nothing and the test would
    // pass.
    ASSERT_GE(l.pages.size(), 2);
    EXPECT_TRUE(l.pages[0].texts("ContinuedMark").isEmpty());
    for (int p = 1; p < l.pages.size(); ++p) {
        const report::Page &page = l.pages[p];
        EXPECT_EQ(page.texts("ContinuedMark"), QStringList{"(continued)"}) << p + 1;
        EXPECT_EQ(page.texts("VoucherNo"), QStringList{"7"}) << p + 1;
        EXPECT_EQ(page.texts("VoucherTitle"), QStringList{"CASH PAYMENT VOUCHER"}) << p + 1;
        EXPECT_EQ(page.texts("ColDebit"), QStringList{"Debit"}) << p + 1;
    }
}
