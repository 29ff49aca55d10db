/*
 * Prints vouchers and bank receipts: two layouts over their queries, the blocks that bind them in
 * the viewer, and the helpers that read what to print from the open windows. Prepare_Voucher_Print
 * picks the report by voucher type and sets Report_Key; the block registered under that key then
 * sends the formula fields. The fields are sent by number, so the order of each document's
 * formulas is part of the contract with its binding. The selection formula compares the rows with
 * those fields, which is how one voucher, a range or one receipt is cut out of a query over many.
 */
#include "reports/prints/voucherprints.h"

#include "core/session.h"
#include "core/settings.h"
#include "records/words.h"
#include "reports/parts/documentparts.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

using namespace report;
using namespace parts;

// The key of the bank receipt to print. Prepare_Voucher_Print sets it and Bind_Bank_Receipt reads
// it later, so it has to keep its value between the two.
QString Rep_AutoTrnNo;

// Names the table MAST_TRA and the formula f3AUTONO of Bank_Receipt_Document; renaming either
// there breaks the selection.
const char *const Bank_Receipt_Selection = "{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}";

namespace {

// A rule as the vouchers draw it.
const QString Voucher_Rule = Rule(200);

// The amount columns: 999,999,999.99 at nine points, a voucher's total of a
// few crore in bold.
constexpr double Figure_Width = 74;
// Debit ends at 387 + 74 = 461, four short of Credit, and Credit ends at 465 + 74 = 539, exactly
// Page_Width. A wider figure column needs the columns to its left moved too.
constexpr double Debit_X = 387, Credit_X = 465;

// The company's name, address and phone at the head of every voucher, so
// that each voucher of a range stands on its own when it is signed.
QVector<ObjectDef> Company_Block()
{
    // Takes no width and so is a different function from parts::Company_Block(double), which is
    // also visible here. This one shows PhoneLine instead of CompanyPhone, so a company without a
    // phone gets no "Phone : " caption.
    return {Formula(QStringLiteral("CompanyName"), 0, 0, Page_Width, 14, Qt::AlignHCenter, true),
            Formula(QStringLiteral("CompanyAddress"), 0, 19, Page_Width, 9, Qt::AlignHCenter),
            Formula(QStringLiteral("PhoneLine"), 0, 31, Page_Width, 9, Qt::AlignHCenter)};
}

QVector<ObjectDef> Signatures(double y, const QStringList &captions)
{
    QVector<ObjectDef> out;
    // Shares the page width equally. Four captions give a step of 134.75: the second caption
    // starts at 134.75 and is 128.75 wide, and its line starts at 148.75 and is 100.75 wide, both
    // centred on the same point. The line is drawn 12 above the caption, so y must leave that
    // room.
    const double step = Page_Width / captions.size();
    for (int i = 0; i < captions.size(); ++i) {
        out << Text(QStringLiteral("SignLine%1").arg(i + 1), Voucher_Rule, i * step + 14, y - 12, step - 34);
        out << Text(QStringLiteral("Sign%1").arg(i + 1), captions.at(i), i * step, y, step - 6, 9, Qt::AlignHCenter);
    }
    return out;
}

// The header's account with the side its balance moves, and every line: the
// voucher reads as a balanced entry, debits beside credits. The window keeps
// a cash or bank voucher's amount as credits less debits, so a payment's is
// negative: the header takes the side opposite its lines' balance and prints
// the amount as it is, without a sign (its type decides only when the lines
// balance to nothing).
const char *const Voucher_Query =
    "select t.id, t.autotrno, t.typetra, trim(ifnull(t.fd_type,'')) as fd_type, t.tr_no, t.tr_date, t.tr_des, "
    "t.amount, ifnull((select d.Name from documast as d where d.CODE = t.fd_type limit 1),'') as doc_name, "
    "0 as line_order, '' as mauto, h.AC_CODE as ac_code, h.AC_NAME as ac_name, "
    "case sign(ifnull((select sum(case when upper(m.crdb) = 'D' then -m.amount else m.amount end) "
    "from mast_trm as m where m.autotrno = t.autotrno), 0)) when 1 then 'D' when -1 then 'C' "
    "else case when t.typetra in ('BR','CR','SB','DN') then 'D' else 'C' end end as crdb, "
    "abs(t.amount) as line_amount, "
    "'' as ref_no, '' as line_des "
    "from mast_tra as t left join master as h on h.AUTOTRNO = ifnull(t.db_acc, t.cr_acc) "
    "where t.typetra <> 'MJ' and ifnull(t.autotrno,'') <> '' "
    "union all "
    "select t.id, t.autotrno, t.typetra, trim(ifnull(t.fd_type,'')), t.tr_no, t.tr_date, t.tr_des, t.amount, "
    "ifnull((select d.Name from documast as d where d.CODE = t.fd_type limit 1),''), "
    "1, l.mauto, a.AC_CODE, a.AC_NAME, l.crdb, l.amount, l.tr_no, l.tr_des "
    "from mast_tra as t join mast_trm as l on l.autotrno = t.autotrno "
    "left join master as a on a.AUTOTRNO = l.code "
    "order by typetra, fd_type, tr_no, id, line_order, mauto";

// One row for each line of a receipt, with the receipt's own columns repeated on it, so the
// heading and the total can be read from any row of the group. The inner join means a receipt
// without lines gives no row and prints nothing; the left joins keep a line whose bank or party
// account is not found. Ordering by id keeps a receipt's rows together for the grouping.
const char *const Bank_Receipt_Query =
    "select t.id, t.AutoTrno, t.TypeTra, t.tr_no, t.tr_date, t.tr_des, t.amount, "
    "trim(ifnull(t.fd_type,'')) as fd_type, b.AC_CODE as bank_code, b.AC_NAME as bank_name, "
    "l.mauto, l.amount as line_amount, l.crdb, l.tr_no as ref_no, l.tr_des as line_des, l.cheque, "
    "l.bankname, l.branch, a.AC_CODE as ac_code, a.AC_NAME as ac_name "
    "from mast_tra as t join mast_trm as l on l.autotrno = t.autotrno "
    "left join master as b on b.AUTOTRNO = t.db_acc "
    "left join master as a on a.AUTOTRNO = l.code "
    "where t.typetra = 'BR' order by t.id, l.mauto";

// Finds a top-level window by its object name, or answers null. A visible window replaces a hidden
// one found earlier, but a hidden one does not replace a visible one; between two equally visible
// the first found stays.
QWidget *Open_Window(const char *name)
{
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        if (!w->isWindow() || w->objectName() != QLatin1String(name))
            continue;
        if (!found || (w->isVisible() && !found->isVisible()))
            found = w;
    }
    return found;
}

