#pragma once
// The temporary ledger: the scratch tables `ledger` (one row per posting of
// a period) and `tempmast` (one row per account, with its balance at the
// start of the period) of the common database, filled by one builder for
// every report that reads them.
//
// The tables are declared once for every workstation of the server; a
// build writes into its session's own copies of them (core/scratch.h), so a
// document reads them on the connection that built them. Each row carries
// its builder's owner key in WsKey, and every reader filters by it.
//
// A build is set-based: each kind of posting is one SELECT per database
// read (filed under the document's account, a bill's rows of every kind
// are one), the balances at the start of the period one grouped sum per
// account, and all of them together one INSERT ... SELECT, so that the build reads
// the books of one moment (a document saved, taken into Edit or deleted
// meanwhile is whole in it or absent) without locking them; all inside one
// transaction. A failure anywhere rolls the whole build back, so the tables
// keep the rows of the build before.
//
// Each database's documents, with their rate classes and charges, are read
// from that database; the names and marks of the accounts, and the bills a
// voucher line settled, from the open year's. Periods run by calendar day,
// both ends included.
//
// Options (Ledger_Build_Options), the differences between the reports that
// build the ledger:
// - databases: every database of the open company's year that the server
//   lists (the ledger window), or the open year's database alone;
// - selection: the marked accounts, with their balances at the start of the
//   period in `tempmast` (ledgers, books), or every document of the period
//   whatever is marked, with no balances (audit registers);
// - which documents: unregistered purchases, purchase bills, sale bills,
//   reverse-charge purchases, voucher lines;
// - the type code of unregistered purchases ("URP", "URD", "PB") and their
//   texts: the other account's name, " | " and the dealer's name, or the
//   audit form ("[code]  name", the dealer after the party's name), and
//   whether their rows carry `amount`;
// - whether voucher rows carry their contra account and the bills the line
//   settled;
// - whether the party and account rows of bills carry `amount`;
// - the sign of `amount` on an unregistered purchase's account row: the
//   party's negated like the account's (the ledger window), or each row by
//   its side;
// - how often the balances at the start of the period are tried again when
//   the server refuses their statement;
// - whose ledger a line is filed under: each account's own, or the
//   document's sales or purchase account (audit registers);
// - the LetterRec written on tax rows.

#include "core/editholds.h"
#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

struct Ledger_Build_Options {
    enum class Databases { Company_Year, Open_Year };
    enum class Selection { Marked_With_Openings, Period_Documents };
    enum class Urp_Texts { Dealer_After_Bar, Audit };
    enum class Urp_Account_Amount { Negated, By_Side };
    enum class Filing { Own_Account, Document_Account };

    Databases databases = Databases::Company_Year;
    Selection selection = Selection::Marked_With_Openings;
    bool unregisteredPurchases = true;
    QString urpTypeCode = QStringLiteral("URP");
    Urp_Texts urpTexts = Urp_Texts::Dealer_After_Bar;
    bool amountOnUrpRows = true;
    Urp_Account_Amount urpAccountAmount = Urp_Account_Amount::Negated;
    bool purchaseBills = true;
    bool saleBills = true;
    bool reverseCharge = true;
    bool voucherLines = true;
    bool contraAndBillRefs = true;
    bool amountOnBillRows = true;
    int balanceRetries = 0; // further tries of a refused balance statement
    Filing filing = Filing::Own_Account;
    int taxRowLetterRec = 0; // 0: not written
    // Each account's debits and credits of the period summed into
    // templedger, in place of the rows (the date-wise trial balance reads
    // the sums alone); the ledger is left empty.
    bool periodSums = false;
    // Only these marked accounts (their ids) get their balances and have
    // their rows looked for, through the documents' account indexes; the
    // other marked accounts are left to another build. Empty: every marked
    // account. Rows of other accounts may still be written beside theirs.
    // Where rows are filed under the document's account, the documents of
    // these accounts alone are read.
    QStringList accounts;
    // Where rows are filed under the document's account: the documents whose
    // id, as text compared byte for byte, is not after this one alone (the
    // order the audit registers group documents in). Empty: every one.
    QString documentsUpTo;
};

// The ledger report window's build (ledgers, books, daily books).
Ledger_Build_Options Ledger_Window_Options();
// The register window's build (date-wise trial balance, negative registers).
Ledger_Build_Options Register_Window_Options();
// The audit registers: purchases (vouchers and bills) or sales.
Ledger_Build_Options Audit_Options(bool purchases);

struct Ledger_Build_Request {
    QString owner;     // the WsKey of the rows written
    QString marker;    // the workstation's selection marker
    QDate from, to;    // the period, both days included
    QString yearDb;    // the open company-year database
    QString commonDb;  // the database of `ledger` and `tempmast`
    QDate yearStart;   // first day of the open year
    qint64 companyNo = 0;
    QString dbSuffix;
    // "Bank ReconC" or "Bank ReconU" build the reconciliation list, a mode
    // holding "Chk" the voucher checklist; any other the ledger.
    QString mode;
};

// The request of this workstation and the open company and year.
Ledger_Build_Request Session_Build_Request(const QDate &from, const QDate &to, const QString &mode);

