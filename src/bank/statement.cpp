/*
 * Builds the reconciliation statement's layout once at registration and fills it each time one of
 * its two keys is asked for. A requester first fills Bank_Statement and Bank_Caption;
 * Bind_Statement then turns them into formula texts and binds the owner's list rows to the
 * report's table. Formulas are addressed by number, and the numbers are the positions in the
 * document's formula list counted from 1, so the binding code and that list must change together.
 * Both keys share one layout and differ only in the mode letter and in whether an opening balance
 * is shown.
 */
#include "bank/statement.h"

#include "bank/reconciliation.h"
#include "core/session.h"
#include "reports/parts/documentparts.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <cmath>

using namespace report;
using namespace parts;

// One request serves both windows and is read only when a statement is bound. It keeps the values
// of the last request, so a requester has to set each field its statement depends on, withOpening
// included.
Bank_Statement_Request Bank_Statement;

namespace {

// A rule as the statement draws it.
const QString Statement_Rule = Rule(200);

// The columns as designed: date, our number, computer number, type,
// deposit, withdrawal, bank date and the remark. The statement sizes them by
// what it prints (its columnSets).
constexpr double Col_Date = 0, Col_Our = 54, Col_Computer = 116, Col_Type = 180, Col_Deposit = 206, Col_Withdrawal = 282,
                 Col_Bank_Date = 358, Col_Remark = 416, Amount_Width = 74;

// Fills the report for one of the two keys and hands back the instance itself. Both sides of each
// balance pair are written on each call, one with the amount and the other with an empty literal,
// so the result does not depend on which side an earlier statement used.
Report *Bind_Statement(bool cleared)
{
    Report &rep = Report_Instance(QStringLiteral("BankConU"));
    Table_Logon(rep);
    Company_Heading(rep);
    // The caption is a literal of its own, so a name with an apostrophe prints whole.
    rep.setFormulaText(4, Formula_Text(Bank_Caption));
    // The sign picks the side: a balance of -1250.5 puts 1250.5 into formula 6 (Overdrawn) and an
    // empty text into formula 5 (InBank). Zero is not below 0, so it prints on the In Bank side.
    const double balance = Bank_Statement.balance;
    rep.setFormulaText(balance < 0 ? 6 : 5, Statement_Amount(balance));
    rep.setFormulaText(balance < 0 ? 5 : 6, QStringLiteral("''"));
    const double opening = Bank_Statement.openingBalance;
    // Without withOpening both opening formulas end up empty, whatever openingBalance holds. With
    // it, an opening balance of 300 goes to formula 16 and one of -300 goes to formula 17 as 300.
    const bool withOpening = Bank_Statement.withOpening;
    rep.setFormulaText(opening < 0 ? 17 : 16, withOpening ? Statement_Amount(opening) : QStringLiteral("''"));
    rep.setFormulaText(opening < 0 ? 16 : 17, QStringLiteral("''"));
    // The quotes belong to the value, since the report evaluates it as a formula. OpeningCaption
    // compares this letter with 'C', so any other letter leaves the opening row without its
    // caption.
    rep.setFormulaText(14, cleared ? QStringLiteral("'C'") : QStringLiteral("'U'"));
    // On the connection that made the list (bank/reconciliation.h).
    Bind_Recordset(rep, 1, Year_Conn, Bank_Rec_Rows_Sql(Bank_Statement.owner));
    return &rep;
}

} // namespace

// Gives the amount as an unquoted number, so the report can format it with grouping and decimals.
// The sign is dropped here because the caller already shows it by the side it chooses.
QString Statement_Amount(double value)
{
    return db::Sql_Number(std::abs(value));
}