QString Box_Text(QWidget *window, const char *box)
{
    // A window that is not open or a box that is not in it reads as empty text, which the callers
    // pass on like an empty box. Reading the "text" property works for any widget that has one,
    // without knowing its class.
    if (!window)
        return QString();
    QWidget *w = window->findChild<QWidget *>(QLatin1String(box));
    return w ? w->property("text").toString() : QString();
}

// Fields 4, 5, 8 to 11 of "Voucher", the same for one voucher and a range.
void Voucher_Fields(Report &rep, const Voucher_Print_Boxes &boxes)
{
    // The numbers count the entries of Voucher_Document's formulas from 1: 4 is TypeCode, 5
    // DocCode, 8 FromNo, 9 ToNo, 10 UserCaption and 11 YearCaption. Numbers 6 and 7, VoucherTitle
    // and DocText, are worked out by the document and must not be overwritten. An entry inserted
    // among the first eleven shifts the later ones.
    Company_Heading(rep);
    rep.setFormulaText(4, Formula_Text(boxes.type));
    rep.setFormulaText(5, Formula_Text(boxes.document));
    // The two numbers go in without Formula_Text because the selection compares them with tr_no as
    // numbers; the two captions below already come through Formula_Text.
    rep.setFormulaText(8, Voucher_Number_Formula(boxes.first));
    rep.setFormulaText(9, Voucher_Number_Formula(boxes.last));
    rep.setFormulaText(10, Voucher_User_Caption());
    rep.setFormulaText(11, Voucher_Year_Caption());
}