// Of the documents open in Edit, those the build would show, were they
// saved (by their stored rows): of the kinds it reads, those posting to a
// marked account dated up to the period's last day (every one of the
// period where it reads the period's documents whatever is marked); in the
// bank lists the vouchers with a marked bank's entry cleared or not as the
// list asks; in a checklist the vouchers of the period with a line of its
// kind on a marked account.
Held_Scope Ledger_Build_Holds(const Ledger_Build_Request &request, const Ledger_Build_Options &options);

// Replaces the owner's rows by the build's, in one transaction on conn
// (which reaches every database by name). Raises db::DbError; nothing is
// kept then. Inside a transaction of the caller's, the caller's
// Scratch_Build of the same tables (or else the transaction) decides what
// is kept.
void Build_Ledger(db::Connection &conn, const Ledger_Build_Request &request,
                  const Ledger_Build_Options &options = Ledger_Window_Options());

// The declared indexes of `ledger` the documents of a build read it by: the
// checklist by voucher line, the audit registers by document, the ledgers,
// books and bank lists by account and date (Ledger_Account_Index); none
// where only sums are kept. Each other index would only make every row of
// the build dearer to write.
QStringList Ledger_Read_Indexes(const Ledger_Build_Request &request, const Ledger_Build_Options &options);
// The index of `ledger` that holds each account's rows by date, their
// place within the day (DayOrder) and id.
extern const char *const Ledger_Account_Index;
// The index that holds the rows filed under a document's account in the
// audit registers' order: by account, document, date, number, the row's
// place (DayOrder) and id.
extern const char *const Ledger_Document_Index;

// The statements a report reads its rows with: the owner's rows only.
QString Owner_Tempmast_Rows_Sql(const QString &owner);

// The company code of a company-year database: what stands between its
// first character and the year and suffix ("d0052018sfx" gives "005").
QString Database_Company_Code(const QString &database, int year, const QString &suffix);
// The pattern the company's databases of the year are listed by: one
// character, then the company code, the year and the suffix.
QString Company_Year_Pattern(qint64 companyNo, int year, const QString &suffix);

// The builder. Its named operations are the set-based forms of the
// per-line steps: each gives the SQL piece that applies the step to every
// line at once.
class Ledger_Builder {
public:
    Ledger_Builder(db::Connection &conn, Ledger_Build_Request request, Ledger_Build_Options options);

    // The whole build: the reconciliation list, the checklist or the
    // ledger, in one transaction, replacing the owner's earlier rows.
    void Ledger_Posting();

    // The databases a ledger build reads, in the order the server lists them.
    QStringList Walked_Databases();

    // The ledger Ledger_Posting would make (the marked accounts with their
    // balances, each row under its own account), read from the books by
    // grouped statements that write nothing, to be sent side by side:
    // accounts gives each account of tempmast (comp_auto, party) with its
    // opening balance, once per database holding it; movements, the sums
    // (comp_auto, party, amount) of the movements before the period that
    // its balance at the start of the period adds (any account besides
    // tempmast's among them); each of rows, the accounts a kind of
    // document's rows reach (comp_auto, party, any account besides
    // tempmast's among them) with the sums of their debits and of their
    // credits taken whole, their largest amount of a row and their longest
    // number. A database's voucher lines are read in parts of about
    // linesPerRead lines each, by their key, each part a statement of its
    // own: the sums of an account over the statements are its sums.
    struct Account_Reach {
        QStringList accounts, movements, rows;
    };
    Account_Reach Account_Reach_Sql(qint64 linesPerRead = 25000);

    // The reconciliation list of the open year (modes "Bank ReconC" and
    // "Bank ReconU"), and the voucher checklist of a "Chk" mode. Parts of
    // Ledger_Posting: they only add rows.
    void Bank_Consil(const QString &yearDb);
    void ChkList(const QString &yearDb);

    // SQL condition: the account of the joined Master row `master` carries
    // this workstation's marker (exactly, letter case included).
    QString Add_In_Ledger(const QString &master) const;
    // SQL text "[code]  name" of the joined Master row, "" when none joined.
    QString Get_Party_Name(const QString &master) const;
    // SQL text "[12,15]" of the bill numbers the voucher line whose key is
    // the SQL `lineKey` settled in `database`'s b_mast, in bill-number
    // order, NULL for none; onlyMarked keeps the settlements whose party is
    // marked.
    QString Find_AgnBill(const QString &database, bool onlyMarked, const QString &lineKey) const;
    // Adds each account's opening movements, (party, amount) rows of the
    // SELECT `movements`, to the balance of its tempmast row of company code.
    void Update_Opening_In_Temp_Mast(const QString &code, const QString &movements);
    // SQL conditions of the reconciliation list: an entry of `bank` whose
    // clearing flag is `flag` belongs to the list of the mode; a deciding
    // date falls in the period.
    QString Valid_Add(const QString &bankMaster, const QString &flag) const;
    QString Valid_Bank_Recon_Date(const QString &date) const;

private:
    struct Walk {
        QString db;   // the database read
        QString code; // its company code text ("005")
        qint64 number = 0;
        Held_Out held; // its documents open in Edit, left out
    };