// Describes the page at fixed designed positions first, then groups the same objects into columns
// that may be resized by what they print. The two parts are tied by object name only, so an object
// renamed in one must be renamed in the other.
ReportDef Bank_Statement_Document()
{
    ReportDef d;
    // The same name is used by Bind_Statement to fetch the instance and by Register_Bank_Statement
    // to register this function; all three have to agree.
    d.name = QStringLiteral("BankConU");
    // The rows are the window's own list, bound when the statement is asked for.
    d.tables = {{QStringLiteral("bank_rec"), QString(), QStringLiteral("MainConn"), QString(), QString()}};
    // Fields 1 to 6, 14 and 15 are what the requesters send; the rest are the document's own.
    d.formulas = {
        {QStringLiteral("CompanyName"), QStringLiteral("''")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("''")},
        {QStringLiteral("CompanyPhone"), QStringLiteral("''")},
        {QStringLiteral("BankCaption"), QStringLiteral("''")},
        {QStringLiteral("InBank"), QStringLiteral("''")},
        {QStringLiteral("Overdrawn"), QStringLiteral("''")},
        {QStringLiteral("PhoneLine"), QStringLiteral("if Trim({@CompanyPhone}) = '' then '' else 'Phone : ' & {@CompanyPhone}")},
        {QStringLiteral("StatementTitle"), QStringLiteral("'BANK RECONCILIATION STATEMENT'")},
        {QStringLiteral("OpeningCaption"),
         QStringLiteral("if {@ModeLetter} = 'C' then 'Opening Balance as per Bank :' else ''")},
        {QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
        {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")},
        {QStringLiteral("TotalDeposit"), QStringLiteral("Sum({bank_rec.debitamt})")},
        {QStringLiteral("TotalWithdrawal"), QStringLiteral("Sum({bank_rec.creditamt})")},
        {QStringLiteral("ModeLetter"), QStringLiteral("''")},
        {QStringLiteral("ModeCaption"), QStringLiteral("''")},
        {QStringLiteral("OpeningInBank"), QStringLiteral("''")},
        {QStringLiteral("OpeningOverdrawn"), QStringLiteral("''")},
    };

    // The captions of the columns start at the same Col_ positions as the fields of the detail
    // line, and each is listed again with its field in the column set below.
    QVector<ObjectDef> head = {
        Formula(QStringLiteral("CompanyName"), 0, 0, Page_Width, 14, Qt::AlignHCenter, true),
        Formula(QStringLiteral("CompanyAddress"), 0, 19, Page_Width, 9, Qt::AlignHCenter),
        Formula(QStringLiteral("PhoneLine"), 0, 31, Page_Width, 9, Qt::AlignHCenter),
        Formula(QStringLiteral("StatementTitle"), 0, 48, Page_Width, 12, Qt::AlignHCenter, true),
        Formula(QStringLiteral("ModeCaption"), 0, 64, Page_Width, 10, Qt::AlignHCenter, true),
        Formula(QStringLiteral("BankCaption"), 0, 80, Page_Width, 10, Qt::AlignHCenter),
        Text(QStringLiteral("RuleTop"), Statement_Rule, 0, 98, Page_Width),
        Text(QStringLiteral("ColDate"), QStringLiteral("Tr. Date"), Col_Date, 108, 52, 9, Qt::AlignLeft, true),
        Text(QStringLiteral("ColOur"), QStringLiteral("Our Number"), Col_Our, 108, 62, 9, Qt::AlignLeft, true),
        Text(QStringLiteral("ColComputer"), QStringLiteral("Computer No."), Col_Computer, 108, 62, 9, Qt::AlignLeft, true),
        Text(QStringLiteral("ColType"), QStringLiteral("Type"), Col_Type, 108, 24, 9, Qt::AlignLeft, true),
        Text(QStringLiteral("ColDeposit"), QStringLiteral("Deposit"), Col_Deposit, 108, Amount_Width, 9, Qt::AlignRight, true),
        Text(QStringLiteral("ColWithdrawal"), QStringLiteral("Withdrawal"), Col_Withdrawal, 108, Amount_Width, 9, Qt::AlignRight, true),
        Text(QStringLiteral("ColBankDate"), QStringLiteral("Bank Date"), Col_Bank_Date, 108, 56, 9, Qt::AlignLeft, true),
        Text(QStringLiteral("ColRemark"), QStringLiteral("Remark"), Col_Remark, 108, Page_Width - Col_Remark, 9, Qt::AlignLeft,
             true),
        Text(QStringLiteral("RuleHead"), Statement_Rule, 0, 120, Page_Width),
    };

    // One line for each row of the list. Seen from the bank's ledger a deposit is a debit and a
    // withdrawal a credit, hence debitamt and creditamt under those two headings; the totals sum
    // the same two columns.
    QVector<ObjectDef> line = {
        Field(QStringLiteral("TrDate"), QStringLiteral("bank_rec.tr_date"), Col_Date, 1, 52),
        Field(QStringLiteral("OurNumber"), QStringLiteral("bank_rec.cheque_no"), Col_Our, 1, 62),
        Field(QStringLiteral("ComputerNo"), QStringLiteral("bank_rec.mtr_no"), Col_Computer, 1, 62),
        Field(QStringLiteral("TrType"), QStringLiteral("bank_rec.typetra"), Col_Type, 1, 24),
        Grouped(Amount(Field(QStringLiteral("Deposit"), QStringLiteral("bank_rec.debitamt"), Col_Deposit, 1, Amount_Width), true), 2),
        Grouped(Amount(Field(QStringLiteral("Withdrawal"), QStringLiteral("bank_rec.creditamt"), Col_Withdrawal, 1, Amount_Width), true), 2),
        Field(QStringLiteral("BankDate"), QStringLiteral("bank_rec.bank_date"), Col_Bank_Date, 1, 56),
        Field(QStringLiteral("Remark"), QStringLiteral("bank_rec.Remark"), Col_Remark, 1, Page_Width - Col_Remark),
    };

    // The two balance rows share the In Bank column (300 to 410) and the Overdrawn column (420 to
    // 539). For the uncleared statement the row at 46 prints nothing, as its caption and both its
    // amounts are empty texts, while the row at 62 prints in both modes.
    QVector<ObjectDef> foot = {
        Text(QStringLiteral("RuleTotal"), Statement_Rule, 0, 0, Page_Width),
        Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), Col_Type, 8, 24, 9, Qt::AlignLeft, true),
        Grouped(Amount(Formula(QStringLiteral("TotalDeposit"), Col_Deposit, 8, Amount_Width, 9, Qt::AlignRight, true), false), 2),
        Grouped(Amount(Formula(QStringLiteral("TotalWithdrawal"), Col_Withdrawal, 8, Amount_Width, 9, Qt::AlignRight, true), false), 2),
        Text(QStringLiteral("RuleBottom"), Statement_Rule, 0, 22, Page_Width),
        Text(QStringLiteral("InBankCaption"), QStringLiteral("In Bank"), 300, 32, 110, 9, Qt::AlignRight, true),
        Text(QStringLiteral("OverdrawnCaption"), QStringLiteral("Overdrawn"), 420, 32, 119, 9, Qt::AlignRight, true),
        Formula(QStringLiteral("OpeningCaption"), 0, 46, 290, 10, Qt::AlignLeft, true),
        Grouped(Amount(Formula(QStringLiteral("OpeningInBank"), 300, 46, 110, 10), false), 2),
        Grouped(Amount(Formula(QStringLiteral("OpeningOverdrawn"), 420, 46, 119, 10), false), 2),
        Text(QStringLiteral("BalanceCaption"), QStringLiteral("Balance as per Bank :"), 0, 62, 290, 10, Qt::AlignLeft, true),
        Grouped(Amount(Formula(QStringLiteral("InBank"), 300, 62, 110, 10, Qt::AlignRight, true), false), 2),
        Grouped(Amount(Formula(QStringLiteral("Overdrawn"), 420, 62, 119, 10, Qt::AlignRight, true), false), 2),
    };

    // Each column as wide as what it prints, two digits apart, the remark
    // taking what is left; the numbers' columns no wider than designed, so
    // that a number of a long series takes the room beside it, or a line of
    // its own, rather than the remark's.
    const auto column = [](QStringList objects, ColumnDef::Kind kind, double most = 0) {
        ColumnDef c;
        c.objects = std::move(objects);
        c.kind = kind;
        // Only the two number columns pass a limit: 62, the width their caption and field are
        // designed with.
        c.most = most;
        return c;
    };
    ColumnsDef columns;
    columns.right = Page_Width;
    columns.captionsWrap = true;
    // The totals stand beside the lines' amounts where they would take the
    // remark's room.
    columns.reachBeside = true;
    // Each entry holds a caption, its detail field and, where there is one, the total below, so
    // that all of them move together when the column is sized.
    columns.columns = {
        column({QStringLiteral("ColDate"), QStringLiteral("TrDate")}, ColumnDef::Kind::Figure),
        column({QStringLiteral("ColOur"), QStringLiteral("OurNumber")}, ColumnDef::Kind::Number, 62),
        column({QStringLiteral("ColComputer"), QStringLiteral("ComputerNo")}, ColumnDef::Kind::Number, 62),
        column({QStringLiteral("ColType"), QStringLiteral("TrType"), QStringLiteral("TotalCaption")}, ColumnDef::Kind::Figure),
        column({QStringLiteral("ColDeposit"), QStringLiteral("Deposit"), QStringLiteral("TotalDeposit")}, ColumnDef::Kind::Figure),
        column({QStringLiteral("ColWithdrawal"), QStringLiteral("Withdrawal"), QStringLiteral("TotalWithdrawal")},
               ColumnDef::Kind::Figure),
        column({QStringLiteral("ColBankDate"), QStringLiteral("BankDate")}, ColumnDef::Kind::Figure),
        column({QStringLiteral("ColRemark"), QStringLiteral("Remark")}, ColumnDef::Kind::Words),
    };
    // The remark is reached as the last entry, so a column added after it would take over the
    // filling and the least width set here.
    columns.columns.last().fill = true;
    columns.columns.last().least = Page_Width - Col_Remark;
    d.columnSets = {columns};

    // The heights leave room for the lowest object of each section: the header's last rule is at
    // 120 of 132, and the balance row of the footer starts at 62 of 84.
    d.sections
        = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 132, head),
           Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 15, line),
           Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 84, foot), Page_Footer(Page_Width)};
    return d;
}

// The document is registered once and each key gets its own block. The blocks capture nothing and
// read Bank_Statement when they run, so registering at start needs no request yet.
void Register_Bank_Statement()
{
    Register_Report_Document(QStringLiteral("BankConU"), Bank_Statement_Document);
    Register_Binding_Block(QStringLiteral("BankUnCl"), [] { return Bind_Statement(false); });
    Register_Binding_Block(QStringLiteral("BankCl"), [] { return Bind_Statement(true); });
}