// Prints the voucher shown in the entry window. Its boxes give the same number for both ends, so
// the selection's range narrows to that number within its type and document.
Report *Bind_Voucher()
{
    Report &rep = Report_Instance(QStringLiteral("Voucher"));
    Table_Logon(rep);
    Voucher_Fields(rep, Voucher_Window_Boxes());
    rep.DiscardSavedData();
    return &rep;
}

// Uses the same "Voucher" report as Bind_Voucher, with the ends taken from the range window. Since
// the two share a report, each sends the type, the document and both numbers, so that no limit
// from the other's print is left in force.
Report *Bind_Voucher_Range()
{
    Report &rep = Report_Instance(QStringLiteral("Voucher"));
    rep.DiscardSavedData();
    Voucher_Fields(rep, Voucher_Range_Boxes());
    Table_Logon(rep);
    return &rep;
}

Report *Bind_Bank_Receipt()
{
    Report &rep = Report_Instance(QStringLiteral("BankTran"));
    Table_Logon(rep);
    Company_Heading(rep);
    // Field 4 is f3AUTONO, the value the selection compares with AutoTrno. Left at its default of
    // empty text, it would match no receipt that has a key.
    rep.setFormulaText(4, Formula_Text(Rep_AutoTrnNo));
    rep.setFormulaText(6, Formula_Text(Branch_Str));
    rep.DiscardSavedData();
    return &rep;
}

} // namespace