    // Unregistered and reverse-charge purchases: one pattern, their own columns.
    struct Purchase_Kind {
        QString table, dateColumn, numberColumn, type, dealerColumn, separator;
        bool auditTexts = false, amountOnRows = true;
        char rank = '1'; // its documents' place among a day's (Document_Order)
    };
    struct Voucher_Sides {
        QString fromDb, mainAccount, mainMarked, mainDebit, mainCredit, mainAmount, ownDebit, ownCredit, ownAmount;
    };

    QVector<Walk> Walks();
    void Post_Database(const Walk &w);
    void Purchase_Documents(const Walk &w, const Purchase_Kind &kind);
    QString Purchase_Source(const Walk &w, const Purchase_Kind &kind, const QString &when) const;
    QString Purchase_Openings(const Walk &w, const Purchase_Kind &kind) const;
    Purchase_Kind Unregistered_Kind() const;
    Purchase_Kind Reverse_Charge_Kind() const;
    void Bills(const Walk &w, bool purchase);
    void Filed_Bills(const Walk &w, bool purchase);
    QString Bill_Names() const;
    void Voucher_Lines(const Walk &w);
    QString Voucher_Source(const Walk &w) const;
    // Where set, the voucher lines Voucher_Source reads are only those whose
    // key this condition on the table's own columns passes (a part of them).
    QString m_linesPart;
    Voucher_Sides Voucher_Terms() const;
    void Tax_Rows(const Walk &w, bool purchase);
    QString Tax_Account() const;
    void Charge_Rows(const Walk &w, bool purchase);
    QString Charge_Slot() const;
    QString Charge_Amount() const;
    void Accounts_Into_Temp_Mast(const Walk &w, bool first);
    QStringList Opening_Movements(const Walk &w) const;
    void Clear_Empty_Charge_Accounts();
    void Balance_Statement(const QString &code, const QString &movements);

    // Keeps the rows of the SELECT (columns of `ledger`, their values, the
    // FROM and WHERE), or their accounts' debits and credits for the period
    // sums, for Read_Books.
    void Write(const QStringList &columns, const QStringList &values, const QString &from);
    // Keeps the movements before the period of one company, (party, amt)
    // rows of the SELECT `movements`, for Read_Books.
    void Opening(const QString &code, const QString &movements);
    // Reads the books: what Write and Opening kept, in one statement.
    void Read_Books();
    // The movements' balances onto the company's tempmast rows.
    void Take_Openings();
    QString Opening_Key(const QString &code) const;
    QString Opening_Sums(const QString &movements) const;
    QString Table(const QString &db, const QString &table) const;
    QString Lit(const QString &text) const;
    QString Day(const QDate &d) const;
    QString Marked_Or_All(const QString &master) const;
    // Where few accounts are marked: the condition that keeps the voucher
    // lines t that touch one of them (found through the lines' account
    // indexes); "" otherwise.
    QString Few_Marked_Lines(const QString &t) const;
    // " AND" the condition that the account of the joined Master row
    // `master` is marked, where the documents read the marked accounts'
    // rows alone (every build with their balances, filed under each
    // account); "" for the builds whose documents read every row.
    QString Read_Marked_Only(const QString &master) const;
    // " AND" the condition that one of the columns names an account of a
    // build for some accounts alone; "" for other builds.
    QString Only_Accounts(const QStringList &columns) const;
    // Only_Accounts of the document's account column where every row of a
    // document is filed under its account (audit registers); of the
    // columns naming each row's own account otherwise.
    QString Filed_Only(const QString &documentAccount, const QStringList &ownColumns) const;
    // Whether a row of the small table (the tax classes, the charges) of
    // w's database names one of the accounts of a build for some accounts;
    // else none of their rows can reach them. True for other builds.
    bool Reaches_Accounts(const Walk &w, const QString &table, const QStringList &columns) const;
    void Find_Few_Marked();
    QString Account_Share(const Walk &w, bool purchase, const QString &bill) const;
    QString Period(const QString &column) const;   // on or after From, up to To
    QString Up_To(const QString &column) const;    // up to To
    QString Before(const QString &column) const;   // before From

    db::Connection &m_conn;
    Ledger_Build_Request m_req;
    Ledger_Build_Options m_opt;
    bool m_accountSideReached = false;
    QStringList m_fewMarked; // the marked accounts' ids, when there are few
    struct Part {
        QStringList columns, values;
        QString from;
    };
    QVector<Part> m_parts;    // the rows' selects, in the order they are written
    QStringList m_sumSources; // each: owner, party, debit, credit of the rows of one select
    struct Opening_Source {
        QString code, movements;
    };
    QVector<Opening_Source> m_openings;
};

// Empties the transfer database and copies the common tables into it, in
// one transaction on conn (a connection to the common database).
void Delete_Transfer_Temp(db::Connection &conn, const QString &transferDb);
// The transfer database's name: the 8 characters of the temporary folder
// setting from its fourth character on.
QString Transfer_Db_Name(const QString &tempFolder);