// Lays out the general voucher, used for one voucher and for a range alike. Rows are filtered by
// the selection, grouped by number and then by id, and each id prints as a slip with its own
// heading, lines, totals and signatures.
ReportDef Voucher_Document()
{
    ReportDef d;
    d.name = QStringLiteral("Voucher");
    // The query sends a header row and then the lines, except for type MJ, which has lines only.
    // For a payment with a single debit line of 500 the subquery sums to -500, so the header row
    // becomes 'C' with an amount of 500. The slip then shows 500 in Credit from the header and 500
    // in Debit from the line, and both totals come to 500.
    d.tables = {{QStringLiteral("Voucher"), QString::fromLatin1(Voucher_Query), QStringLiteral("MainConn"), QString(), QString()}};
    // Fields 1 to 11 are what the requesters send; the rest are the document's own.
    d.formulas = {
        {QStringLiteral("CompanyName"), QStringLiteral("''")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("''")},
        {QStringLiteral("CompanyPhone"), QStringLiteral("''")},
        {QStringLiteral("TypeCode"), QStringLiteral("''")},
        {QStringLiteral("DocCode"), QStringLiteral("''")},
        {QStringLiteral("VoucherTitle"),
         QStringLiteral("if {Voucher.typetra} = 'BR' then 'BANK RECEIPT VOUCHER' "
                        "else if {Voucher.typetra} = 'BP' then 'BANK PAYMENT VOUCHER' "
                        "else if {Voucher.typetra} = 'CR' then 'CASH RECEIPT VOUCHER' "
                        "else if {Voucher.typetra} = 'CP' then 'CASH PAYMENT VOUCHER' "
                        "else if {Voucher.typetra} = 'PB' then 'PURCHASE BILL VOUCHER' "
                        "else if {Voucher.typetra} = 'SB' then 'SALES BILL VOUCHER' "
                        "else if {Voucher.typetra} = 'CN' then 'CREDIT NOTE' "
                        "else if {Voucher.typetra} = 'DN' then 'DEBIT NOTE' "
                        "else 'JOURNAL VOUCHER'")},
        {QStringLiteral("DocText"),
         QStringLiteral("if {Voucher.fd_type} = '' then '' else 'Document : ' & {Voucher.fd_type} & "
                        "(if {Voucher.doc_name} = '' then '' else ' - ' & {Voucher.doc_name})")},
        {QStringLiteral("FromNo"), QStringLiteral("0")},
        {QStringLiteral("ToNo"), QStringLiteral("0")},
        {QStringLiteral("UserCaption"), QStringLiteral("''")},
        {QStringLiteral("YearCaption"), QStringLiteral("''")},
        {QStringLiteral("Debit"), QStringLiteral("if UpperCase({Voucher.crdb}) = 'D' then {Voucher.line_amount} else 0")},
        {QStringLiteral("Credit"), QStringLiteral("if UpperCase({Voucher.crdb}) = 'D' then 0 else {Voucher.line_amount}")},
        {QStringLiteral("TotalDebit"), QStringLiteral("Sum({@Debit}, {Voucher.id})")},
        {QStringLiteral("TotalCredit"), QStringLiteral("Sum({@Credit}, {Voucher.id})")},
        {QStringLiteral("AmountWords"), QStringLiteral("AmountInWords({@TotalDebit})")},
        {QStringLiteral("PhoneLine"), QStringLiteral("if Trim({@CompanyPhone}) = '' then '' else 'Phone : ' & {@CompanyPhone}")},
        {QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
        {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")},
    };
    // Numbers run per type and document, so the range is one type and one
    // document (empty: the vouchers keyed without one).
    d.selection = QStringLiteral(
        "UpperCase({Voucher.typetra}) = UpperCase(Trim({@TypeCode})) and "
        "UpperCase({Voucher.fd_type}) = UpperCase(Trim({@DocCode})) and "
        "{Voucher.tr_no} >= {@FromNo} and {Voucher.tr_no} <= {@ToNo}");
    // By number first, so a range prints in its order; by id within, so two
    // vouchers that share a number still print apart.
    d.groups = {{QStringLiteral("GroupNumber"), QStringLiteral("{Voucher.tr_no}")},
                {QStringLiteral("GroupVoucher"), QStringLiteral("{Voucher.id}")}};
    // Each slip is cut out along its dashes: it starts a new page where the
    // rest of the page cannot hold it whole.
    d.groups.last().keepTogether = true;

    // The heading's positions matter beyond this section: whatever stands at y 100 or lower is
    // also copied into the continued heading below.
    QVector<ObjectDef> head = Company_Block();
    head << Formula(QStringLiteral("VoucherTitle"), 0, 48, Page_Width, 12, Qt::AlignHCenter, true)
         << Formula(QStringLiteral("YearCaption"), Page_Width - 140, 49, 140, 8, Qt::AlignRight)
         << Text(QStringLiteral("NoCaption"), QStringLiteral("Voucher No :"), 0, 70, 72, 9, Qt::AlignLeft, true)
         << Field(QStringLiteral("VoucherNo"), QStringLiteral("Voucher.tr_no"), 74, 70, 90)
         << Text(QStringLiteral("DateCaption"), QStringLiteral("Date :"), Page_Width - 110, 70, 34, 9, Qt::AlignLeft, true)
         << Field(QStringLiteral("VoucherDate"), QStringLiteral("Voucher.tr_date"), Page_Width - 74, 70, 74, Qt::AlignRight)
         << Formula(QStringLiteral("DocText"), 0, 84, 380) << Text(QStringLiteral("RuleTop"), Voucher_Rule, 0, 100, Page_Width)
         << Text(QStringLiteral("ColCode"), QStringLiteral("A/c Code"), 0, 110, 68, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColName"), QStringLiteral("Particulars"), 70, 110, 124, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColNarration"), QStringLiteral("Narration"), 196, 110, 123, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColRef"), QStringLiteral("Ref./Chq. No"), 321, 110, 64, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColDebit"), QStringLiteral("Debit"), Debit_X, 110, Figure_Width, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("ColCredit"), QStringLiteral("Credit"), Credit_X, 110, Figure_Width, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("RuleHead"), Voucher_Rule, 0, 122, Page_Width);

    // A voucher that runs over a page names itself again at the top of the next.
    QVector<ObjectDef> continued = {
        Formula(QStringLiteral("VoucherTitle"), 0, 0, 240, 10, Qt::AlignLeft, true),
        Text(QStringLiteral("NoCaption"), QStringLiteral("Voucher No :"), 250, 0, 72, 9, Qt::AlignLeft, true),
        Field(QStringLiteral("VoucherNo"), QStringLiteral("Voucher.tr_no"), 324, 0, 90),
        Text(QStringLiteral("ContinuedMark"), QStringLiteral("(continued)"), Page_Width - 110, 0, 110, 9, Qt::AlignRight)};
    // Repeats the column captions and their two rules. Moving them up by 84 puts the upper rule at
    // 16, the captions at 26 and the lower rule at 38, inside the section's height of 50 and clear
    // of the title line at 0. The loop works on copies, so the first heading keeps its places. An
    // object added to the heading at y 100 or more would turn up here too.
    for (ObjectDef o : head)
        if (o.y >= 100) {
            o.y -= 84;
            continued << o;
        }
    // Belongs to group 2, like the full heading, so that it stands in for that one when a slip
    // runs on.
    SectionDef continuedHead = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 2, 50, continued);
    continuedHead.continued = true;

    // The code column holds the program's own ledgers' codes, which are
    // their names ("DEPRECIATION A/C"), at full size over two lines.
    QVector<ObjectDef> line = {Field(QStringLiteral("AcCode"), QStringLiteral("Voucher.ac_code"), 0, 1, 68),
                               Field(QStringLiteral("AcName"), QStringLiteral("Voucher.ac_name"), 70, 1, 124),
                               Field(QStringLiteral("LineNarration"), QStringLiteral("Voucher.line_des"), 196, 1, 123),
                               Field(QStringLiteral("RefNo"), QStringLiteral("Voucher.ref_no"), 321, 1, 64),
                               Amount(Formula(QStringLiteral("Debit"), Debit_X, 1, Figure_Width), true),
                               Amount(Formula(QStringLiteral("Credit"), Credit_X, 1, Figure_Width), true)};

    // The totals are summed per Voucher.id, so two vouchers sharing a number are not added
    // together. They are told not to blank a zero, while the line figures are: Debit and Credit
    // each give 0 for a row of the other side, and the blank leaves only the side that moved. The
    // user's name at y 72 is as wide as one of four signature columns, Page_Width / 4 - 6, and so
    // stands over "Prepared By".
    QVector<ObjectDef> foot
        = {Text(QStringLiteral("RuleTotal"), Voucher_Rule, 0, 0, Page_Width),
           Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 196, 10, 123, 9, Qt::AlignLeft, true),
           Amount(Formula(QStringLiteral("TotalDebit"), Debit_X, 10, Figure_Width, 9, Qt::AlignRight, true), false),
           Amount(Formula(QStringLiteral("TotalCredit"), Credit_X, 10, Figure_Width, 9, Qt::AlignRight, true), false),
           Text(QStringLiteral("RuleBottom"), Voucher_Rule, 0, 22, Page_Width),
           Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 34, 104, 9, Qt::AlignLeft, true),
           Words(Formula(QStringLiteral("AmountWords"), 106, 34, Page_Width - 106)),
           Text(QStringLiteral("NarrationCaption"), QStringLiteral("Narration :"), 0, 48, 104, 9, Qt::AlignLeft, true),
           Field(QStringLiteral("Narration"), QStringLiteral("Voucher.tr_des"), 106, 48, Page_Width - 106),
           Formula(QStringLiteral("UserCaption"), 0, 72, Page_Width / 4 - 6, 9, Qt::AlignHCenter)};
    // The count of four is tied to the width of UserCaption above; with another number of captions
    // the name would no longer be centred over the first. At y 100 the signing lines fall at 88,
    // below the name.
    foot << Signatures(100, {QStringLiteral("Prepared By"), QStringLiteral("Checked By"),
                             QStringLiteral("Authorised Signatory"), QStringLiteral("Receiver's Signature")});
    foot << Text(QStringLiteral("RuleEnd"), QString(400, QLatin1Char('-')), 0, 122, Page_Width, 7);

    // The group numbers count d.groups from 1. Heading and footer belong to group 2, the voucher's
    // id; group 1, the number, has no section of its own and only sets the order. The lowest
    // object of the footer is at 122, within its 146.
    d.sections
        = {Section(QStringLiteral("GroupHeaderSection2"), SectionKind::GroupHeader, 2, 134, head), continuedHead,
           Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 15, line),
           Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 146, foot), Page_Footer(Page_Width)};
    return d;
}

// Lays out the bank receipt: a heading with the bank, a row for each line with its cheque and the
// bank it is drawn on, and the receipt's total in figures and words. It follows the voucher's slip
// but has a single group, since the selection asks for one receipt by its key.
ReportDef Bank_Receipt_Document()
{
    ReportDef d;
    d.name = QStringLiteral("BankTran");
    // The table is called MAST_TRA but its rows are those of the joined query. Fields such as
    // {MAST_TRA.bank_name} or {MAST_TRA.cheque} are therefore columns of Bank_Receipt_Query, and a
    // new field has to be added to its select list first.
    d.tables = {{QStringLiteral("MAST_TRA"), QString::fromLatin1(Bank_Receipt_Query), QStringLiteral("MainConn"), QString(), QString()}};
    d.formulas = {
        {QStringLiteral("CompanyName"), QStringLiteral("''")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("''")},
        {QStringLiteral("CompanyPhone"), QStringLiteral("''")},
        // The selection compares the receipt's key with this formula.
        {QStringLiteral("f3AUTONO"), QStringLiteral("''")},
        {QStringLiteral("ReceiptTitle"), QStringLiteral("'BANK RECEIPT'")},
        {QStringLiteral("Marker"), QStringLiteral("''")},
        {QStringLiteral("LineAmount"), QStringLiteral("if UpperCase({MAST_TRA.crdb}) = 'D' then -{MAST_TRA.line_amount} else {MAST_TRA.line_amount}")},
        {QStringLiteral("AmountWords"), QStringLiteral("AmountInWords({MAST_TRA.amount})")},
        {QStringLiteral("PhoneLine"), QStringLiteral("if Trim({@CompanyPhone}) = '' then '' else 'Phone : ' & {@CompanyPhone}")},
        {QStringLiteral("BankText"), QStringLiteral("{MAST_TRA.bank_code} & ' - ' & {MAST_TRA.bank_name}")},
        {QStringLiteral("DrawnOn"), QStringLiteral("if Trim({MAST_TRA.branch}) = '' then {MAST_TRA.bankname} "
                                                  "else {MAST_TRA.bankname} & ', ' & {MAST_TRA.branch}")},
        {QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
        {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")},
    };
    // The same text that Prepare_Voucher_Print sets on the instance, so the report is limited to
    // one receipt whether or not that function ran first.
    d.selection = QString::fromLatin1(Bank_Receipt_Selection);
    d.groups = {{QStringLiteral("GroupReceipt"), QStringLiteral("{MAST_TRA.id}")}};
    d.groups.last().keepTogether = true;

    // Built to the same heights as the voucher's heading, with the receipt's own columns. The
    // captions' x and width are repeated in the line objects below and have to be changed with
    // them; the last column, 462 plus 77, ends at Page_Width.
    QVector<ObjectDef> head = Company_Block();
    head << Formula(QStringLiteral("ReceiptTitle"), 0, 48, Page_Width, 12, Qt::AlignHCenter, true)
         << Text(QStringLiteral("NoCaption"), QStringLiteral("Receipt No :"), 0, 70, 72, 9, Qt::AlignLeft, true)
         << Field(QStringLiteral("ReceiptNo"), QStringLiteral("MAST_TRA.tr_no"), 74, 70, 90)
         << Text(QStringLiteral("DateCaption"), QStringLiteral("Date :"), Page_Width - 110, 70, 34, 9, Qt::AlignLeft, true)
         << Field(QStringLiteral("ReceiptDate"), QStringLiteral("MAST_TRA.tr_date"), Page_Width - 74, 70, 74, Qt::AlignRight)
         << Text(QStringLiteral("BankCaption"), QStringLiteral("Bank :"), 0, 84, 72, 9, Qt::AlignLeft, true)
         << Formula(QStringLiteral("BankText"), 74, 84, 380) << Text(QStringLiteral("RuleTop"), Voucher_Rule, 0, 100, Page_Width)
         << Text(QStringLiteral("ColName"), QStringLiteral("Received From"), 0, 110, 190, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColRef"), QStringLiteral("Ref. No"), 192, 110, 60, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColCheque"), QStringLiteral("Cheque No"), 254, 110, 70, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColDrawnOn"), QStringLiteral("Drawn On"), 326, 110, 134, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColAmount"), QStringLiteral("Amount"), 462, 110, 77, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("RuleHead"), Voucher_Rule, 0, 122, Page_Width);

    // Each line's own narration (what the party paid against) under its name.
    QVector<ObjectDef> line
        = {Field(QStringLiteral("AcName"), QStringLiteral("MAST_TRA.ac_name"), 0, 1, 190),
           Field(QStringLiteral("RefNo"), QStringLiteral("MAST_TRA.ref_no"), 192, 1, 60),
           Field(QStringLiteral("Cheque"), QStringLiteral("MAST_TRA.cheque"), 254, 1, 70),
           Formula(QStringLiteral("DrawnOn"), 326, 1, 134),
           Amount(Formula(QStringLiteral("LineAmount"), 462, 1, 77), false),
           Field(QStringLiteral("LineNarration"), QStringLiteral("MAST_TRA.line_des"), 12, 13, 454, Qt::AlignLeft, false, 8)};

    // The total is the receipt's stored amount, repeated on its rows, and not a sum of the lines.
    // LineAmount turns a debit line negative so that the column can add up to it: a credit of 1000
    // and a debit of 50 print as 1000.00 and -50.00, against a stored amount of 950. The words are
    // made from the same stored amount.
    QVector<ObjectDef> foot
        = {Text(QStringLiteral("RuleTotal"), Voucher_Rule, 0, 0, Page_Width),
           Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 326, 10, 134, 9, Qt::AlignLeft, true),
           Amount(Field(QStringLiteral("Total"), QStringLiteral("MAST_TRA.amount"), 462, 10, 77, Qt::AlignRight, true), false),
           Text(QStringLiteral("RuleBottom"), Voucher_Rule, 0, 22, Page_Width),
           Text(QStringLiteral("WordsCaption"), QStringLiteral("Received with thanks :"), 0, 34, 128, 9, Qt::AlignLeft, true),
           Words(Formula(QStringLiteral("AmountWords"), 130, 34, Page_Width - 130)),
           Text(QStringLiteral("NarrationCaption"), QStringLiteral("Narration :"), 0, 48, 128, 9, Qt::AlignLeft, true),
           Field(QStringLiteral("Narration"), QStringLiteral("MAST_TRA.tr_des"), 130, 48, Page_Width - 130)};
    // With three captions the step is 539 / 3, about 179.67, so the signing lines are longer than
    // the voucher's.
    foot << Signatures(100, {QStringLiteral("Prepared By"), QStringLiteral("Cashier"), QStringLiteral("Authorised Signatory")});
    foot << Text(QStringLiteral("RuleEnd"), QString(400, QLatin1Char('-')), 0, 122, Page_Width, 7);

    // The line section is 26 high because each line has two rows: the figures at y 1 and its
    // narration at 13.
    d.sections
        = {Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 134, head),
           Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 26, line),
           Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 146, foot), Page_Footer(Page_Width)};
    return d;
}

// Turns what was typed in a number box into a number a formula can hold, by keeping the digits it
// starts with. "0012A" gives 12, while "A12", "-5" and an empty box give 0. Only ASCII digits
// pass, since isDigit also accepts those of other scripts.
QString Voucher_Number_Formula(const QString &text)
{
    const QString t = text.trimmed();
    int digits = 0;
    while (digits < t.size() && t.at(digits).isDigit() && t.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return QStringLiteral("0");
    // Leading zeros dropped; a figure longer than any voucher number still
    // reads as the number it is.
    QString number = t.left(digits);
    // Stops at the last digit, so "000" becomes "0" and not an empty formula. The number stays
    // text throughout, so a long one cannot overflow an integer.
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    return number;
}

QString Voucher_User_Caption()
{
    return Formula_Text(User_Name + QLatin1Char(' '));
}

QString Voucher_Year_Caption()
{
    // Reads the year from the seventh to the tenth character, so the start date must be text with
    // the year last, such as 01/04/2024. With a Year_Code of 24 the caption reads (YEAR -
    // 2024/25). Padding to two digits keeps a code of 08 as 09 and not 9.
    const QString startYear = Year_Start_Date.mid(6, 4);
    const QString endYear = QStringLiteral("%1").arg(Year_Code.trimmed().toInt() + 1, 2, 10, QLatin1Char('0'));
    return Formula_Text(QStringLiteral("(YEAR - ") + startYear + QLatin1Char('/') + endYear + QLatin1Char(')'));
}

Voucher_Print_Boxes Voucher_Window_Boxes()
{
    // Reads the window as it stands when the report is bound, not when the print was asked for.
    // With the window closed, the type and document come back empty and the number becomes 0 in
    // Voucher_Number_Formula.
    QWidget *w = Open_Window("FrmTransnew");
    const QString number = Box_Text(w, "MyTrno");
    return {Box_Text(w, "Text1_0"), Box_Text(w, "Text1_1"), number, number};
}

Voucher_Print_Boxes Voucher_Range_Boxes()
{
    // The third and fourth boxes are the first and last number. They are passed on in that order
    // without swapping, so a first number above the last selects nothing.
    QWidget *w = Open_Window("FrmTrAdj");
    return {Box_Text(w, "Text1_0"), Box_Text(w, "Text1_1"), Box_Text(w, "Text1_2"), Box_Text(w, "Text1_3")};
}

// Must run before the viewer binds the report, because Report_Key chooses the block and
// Rep_AutoTrnNo is read inside it. Only the exact code "BR" goes to the receipt; any other type
// prints as a general voucher. For those the voucherKey is not used, since Bind_Voucher takes
// type, document and number from the entry window.
void Prepare_Voucher_Print(const QString &typeCode, const QString &voucherKey)
{
    if (typeCode == QLatin1String("BR")) {
        Report_Key = QStringLiteral("Bank");
        Rep_AutoTrnNo = voucherKey;
        Report_Instance(QStringLiteral("BankTran")).setRecordSelectionFormula(QString::fromLatin1(Bank_Receipt_Selection));
    } else {
        Report_Key = QStringLiteral("Voucher");
    }
}

void Register_Voucher_Prints()
{
    // Documents are registered by report name and blocks by request key, and the two need not
    // match: "Voucher" and "PrintVoue" both bind the document "Voucher", while "Bank" binds
    // "BankTran".
    Register_Report_Document(QStringLiteral("Voucher"), Voucher_Document);
    Register_Report_Document(QStringLiteral("BankTran"), Bank_Receipt_Document);
    Register_Binding_Block(QStringLiteral("Voucher"), Bind_Voucher);
    Register_Binding_Block(QStringLiteral("PrintVoue"), Bind_Voucher_Range);
    Register_Binding_Block(QStringLiteral("Bank"), Bind_Bank_Receipt);
    // The words keep the blanks the printed forms of invoices expect; a
    // voucher prints them as a sentence.
    Register_Formula_Function(QStringLiteral("AmountInWords"), [](const std::vector<Value> &args) {
        // The count is checked before args[0] is read; a formula with the wrong number of
        // arguments raises a ReportError instead of reading past the list.
        if (args.size() != 1)
            throw ReportError(QStringLiteral("AmountInWords takes 1 argument(s)"));
        // simplified() trims both ends and reduces each run of blanks inside to one.
        return Value::text(Get_Amount_In_Words(args[0].toNumber()).simplified());
    });
}
