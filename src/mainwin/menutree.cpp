/*
 * Builds the main menu as one tree of entries, fixed once made, and opens what an entry names.
 * Windows register a show function under their name; the tree holds only names, so entry and
 * window meet in that table. A menu choice goes through Menu_Gate, which asks the right, takes the
 * job lock and register row, sets the globals the window reads, and then launches it.
 * Show_Menu_Window is the way in for a window wanted from elsewhere, with stricter rights. The
 * exit, backup and balance jobs at the end launch windows directly, because the menu has asked
 * their rights beforehand or they have none.
 */
#include "mainwin/menutree.h"
#include "core/editholds.h"

#include "core/entryregister.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "lookup/request.h"
#include "lookup/marker.h"
#include "mainwin/FrmColorSet.h"
#include "mainwin/frmExit.h"
#include "mainwin/openlock.h"
#include "mainwin/upgrade.h"
#include "masters/request.h"
#include "platform/msgbox.h"
#include "viewer/request.h"

#include <QCoreApplication>
#include <QHash>

// The style and title are used in one place, when Menu_Gate finds the entry register refusing the
// entry. An entry that needs another look for that message calls busy().
Menu_Entry::Menu_Entry() : busyStyle(vbInformation), busyTitle(QStringLiteral("Velmora")) {}

// An empty string leaves the matching step out of Menu_Gate. With gate("1.2", QString(),
// "Company") the right 1.2 is asked, no job lock is taken, and a register row is made under
// "Company". Like the other setters it returns the entry itself, so the calls can be chained while
// the tree is written.
Menu_Entry &Menu_Entry::gate(const QString &r, const QString &l, const QString &e)
{
    rights = r;
    lockKey = l;
    registerKey = e;
    return *this;
}

// The function is stored here and run by Menu_Gate just before the window opens, after right, lock
// and register have been passed. A refused entry therefore leaves the request globals as they
// were.
Menu_Entry &Menu_Entry::req(std::function<void()> f)
{
    request = std::move(f);
    return *this;
}

// Runs when the launcher has returned. That is after the window has closed only if the registered
// show function blocks until then, as the two with exec() in this file do.
Menu_Entry &Menu_Entry::after(std::function<void()> f)
{
    afterClose = std::move(f);
    return *this;
}

// Has an effect only on an entry with a register key, since the busy message belongs to the
// register and not to the job lock.
Menu_Entry &Menu_Entry::busy(int style, const QString &title)
{
    busyStyle = style;
    busyTitle = title;
    return *this;
}

// An entry with an action ends in Menu_Gate as soon as the action has run: its lock key, register
// key, request and afterClose are not looked at. An action that needs a lock must take it itself,
// as Multiple_Balance_Update does. The names in needed are windows that must be registered before
// the entry counts as available.
Menu_Entry &Menu_Entry::run(std::function<void()> f, const QStringList &needed)
{
    action = std::move(f);
    needs = needed;
    return *this;
}

namespace {

QHash<QString, std::function<void()>> &Launchers()
{
    // A static inside the function is built on first use, so a window can be registered during
    // start-up whatever the order in which the program's files are initialised.
    static QHash<QString, std::function<void()>> l;
    return l;
}

// The rights of the windows no menu entry opens, as they were registered.
QHash<QString, QStringList> &Registered_Rights()
{
    // Register_Menu_Window is the one writer. It drops the rights whenever it drops the launcher,
    // so a name found here has a launcher too.
    static QHash<QString, QStringList> r;
    return r;
}

// Shows the window without asking anything: for the menu's own entries,
// whose right the gate has already asked.
bool Launch(const QString &windowName)
{
    // Looks without inserting; operator[] would add an empty function for an unknown name, and the
    // window would then count as registered.
    auto it = Launchers().constFind(windowName);
    if (it == Launchers().constEnd())
        return false;
    // A copy: the window may register launchers while it is open.
    std::function<void()> show = it.value();
    // The function cannot be empty, because Register_Menu_Window removes a name instead of storing
    // an empty one. The true that follows means the show function was run and has returned; it
    // says nothing of what the user did in the window.
    show();
    return true;
}

// Gathers the different rights numbers of the entries that open one window, at whatever depth they
// stand. FrmLedRep has nine entries but yields eight numbers, because the cash book and the daily
// cash report both ask 3.10. The menuRights of a submenu are not gathered.
void Collect_Rights(const QVector<Menu_Entry> &entries, const QString &windowName, QStringList &rights)
{
    for (const Menu_Entry &e : entries) {
        Collect_Rights(e.children, windowName, rights);
        // The list may arrive already holding the numbers given at registration, so the test for
        // duplicates covers those as well.
        if (e.window == windowName && !e.rights.isEmpty() && !rights.contains(e.rights))
            rights << e.rights;
    }
}

std::function<void()> &Start_Hook()
{
    // Stays empty until Register_Main_Window_Start fills it, which is why Run_Main_Window_Start
    // tests it before calling.
    static std::function<void()> h;
    return h;
}

// Makes an entry that opens a window. Entries that run an action pass an empty window name and
// must be given run(), or there is nothing for them to launch.
Menu_Entry Item(const QString &caption, const QString &control, const QString &window,
                const QString &shortcut = QString())
{
    Menu_Entry e;
    e.caption = caption;
    e.control = control;
    e.window = window;
    e.shortcut = shortcut;
    return e;
}

Menu_Entry Sep()
{
    // Only the flag is set. Menu_Entry_Available answers for a separator before it looks at the
    // window name, so the name can stay empty.
    Menu_Entry e;
    e.separator = true;
    return e;
}

// Makes an entry that holds others. Its number goes into menuRights and not into rights, and
// Menu_Gate asks only rights. An entry below it is therefore not covered by the submenu's number
// and needs a gate() of its own.
Menu_Entry Sub(const QString &caption, const QString &control, QVector<Menu_Entry> children,
               const QString &menuRights = QString())
{
    Menu_Entry e;
    e.caption = caption;
    e.control = control;
    e.children = std::move(children);
    e.menuRights = menuRights;
    return e;
}

// Returns a function instead of setting the global now: the tree is built once, but the mode has
// to be set each time the entry is chosen. The text is captured by value because the tree outlives
// the argument.
std::function<void()> Mode(const QString &mode)
{
    return [mode] { Report_Mode = mode; };
}

// For reports that share one mode and differ by a number: "PurchaseRegister" is used with 1, 2 and
// 7 by three entries. Mode alone does not touch Report_Sub_Mode, which then keeps the value of an
// earlier request, so an entry whose window reads the number must use this function.
std::function<void()> Mode_Sub(const QString &mode, int sub)
{
    return [mode, sub] {
        Report_Mode = mode;
        Report_Sub_Mode = sub;
    };
}

// One small-master entry of the grid editor. A null text leaves its global
// as it is; "simple" entries go through Show_Simple_Master, which puts
// Com_Mas_Simple back to 0 when the editor has closed.
struct Grid_Request {
    // The entries fill this struct by position, so the order of the fields must not change without
    // changing each braced list in the tree.
    QString key, conn, table, title;
    int simple; // -1 leaves Com_Mas_Simple unchanged
    QString sql;
    bool viaSimpleMaster;
};

// Makes an entry for FrmComMas, the one window behind all the small masters. What it shows is
// handed over in globals set when the entry is chosen. The request is captured by value, since the
// caller's struct is a temporary that is gone once the tree is built.
Menu_Entry Grid_Editor(const QString &caption, const QString &control, const Grid_Request &g)
{
    Menu_Entry e = Item(caption, control, QStringLiteral("FrmComMas"));
    e.req([g] {
        // The tests ask isNull and not isEmpty, because the two differ: an empty text that is not
        // null is still written to its global, while a null one leaves the text of the previous
        // request in place.
        if (!g.key.isNull())
            Com_Mas_Key = g.key;
        if (!g.conn.isNull())
            Com_Mas_Conn = g.conn;
        if (!g.table.isNull())
            Com_Mas_Table = g.table;
        if (!g.title.isNull())
            Report_Key = g.title;
        // -1 skips the assignment, so Item Group Master and Entry Type open with the value that is
        // there at the time, while a 1 is written.
        if (g.simple >= 0)
            Com_Mas_Simple = qint16(g.simple);
        if (!g.sql.isNull())
            List_Sql = g.sql;
    });
    // Com_Mas_Simple is shared by the grid entries. Setting it back keeps this entry's 1 from
    // being found by a later entry that passes -1 and so writes nothing itself.
    if (g.viaSimpleMaster)
        e.after([] { Com_Mas_Simple = 0; });
    return e;
}

// Every entry asks a rights number of the rights catalogue, so that an
// administrator can withhold it from a user. Left without one: the chooser,
// which a user needs to reach a year at all, and the two exits.
QVector<Menu_Entry> Build_Tree()
{
    const QString N; // a null text: leaves that global unchanged
    const QString Conn = QStringLiteral("Conn");
    const QString MainConn = QStringLiteral("MainConn");
    // The control name is what Find_Menu_Entry searches for, and the first match wins, so a new
    // entry needs a name of its own. Look closely at the spelling: mnuItemMasetr opens
    // frmItemMaster, while mnuItemMaster under the utilities opens the grid editor on the
    // ItemMaster table.
    QVector<Menu_Entry> t;

    // "&Master Entry"
    t << Sub(QStringLiteral("&Master Entry"), QStringLiteral("Master"), {
        Item(QStringLiteral("Company Masters"), QStringLiteral("mnucompanymasters"), QStringLiteral("CompanyMast"))
            .gate(QStringLiteral("1.2"), QString(), QStringLiteral("Company")),
        Item(QStringLiteral("Company &Set"), QStringLiteral("MnuCompanySet"), QStringLiteral("CompanySet"), QStringLiteral("F12"))
            .req([] { Call_Code = 13; }),
        Item(QStringLiteral("Ledger Master"), QStringLiteral("ledgermast"), QStringLiteral("FrmLedgerMas"), QStringLiteral("F1"))
            .gate(QStringLiteral("1.3.1"), QString(), QStringLiteral("LedMain"))
            .req([] { Ledger_Mode = QStringLiteral("Main"); }),
        Sub(QStringLiteral("Account Master"), QStringLiteral("mnuAccountMaster"), {
            Item(QStringLiteral(" Group Master"), QStringLiteral("groupmast"), QStringLiteral("FrmGroupMaster"))
                .gate(QStringLiteral("1.4"), QStringLiteral("Group"), QStringLiteral("Group Master")),
            Grid_Editor(QStringLiteral(" Narration Master"), QStringLiteral("narrmnu"),
                        {Conn, Conn, QStringLiteral("Descrip"), QStringLiteral("Narration Master"), 1,
                         QStringLiteral("select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc"), false})
                .gate(QStringLiteral("1.6")),
            Item(QStringLiteral(" Document Master"), QStringLiteral("DocMenu"), QStringLiteral("FrmDoc"))
                .gate(QStringLiteral("1.5"), QStringLiteral("Document"), QStringLiteral("Document")),
        }),
        Sub(QStringLiteral("Trading Master"), QStringLiteral("mnuTradingMaster"), {
            Grid_Editor(QStringLiteral(" Station Master"), QStringLiteral("mnuStMaster"),
                        {QStringLiteral("stationmaster"), Conn, QStringLiteral("station"), QStringLiteral("station Master"), 1,
                         QStringLiteral("Select Autotrno,Name from station order by Name"), true})
                .gate(QStringLiteral("4.1.1")),
            Grid_Editor(QStringLiteral(" Unit Master"), QStringLiteral("MnuUnitMaster"),
                        {QStringLiteral("unitmaster"), MainConn, QStringLiteral("unitmast"), QStringLiteral("Unit Master"), 1,
                         QStringLiteral("Select * from unitmast order by Code"), true})
                .gate(QStringLiteral("4.1.2")),
            Item(QStringLiteral(" GST Rate Mast"), QStringLiteral("mnuGSTRateMast"), QStringLiteral("frmFormMasterNew"))
                .gate(QStringLiteral("4.1.3")),
            Item(QStringLiteral(" FormMaster"), QStringLiteral("mnuFormMaster"), QStringLiteral("frmFormMaster"), QStringLiteral("Ctrl+F"))
                .gate(QStringLiteral("4.1.4"), QString(), QStringLiteral("FORM MASTER")),
            Grid_Editor(QStringLiteral(" Item Group Master"), QStringLiteral("mnuItemGroupMaster"),
                        {N, MainConn, QStringLiteral("itemgroupmaster"), QStringLiteral("Item Group Master"), -1,
                         QStringLiteral("Select Autotrno,Code,Name from itemgroupmaster order by Code"), false})
                .gate(QStringLiteral("4.1.5")),
            Item(QStringLiteral(" Item Master"), QStringLiteral("mnuItemMasetr"), QStringLiteral("frmItemMaster"), QStringLiteral("Ctrl+I"))
                .gate(QStringLiteral("4.1.6"), QString(), QStringLiteral("ITEM MASTER")),
            Item(QStringLiteral(" Length Master"), QStringLiteral("mnuLenMaster"), QStringLiteral("frmLengthRangeMast"), QStringLiteral("Ctrl+L"))
                .gate(QStringLiteral("4.1.9")),
            Grid_Editor(QStringLiteral(" URP Wood"), QStringLiteral("mnuURPWood"),
                        {QStringLiteral("itemgrp"), Conn, QStringLiteral("itemgrp"), QStringLiteral("Wood Master"), 1,
                         QStringLiteral("Select Autotrno,Name from itemgrp order by Name"), true})
                .gate(QStringLiteral("4.1.10")),
            Grid_Editor(QStringLiteral(" Transport Master"), QStringLiteral("mnuTransMaster"),
                        {QStringLiteral("TransportMast"), Conn, QStringLiteral("TransportMast"), QStringLiteral("Transport Master"), 1,
                         QStringLiteral("Select Autotrno,Name,Owner,Address from TransportMast order by Name"), true})
                .gate(QStringLiteral("4.1.11")),
            Item(QStringLiteral(" Consignee Master"), QStringLiteral("mnuconsignee"), QStringLiteral("frmConsignee"))
                .gate(QStringLiteral("4.1.12")),
            Grid_Editor(QStringLiteral(" Other Tax Master"), QStringLiteral("Othertaxmenu"),
                        {QStringLiteral(""), MainConn, QStringLiteral("INVTAX"), N, 1,
                         QStringLiteral("SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"), false})
                .gate(QStringLiteral("4.1.7")),
            Grid_Editor(QStringLiteral(" Entry Type"), QStringLiteral("mnuEntryType"),
                        {N, MainConn, QStringLiteral("EntryType"), QStringLiteral("Entry Type"), -1,
                         QStringLiteral("Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno"), false})
                .gate(QStringLiteral("4.1.13")),
            Item(QStringLiteral(" Bill Series"), QStringLiteral("mnubillSr"), QStringLiteral("FrmBillSr"))
                .gate(QStringLiteral("4.1.8"), QStringLiteral("BillSeries"), QStringLiteral("BillSeries")),
        }),
        Sub(QStringLiteral("Opening Master"), QStringLiteral("mnuOpeningMaster"), {
            Item(QStringLiteral(" Opening Bill"), QStringLiteral("mnuopeningbill1"), QStringLiteral("OpeningBill"))
                .gate(QStringLiteral("1.7"), QString(), QStringLiteral("Opening Bill"))
                .busy(vbInformation, QString()),
            Item(QStringLiteral(" Uncleared Bank"), QStringLiteral("mnuunclearedbank1"), QStringLiteral("OpUnBnkEntry"))
                .gate(QStringLiteral("1.8"), QString(), QStringLiteral("Op Bank"))
                .busy(vbInformation, QString()),
        }),
        Sep(),
        Item(QStringLiteral(" Exit"), QStringLiteral("exitmnu"), QString()).run(Exit_System),
    }, QStringLiteral("1"));

    // "Trading &Entry"
    t << Sub(QStringLiteral("Trading &Entry"), QStringLiteral("mnuTradingEntry"), {
        Item(QStringLiteral("Purchase Order Entry"), QStringLiteral("mnuPOEntry"), QStringLiteral("frmSJOEntry"), QStringLiteral("F6"))
            .gate(QStringLiteral("4.2.1"), QString(), QStringLiteral("PURCHASE ORDER")),
        Item(QStringLiteral("UR Purchase Entry"), QStringLiteral("mnuurPurchase"), QStringLiteral("FrmPurEntry"))
            .gate(QStringLiteral("4.2.2"), QString(), QStringLiteral("UR PURCHASE")),
        Item(QStringLiteral("Purchase Entry"), QStringLiteral("mnuPurchaseEntry"), QStringLiteral("frmPurchaseEntry"), QStringLiteral("F3"))
            .gate(QStringLiteral("4.2.3"), QString(), QStringLiteral("PURCHASE")),
        Item(QStringLiteral("Invoice Entry"), QStringLiteral("mnuInvoiceEntry"), QStringLiteral("frmInvoice"), QStringLiteral("F4"))
            .gate(QStringLiteral("4.2.4"), QString(), QStringLiteral("INVOICE")),
        Item(QStringLiteral("Invoice Entry (CMT)"), QStringLiteral("mnuInvoiceCMT"), QStringLiteral("frmInvoiceCMT"))
            .gate(QStringLiteral("4.2.5"), QString(), QStringLiteral("INVOICE_CMT")),
        Item(QStringLiteral("Invoice Entry (Size)"), QStringLiteral("mnuinvEntryQtms"), QStringLiteral("frmSale"), QStringLiteral("F5"))
            .gate(QStringLiteral("4.2.6"), QString(), QStringLiteral("INVOICE_Qtms")),
        Item(QStringLiteral("Invoice Roundwood"), QStringLiteral("mnuInvoiceRoundwood"), QStringLiteral("frmSale_R"), QStringLiteral("F7"))
            .gate(QStringLiteral("4.2.7"), QString(), QStringLiteral("INVOICE_R")),
        Item(QStringLiteral("Delivery Challan"), QStringLiteral("mnuDelchalan"), QStringLiteral("frmDeliveryEnt"))
            .gate(QStringLiteral("4.2.8"), QString(), QStringLiteral("DELIVERY CHALLAN")),
        Sep(),
        Item(QStringLiteral("Form Issue Entry For Purchase"), QStringLiteral("mnuFormIssueEntryForPurchase"), QStringLiteral("FrmReport1"))
            .gate(QStringLiteral("4.2.9")).req(Mode(QStringLiteral("FormIssue"))),
        Item(QStringLiteral("Form Receive Entry For Invoice"), QStringLiteral("mnuformrecEntForInv"), QStringLiteral("FrmReport1"))
            .gate(QStringLiteral("4.2.10")).req(Mode(QStringLiteral("FormReceive"))),
    });

    // "GST Trading Entry"
    t << Sub(QStringLiteral("GST Trading Entry"), QStringLiteral("mnuGSTTradEntry"), {
        Item(QStringLiteral("URD Purchase / Expense Entry"), QStringLiteral("mnuURDPurchaseExpGST"), QStringLiteral("frmPurchaseGST2"))
            .gate(QStringLiteral("4.3.1"), QString(), QStringLiteral("GST URD PURCHASE")),
        Item(QStringLiteral("Purchase Entry"), QStringLiteral("mnuPurchaseEntryGST"), QStringLiteral("frmPurchaseGST1"))
            .gate(QStringLiteral("4.3.2"), QString(), QStringLiteral("GST PURCHASE")),
        Item(QStringLiteral("Invoice Entry"), QStringLiteral("mnuInvoiceEntryGST"), QStringLiteral("frmInvoiceGST11"))
            .gate(QStringLiteral("4.3.3"), QString(), QStringLiteral("GST INVOICE")),
        Item(QStringLiteral("Invoice Entry (CMT)"), QStringLiteral("mnuGSTCMTInvoice"), QStringLiteral("frmInvoiceGST12"))
            .gate(QStringLiteral("4.3.4"), QString(), QStringLiteral("GST INVOICE_CMT")),
        Item(QStringLiteral("Invoice Entry (SIZE)"), QStringLiteral("mnuInvoiceEntrySizeGST"), QStringLiteral("frmInvoiceGST13"))
            .gate(QStringLiteral("4.3.5"), QString(), QStringLiteral("GST INVOICE_Qtms")),
        Item(QStringLiteral("Invoice Entry (Round Wood)"), QStringLiteral("mnuInvoiceEntryRoundWood"), QStringLiteral("frmInvoiceGST14"))
            .gate(QStringLiteral("4.3.6"), QString(), QStringLiteral("GST INVOICE_R")),
    });

    // "&Account Entry"
    t << Sub(QStringLiteral("&Account Entry"), QStringLiteral("MnuAccountEntry"), {
        Item(QStringLiteral(" Transaction Entry"), QStringLiteral("tranmnu"), QStringLiteral("FrmTransnew"), QStringLiteral("F2"))
            .gate(QStringLiteral("2.1"), QString(), QStringLiteral("TRANSACTION")),
        Item(QStringLiteral(" Advance Transfer"), QStringLiteral("mnuAdvanceTransfer"), QStringLiteral("FrmParaTrans"))
            .gate(QStringLiteral("2.1.e"), QString(), QStringLiteral("Advance Transfer")),
        Sep(),
        Item(QStringLiteral(" Bank Reconciliation - Unclear"), QStringLiteral("mnubnkreconsunclr"), QStringLiteral("FrmBankUnclear"))
            .gate(QStringLiteral("2.3"), QString(), QStringLiteral("UnClearBank")),
        Item(QStringLiteral(" Bank Reconciliation -clear"), QStringLiteral("mnubnkreconsClr"), QStringLiteral("FrmBankClear"))
            .gate(QStringLiteral("2.4"), QString(), QStringLiteral("ClearBank")),
    });

    // "Account &Report"
    const QString LedRep = QStringLiteral("FrmLedRep");
    // Many entries below open the same window and differ only in the request. Through the menu
    // each asks just its own number, but Show_Menu_Window knows only the window name and asks the
    // numbers of all of them.
    const QString Final = QStringLiteral("FinalRep");
    // Lock key and mode are separate texts even where they look alike: the trading account locks
    // "Tradsim" but requests "TradSim", and the two go to different places. The number 3.10 stands
    // on both the cash book and the daily cash entry, so withholding it closes both.
    t << Sub(QStringLiteral("Account &Report"), QStringLiteral("reportmnu"), {
        Item(QStringLiteral("Voucher Print"), QStringLiteral("prnvouchmnu"), QStringLiteral("FrmTrAdj"))
            .gate(QStringLiteral("2.2")).req(Mode(QStringLiteral("PrintVou"))),
        Item(QStringLiteral("Deprecition Report"), QStringLiteral("mnudeprecitionrepo"), QStringLiteral("FrmReport"))
            .gate(QStringLiteral("3.2")).req(Mode(QStringLiteral("rptDepreciation"))),
        Item(QStringLiteral("&Journal"), QStringLiteral("mnujournal"), LedRep).gate(QStringLiteral("3.1")).req(Mode(QStringLiteral("J/V"))),
        Sep(),
        Item(QStringLiteral("General Ledger"), QStringLiteral("mnugeneralledger"), LedRep)
            .gate(QStringLiteral("3.3")).req(Mode(QStringLiteral("General Ledger"))),
        Item(QStringLiteral("Summary Ledger"), QStringLiteral("mnusummledger"), LedRep)
            .gate(QStringLiteral("3.4")).req(Mode(QStringLiteral("Summary Ledger"))),
        Sep(),
        Item(QStringLiteral("BankBook Register"), QStringLiteral("mnubankbook"), LedRep)
            .gate(QStringLiteral("3.6")).req(Mode(QStringLiteral("Bank Book"))),
        Item(QStringLiteral("CashBook Register"), QStringLiteral("mnucashbook"), LedRep)
            .gate(QStringLiteral("3.10")).req(Mode(QStringLiteral("Cash Book"))),
        Item(QStringLiteral("-Ve Cash / Bank Register"), QStringLiteral("mnunegcashbankReg"), QStringLiteral("FrmReport1"))
            .gate(QStringLiteral("3.5")).req(Mode(QStringLiteral("LedgerNeg"))),
        Sep(),
        Sub(QStringLiteral("OutStanding Reports"), QStringLiteral("mnuoutstanding"), {
            Item(QStringLiteral("Debtors"), QStringLiteral("mnudebtors"), QStringLiteral("DtAskRepo"))
                .gate(QStringLiteral("3.7.1")).req(Mode(QStringLiteral("D"))),
            Item(QStringLiteral("Creditors"), QStringLiteral("mnucreditors"), QStringLiteral("DtAskRepo"))
                .gate(QStringLiteral("3.7.2")).req(Mode(QStringLiteral("C"))),
            Item(QStringLiteral("Out Standing / Ledger Closing Balance Report"), QStringLiteral("mnuOutStanLedClBal"),
                 QStringLiteral("FrmReport1"))
                .gate(QStringLiteral("3.7.3")).req(Mode(QStringLiteral("OutStanLedClBal"))),
        }),
        Item(QStringLiteral("&Aging Report"), QStringLiteral("mnuAging"), QStringLiteral("DtAskRepo"))
            .gate(QStringLiteral("3.8")).req(Mode(QStringLiteral("Aging"))),
        Sep(),
        Item(QStringLiteral("DailyBank Transaction"), QStringLiteral("mnudailybank"), LedRep)
            .gate(QStringLiteral("3.9")).req(Mode(QStringLiteral("DailyBank"))),
        Item(QStringLiteral("DailyCash Transaction"), QStringLiteral("mnudailyCashTran"), LedRep)
            .gate(QStringLiteral("3.10")).req(Mode(QStringLiteral("DailyCash"))),
        Item(QStringLiteral("Bank Reconcilation - Clear"), QStringLiteral("mnuclear"), LedRep)
            .gate(QStringLiteral("3.13")).req(Mode(QStringLiteral("Bank ReconC"))),
        Item(QStringLiteral("Bank Reconcilation - UnClear"), QStringLiteral("mnuuncleared"), LedRep)
            .gate(QStringLiteral("3.14")).req(Mode(QStringLiteral("Bank ReconU"))),
        Sep(),
        Sub(QStringLiteral("Final Accounts"), QStringLiteral("mnufinal"), {
            Sub(QStringLiteral("Trial Balance"), QStringLiteral("mnuTrialBalance"), {
                Item(QStringLiteral("Opening"), QStringLiteral("mnuOpening"), Final).gate(QStringLiteral("3.11.1")).req([] {
                    // Mode would set Report_Mode only. The two trial balances also set Report_Key,
                    // which the other FinalRep entries leave as they find it.
                    Report_Key = QStringLiteral("Trial");
                    Report_Mode = QStringLiteral("Trial");
                }),
                Item(QStringLiteral("Datewise Trial Balance"), QStringLiteral("mnuDatewiseTrialBalance"), QStringLiteral("FrmReport1"))
                    .gate(QStringLiteral("3.11.2")).req(Mode(QStringLiteral("DateWiseTrialBal"))),
                Item(QStringLiteral("Closing"), QStringLiteral("mnuclosing"), Final).gate(QStringLiteral("3.11.3")).req([] {
                    // Key and mode carry the same text here, as for the opening trial balance.
                    // Opening and closing use the same window, so these two globals are all that
                    // tells them apart.
                    Report_Key = QStringLiteral("ClosingSimple");
                    Report_Mode = QStringLiteral("ClosingSimple");
                }),
            }),
            Item(QStringLiteral("Trading A/C"), QStringLiteral("mnuTrading"), Final)
                .gate(QStringLiteral("3.11.4"), QStringLiteral("Tradsim")).req(Mode(QStringLiteral("TradSim"))),
            Item(QStringLiteral("&Profit and Loss"), QStringLiteral("mnupandl"), Final)
                .gate(QStringLiteral("3.11.5"), QStringLiteral("P&Lsim")).req(Mode(QStringLiteral("P&LSim"))),
            Sub(QStringLiteral("&Balance Sheet"), QStringLiteral("mnubalnce1"), {
                Item(QStringLiteral("Simple"), QStringLiteral("mnubalnce"), Final)
                    .gate(QStringLiteral("3.11.6"), QStringLiteral("Balsim")).req(Mode(QStringLiteral("BalSim"))),
                Item(QStringLiteral("Groupwise"), QStringLiteral("mnuBalgrpSheet"), QStringLiteral("FrmReport1"))
                    .gate(QStringLiteral("3.11.7")).req(Mode(QStringLiteral("GroupwiseBal"))),
            }),
        }),
    }, QStringLiteral("3"));

    // "&Trading Reports"
    const QString Rep = QStringLiteral("FrmReport");
    // Differs from Rep by one character but names another launcher. The mode is sent to the window
    // named beside it, so the two must be moved together.
    const QString Rep1 = QStringLiteral("FrmReport1");
    // Several pairs share one number on purpose of the gate: Detail and Summary of the purchase
    // audit both ask 5.5.1, so a user has both or neither. Splitting such a pair takes a new
    // number for one of the two entries.
    t << Sub(QStringLiteral("&Trading Reports"), QStringLiteral("mnuTradingRep"), {
        Item(QStringLiteral("GST Reports"), QStringLiteral("mnuGSTReports"), Rep).gate(QStringLiteral("5.1")).req(Mode(QStringLiteral("GSTReports"))),
        Sub(QStringLiteral("Register"), QStringLiteral("mnuregister"), {
            Item(QStringLiteral("Inward Register"), QStringLiteral("mnuPurReg"), Rep).gate(QStringLiteral("5.2.1")).req(Mode_Sub(QStringLiteral("InwardRegister"), 1)),
            Item(QStringLiteral("Outward Register"), QStringLiteral("mnuSaleRegister"), Rep).gate(QStringLiteral("5.2.2")).req(Mode_Sub(QStringLiteral("OutwardRegister"), 2)),
            Item(QStringLiteral("Purchase Register"), QStringLiteral("mnuPurReg1"), Rep).gate(QStringLiteral("5.2.3")).req(Mode_Sub(QStringLiteral("PurchaseRegister"), 1)),
            Item(QStringLiteral("Sale Register"), QStringLiteral("mnuSalesRegister1"), Rep).gate(QStringLiteral("5.2.4")).req(Mode_Sub(QStringLiteral("PurchaseRegister"), 2)),
            Item(QStringLiteral("RCM Register"), QStringLiteral("mnuRCMReg"), Rep).gate(QStringLiteral("5.2.5")).req(Mode_Sub(QStringLiteral("PurchaseRegister"), 7)),
        }),
        Sub(QStringLiteral("Purchase Order"), QStringLiteral("mnuporepo"), {
            Item(QStringLiteral("Pending Order Register"), QStringLiteral("mnuPendingOrderDer"), Rep).gate(QStringLiteral("5.3.1")).req(Mode(QStringLiteral("rptPendingOrder"))),
            Item(QStringLiteral("Partywise Order Detail"), QStringLiteral("mnupartyorderdet"), Rep).gate(QStringLiteral("5.3.2")).req(Mode(QStringLiteral("rptOrderDetail"))),
        }),
        Sub(QStringLiteral("Partywise Monthly Analysis"), QStringLiteral("mnuPartyMonthlyAnalysis"), {
            Item(QStringLiteral("Purchase Wise"), QStringLiteral("mnuPurchaseWise"), Rep).gate(QStringLiteral("5.4.1")).req(Mode_Sub(QStringLiteral("PartywiseMonthlyReport"), 5)),
            Item(QStringLiteral("Sale Wise"), QStringLiteral("mnusalewise"), Rep).gate(QStringLiteral("5.4.2")).req(Mode_Sub(QStringLiteral("PartywiseMonthlyReport"), 6)),
        }),
        Sub(QStringLiteral("Audit Register"), QStringLiteral("mnuAuditReg"), {
            Sub(QStringLiteral("Purchase"), QStringLiteral("mnuPurchaseAudit"), {
                Item(QStringLiteral("Detail"), QStringLiteral("PurAuditRegDet"), Rep1).gate(QStringLiteral("5.5.1")).req(Mode(QStringLiteral("PurAuditReg"))),
                Item(QStringLiteral("Summary"), QStringLiteral("PurAuditRegSumm"), Rep1).gate(QStringLiteral("5.5.1")).req(Mode(QStringLiteral("PurAuditRegSumm"))),
            }),
            Sub(QStringLiteral("Sale"), QStringLiteral("mnuSaleAuditReg"), {
                Item(QStringLiteral("Detail"), QStringLiteral("SaleAuditRegDet"), Rep1).gate(QStringLiteral("5.5.2")).req(Mode(QStringLiteral("SaleAuditReg"))),
                Item(QStringLiteral("Summary"), QStringLiteral("SaleAuditRegSumm"), Rep1).gate(QStringLiteral("5.5.2")).req(Mode(QStringLiteral("SaleAuditRegSumm"))),
            }),
        }),
        Sub(QStringLiteral("Check List Report"), QStringLiteral("mnuchecklistrepo"), {
            Item(QStringLiteral("Purchase"), QStringLiteral("mnuchecklistrepoPur"), Rep1).gate(QStringLiteral("5.6.1")).req(Mode_Sub(QStringLiteral("PurSaleCheckList"), 5)),
            Item(QStringLiteral("Sale"), QStringLiteral("mnuchecklistrepoSale"), Rep1).gate(QStringLiteral("5.6.2")).req(Mode_Sub(QStringLiteral("PurSaleCheckList"), 6)),
        }),
        Sub(QStringLiteral("Formwise Register"), QStringLiteral("mnuFormRegister"), {
            Item(QStringLiteral("Form 201 A"), QStringLiteral("form201a"), Rep).gate(QStringLiteral("5.7.1")).req(Mode(QStringLiteral("Sale201ARegister"))),
            Item(QStringLiteral("Form 201 B"), QStringLiteral("munform201b"), Rep).gate(QStringLiteral("5.7.2")).req(Mode(QStringLiteral("Purchase201ARegister"))),
            Item(QStringLiteral("Form 201 C"), QStringLiteral("form201c"), Rep).gate(QStringLiteral("5.7.3")).req(Mode(QStringLiteral("FORM201C"))),
        }),
        Sub(QStringLiteral("Purchase Report"), QStringLiteral("mnuPurchaseReport"), {
            Sub(QStringLiteral("Party Wise"), QStringLiteral("mnuPurParty"), {
                Item(QStringLiteral("Detail"), QStringLiteral("mnuPurPartyDet"), Rep).gate(QStringLiteral("5.8.1")).req(Mode(QStringLiteral("PurPartyDet"))),
                Item(QStringLiteral("Summary"), QStringLiteral("mnuPurPartySumm"), Rep).gate(QStringLiteral("5.8.1")).req(Mode(QStringLiteral("PurPartySumm"))),
            }),
            Sub(QStringLiteral("Item Wise"), QStringLiteral("mnuPuritem"), {
                Item(QStringLiteral("Detail"), QStringLiteral("mnuPuritemDet"), Rep).gate(QStringLiteral("5.8.2")).req(Mode(QStringLiteral("PurItemDet"))),
                Item(QStringLiteral("Summary"), QStringLiteral("mnuPuritemSumm"), Rep).gate(QStringLiteral("5.8.2")).req(Mode(QStringLiteral("PurItemSumm"))),
            }),
        }),
        Sub(QStringLiteral("Sale Report"), QStringLiteral("mnuSaleReport"), {
            Sub(QStringLiteral("Party Wise"), QStringLiteral("mnuSaleParty"), {
                Item(QStringLiteral("Detail"), QStringLiteral("mnuSalePartyDet"), Rep).gate(QStringLiteral("5.9.1")).req(Mode(QStringLiteral("SalePartyDet"))),
                Item(QStringLiteral("Summary"), QStringLiteral("mnuSalePartySumm"), Rep).gate(QStringLiteral("5.9.1")).req(Mode(QStringLiteral("SalePartySumm"))),
            }),
            Sub(QStringLiteral("Item Wise"), QStringLiteral("mnuSaleitem"), {
                Item(QStringLiteral("Detail"), QStringLiteral("mnuSaleitemDet"), Rep).gate(QStringLiteral("5.9.2")).req(Mode(QStringLiteral("SaleItemDet"))),
                Item(QStringLiteral("Summary"), QStringLiteral("mnuSaleitemSumm"), Rep).gate(QStringLiteral("5.9.2")).req(Mode(QStringLiteral("SaleItemSumm"))),
            }),
        }),
        Sub(QStringLiteral("Stock Report"), QStringLiteral("mnuStockReport"), {
            Sub(QStringLiteral("Stock Detail"), QStringLiteral("mnuStockDetail"), {
                Item(QStringLiteral("With Qty"), QStringLiteral("mnuStockDetailQty"), Rep).gate(QStringLiteral("5.10.1")).req(Mode(QStringLiteral("ItemStkDetail"))),
                Item(QStringLiteral("With Value"), QStringLiteral("mnuStockDetailVal"), Rep).gate(QStringLiteral("5.10.1")).req(Mode(QStringLiteral("ItemStkDetailVal"))),
            }),
            Sub(QStringLiteral("Stock Summary"), QStringLiteral("mnuStockSummary"), {
                Item(QStringLiteral("With Qty"), QStringLiteral("mnuStockSummaryQty"), Rep).gate(QStringLiteral("5.10.2")).req(Mode(QStringLiteral("ItemStkSumm"))),
                Item(QStringLiteral("With Value"), QStringLiteral("mnuStockSummaryVal"), Rep).gate(QStringLiteral("5.10.2")).req(Mode(QStringLiteral("ItemStkSummVal"))),
            }),
        }),
        Sub(QStringLiteral("Purchase Issue Form"), QStringLiteral("mnuPurissForm"), {
            Item(QStringLiteral("Pending"), QStringLiteral("mnuPurissFormPending"), Rep1).gate(QStringLiteral("5.11")).req(Mode(QStringLiteral("IssFormPen"))),
            Item(QStringLiteral("Issue"), QStringLiteral("mnuPurissFormIssue"), Rep1).gate(QStringLiteral("5.11")).req(Mode(QStringLiteral("IssFormIss"))),
        }),
        Sub(QStringLiteral("Invoice Receive Form"), QStringLiteral("mnuInvRecForm"), {
            Item(QStringLiteral("Pending"), QStringLiteral("mnuInvRecFormPending"), Rep1).gate(QStringLiteral("5.12")).req(Mode(QStringLiteral("RecFormPen"))),
            Item(QStringLiteral("Issue"), QStringLiteral("mnuInvRecFormIssue"), Rep1).gate(QStringLiteral("5.12")).req(Mode(QStringLiteral("RecFormIss"))),
        }),
    });

    // "&Utility"
    t << Sub(QStringLiteral("&Utility"), QStringLiteral("Utilmnu"), {
        Item(QStringLiteral("Update Database"), QStringLiteral("mnuDatabase"), QString()).gate(QStringLiteral("6.1")).run(Update_Database),
        Item(QStringLiteral("&Open Lock"), QStringLiteral("MnuOpenLock"), QString()).gate(QStringLiteral("6.2")).run(Open_Lock),
        Item(QStringLiteral("&Posting"), QStringLiteral("postingmnu"), QStringLiteral("WaitFrm"))
            .gate(QStringLiteral("6.8"), QStringLiteral("DataPost")).req([] { Post_Mode = QStringLiteral("All"); }),
        Item(QStringLiteral("&Backup Data"), QStringLiteral("backupmnu"), QString()).gate(QStringLiteral("6.4")).run(Backup_Data),
        // The window also asks its own code and confirmation and refuses
        // while anyone is in an entry window.
        Item(QStringLiteral("&Initialize"), QStringLiteral("mnuInitialize"), QStringLiteral("FrmInit")).gate(QStringLiteral("6.11")),
        Sep(),
        Item(QStringLiteral("&Year-End "), QStringLiteral("yearendmnu"), QStringLiteral("YearEnd"))
            .gate(QStringLiteral("6.5"), QStringLiteral("YearEnd")),
        Item(QStringLiteral("&Para Entry"), QStringLiteral("paraentmnu"), QStringLiteral("FrmPara"))
            .gate(QStringLiteral("6.6"), QStringLiteral("ParaEnt"), QStringLiteral("Para Entry")),
        Sub(QStringLiteral("&Other"), QStringLiteral("othermnu"), {
            Item(QStringLiteral("&Password"), QStringLiteral("passwordmnu"), QStringLiteral("Rights"))
                .gate(QStringLiteral("6.7.6"), QStringLiteral("PassChange"), QStringLiteral("mPassword"))
                .req([] { Rights_Mode = QStringLiteral("Pass"); }),
            Item(QStringLiteral("&User Rights"), QStringLiteral("usermnu"), QStringLiteral("Rights"))
                .gate(QStringLiteral("6.7.7"), QStringLiteral("UserRights"), QStringLiteral("User Rights"))
                .req([] { Rights_Mode = QStringLiteral("Rights"); }),
        }, QStringLiteral("6.7")),
        Sub(QStringLiteral("Update Master"), QStringLiteral("mnuUpdateMaster"), {
            Grid_Editor(QStringLiteral("Item Master"), QStringLiteral("mnuItemMaster"),
                        {N, MainConn, QStringLiteral("ItemMaster"), QStringLiteral("ItemMaster"), 1,
                         QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno"), true})
                .gate(QStringLiteral("6.10.1")),
            Item(QStringLiteral("Multiple Balance Update"), QStringLiteral("mnumulbalupdate"), QString())
                .gate(QStringLiteral("6.10.2"))
                .run(Multiple_Balance_Update, {QStringLiteral("SelectedHelpXarray"), QStringLiteral("FrmComMas")}),
        }),
        Item(QStringLiteral("Adjust Transaction"), QStringLiteral("mnuAdjustTran"), QStringLiteral("FrmTrAdj"))
            .gate(QStringLiteral("6.9")).req(Mode(QStringLiteral("AdjustTran"))),
        Item(QStringLiteral("Colour Set"), QStringLiteral("mnucolorset"), QStringLiteral("FrmColorSet")).gate(QStringLiteral("6.12")),
        // The year-lock window has no entry of its own in the tree; it lives here.
        Item(QStringLiteral("Year &Lock"), QStringLiteral("mnuYearLock"), QStringLiteral("YearLock")).gate(QStringLiteral("6.13")),
    }, QStringLiteral("6"));

    // "E&xit System": no submenu, runs the exit at once.
    t << Item(QStringLiteral("E&xit System"), QStringLiteral("MnuExit"), QString()).run(Exit_System);
    return t;
}

// Searches depth first, an entry before its children, and returns the first match. The loop
// variable has to stay a reference, because its address is handed out; the address of a copy would
// be dead on return.
const Menu_Entry *Find_In(const QVector<Menu_Entry> &entries, const QString &control)
{
    for (const Menu_Entry &e : entries) {
        if (e.control == control)
            return &e;
        if (const Menu_Entry *found = Find_In(e.children, control))
            return found;
    }
    return nullptr;
}

// The windows this file can show itself. A name that is already registered is left alone, so a
// launcher set earlier by other code wins. This runs from Main_Menu_Tree, so the tree has to have
// been asked for once before Launch can find "frmExit" or "FrmColorSet" here.
void Register_Own_Windows()
{
    if (!Menu_Window_Registered(QStringLiteral("FrmColorSet")))
        Register_Menu_Window(QStringLiteral("FrmColorSet"), [] {
            // Built on the stack inside the launcher, so each opening starts with a new window,
            // and it is destroyed when exec() returns.
            FrmColorSet w;
            w.exec();
        });
    if (!Menu_Window_Registered(QStringLiteral("frmExit")))
        Register_Menu_Window(QStringLiteral("frmExit"), [] {
            // Exit and backup share this window. The caller says which is meant by setting
            // Call_Code to 31 or 32 before launching.
            frmExit w;
            w.exec();
        });
}

} // namespace

// Hands out the one tree of the program. It is built on the first call, and later calls get the
// same object, so references and pointers into it stay good while the program runs.
const QVector<Menu_Entry> &Main_Menu_Tree()
{
    static const QVector<Menu_Entry> tree = Build_Tree();
    // Stands outside the static's initialiser and so runs on each call: if one of the two names
    // has been unregistered since, it is put back.
    Register_Own_Windows();
    return tree;
}

// Returns null when no entry has that control name. A pointer that is found may be kept, because
// the tree is static and is not changed after it is built.
const Menu_Entry *Find_Menu_Entry(const QString &control)
{
    return Find_In(Main_Menu_Tree(), control);
}

// Registering a name again replaces its launcher, and an empty show function takes the window out
// again, together with its rights.
void Register_Menu_Window(const QString &windowName, std::function<void()> show, const QStringList &rights)
{
    if (show)
        Launchers().insert(windowName, std::move(show));
    else
        Launchers().remove(windowName);
    // The removal in the other case matters when a name is registered a second time without
    // rights: the numbers of the first registration would otherwise still be asked.
    if (show && !rights.isEmpty())
        Registered_Rights().insert(windowName, rights);
    else
        Registered_Rights().remove(windowName);
}

bool Menu_Window_Registered(const QString &windowName)
{
    return Launchers().contains(windowName);
}

QStringList Registered_Menu_Windows()
{
    QStringList names = Launchers().keys();
    // A QHash gives its keys in no fixed order; sorting makes the list the same from one call to
    // the next.
    names.sort();
    return names;
}

// Starts with the numbers given at registration and adds those of the menu entries that open the
// window. For FinalRep the menu adds 3.11.1, 3.11.3, 3.11.4, 3.11.5 and 3.11.6.
QStringList Window_Rights(const QString &windowName)
{
    QStringList rights = Registered_Rights().value(windowName);
    Collect_Rights(Main_Menu_Tree(), windowName, rights);
    return rights;
}

// The user must hold all the numbers, since the window name does not tell which of its entries is
// meant. The window Rights, for example, needs both 6.7.6 and 6.7.7, though each menu entry asks
// only one of them. A window without numbers passes.
bool Check_Window_Rights(const QString &windowName)
{
    for (const QString &number : Window_Rights(windowName))
        if (!Check_Rights(number))
            return false;
    return true;
}

bool Menu_Entry_Available(const Menu_Entry &entry)
{
    // A submenu counts as available even when none of its children is; the children are judged one
    // by one when they are asked about themselves.
    if (entry.separator || entry.isMenu())
        return true;
    // Comes before the window test because action entries have an empty window name and would fail
    // it. Multiple Balance Update needs both SelectedHelpXarray and FrmComMas, and one missing
    // makes it unavailable. An action with no needs is available at once.
    if (entry.action) {
        for (const QString &w : entry.needs)
            if (!Menu_Window_Registered(w))
                return false;
        return true;
    }
    return Menu_Window_Registered(entry.window);
}

namespace {

// What an entry has taken, given back however the entry ends: the register
// row first, then the job lock.
class Entry_Hold {
public:
    // Takes over a lock the caller already holds; it does not lock anything itself. Build it only
    // after Lock_Form_Entry has granted the key, or with an empty key when there is no lock to
    // give back.
    explicit Entry_Hold(const QString &lockKey) : m_lockKey(lockKey) {}
    // A copy would carry the same key and flag, and both objects would then give back the same
    // lock and row.
    Entry_Hold(const Entry_Hold &) = delete;
    Entry_Hold &operator=(const Entry_Hold &) = delete;
    ~Entry_Hold()
    {
        // Release can throw, and an exception leaving a destructor ends the program. It may also
        // run while another exception is unwinding, so whatever release throws is dropped here.
        try {
            release();
        } catch (...) {
        }
    }
    // To be called only after Enter_Entry_Form has said yes. Calling it earlier would make release
    // leave a register row that this entry never got.
    void registered(const QString &registerKey)
    {
        m_registerKey = registerKey;
        m_registered = true;
    }
    // May be called more than once: the flag and the key are cleared as things are given back, so
    // a second call finds nothing to do. Menu_Gate relies on this, since Run_Trapped, its own last
    // lines and the destructor can all call it for one entry.
    void release()
    {
        // The flag falls only after Leave_Entry_Form has returned. If that call throws, the flag
        // is still up, and the destructor tries once more.
        if (m_registered)
            Leave_Entry_Form(m_registerKey);
        m_registered = false;
        if (!m_lockKey.isEmpty())
            Unlock_Form_Entry(m_lockKey);
        m_lockKey.clear();
    }

private:
    // Empty means there is no lock to give back, either because none was taken or because it has
    // been returned.
    QString m_lockKey;
    QString m_registerKey;
    // Kept apart from the key, so that having a row does not depend on what the key text is.
    bool m_registered = false;
};

// Runs an entry's window or action; a failure in it is shown titled like
// every trap, once the entry's hold has been given back. Answers false then.
bool Run_Trapped(Entry_Hold *hold, const std::function<void()> &body)
{
    // The catch blocks only note the text. The message is shown after them, so that the hold can
    // be given back first and the lock and row are not kept while the message is on the screen.
    QString failure;
    try {
        body();
        return true;
    } catch (const db::DbError &e) {
        // DbError has a handler of its own, ahead of the general one, so that the message comes
        // from its text().
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unexpected error");
    }
    // Null when Menu_Gate runs an action. An action keeps its hold as a local object, and that has
    // already been destroyed by the unwinding when this line is reached.
    if (hold)
        hold->release();
    Msg_Box(failure, vbCritical, QStringLiteral("Velmora"));
    return false;
}

} // namespace

namespace {

// The entry register's key of the menu entries that open the window; "" when none has one.
QString Window_Register_Key(const QVector<Menu_Entry> &entries, const QString &windowName)
{
    // Goes through the menu depth first and stops at the first entry that has a key, where
    // Collect_Rights gathers from all of them. For the window Rights the answer is "mPassword",
    // because the password entry stands before the user rights entry.
    for (const Menu_Entry &e : entries) {
        if (e.window == windowName && !e.registerKey.isEmpty())
            return e.registerKey;
        const QString key = Window_Register_Key(e.children, windowName);
        if (!key.isEmpty())
            return key;
    }
    return QString();
}

} // namespace

// Opens a window by name for code outside the menu. It takes no job lock and runs no entry's
// request, so the caller must set the globals the window reads beforehand. False means the window
// is not registered, a right is missing or the register refused; true comes only after the show
// function has returned.
bool Show_Menu_Window(const QString &windowName)
{
    if (!Menu_Window_Registered(windowName) || !Check_Window_Rights(windowName))
        return false;
    // An entry window opened from elsewhere is in the register while it is
    // open, as its menu entry puts it there: a job that asks who is at work
    // sees it.
    const QString key = Window_Register_Key(Main_Menu_Tree(), windowName);
    // Two cases go without a register row: a window whose menu entries have no key, such as a
    // report, and the time when no year's connection is open.
    if (key.isEmpty() || !Year_Conn.isOpen())
        return Launch(windowName);
    // Nothing has been taken at this point, so the refusal can return without giving anything
    // back.
    if (!Enter_Entry_Form(key)) {
        Msg_Box(Busy_Message, vbInformation, QStringLiteral("Velmora"));
        return false;
    }
    // An empty lock key, since only the register row is held here. The braces matter: with round
    // brackets outside, the line would declare a function and not an object.
    Entry_Hold hold{QString()};
    hold.registered(key);
    // There is no trap around the launch, unlike in Menu_Gate. An exception from the window goes
    // on to the caller, and the hold gives the row back on the way out.
    return Launch(windowName);
}

// Takes a chosen entry through its checks in a fixed order: available, right, job lock, register
// row, request, window. The first check that fails decides the result, and what was taken up to
// then is given back. Opened is returned after the window has closed or the action has ended, not
// when it appears.
Gate_Result Menu_Gate(const Menu_Entry &entry)
{
    if (!Menu_Entry_Available(entry))
        return Gate_Result::Not_Available;
    if (!entry.rights.isEmpty() && !Check_Rights(entry.rights))
        return Gate_Result::No_Rights;
    // Entries with an action leave here. They have passed the availability and rights checks only;
    // any lock or register row is the action's own affair.
    if (entry.action)
        return Run_Trapped(nullptr, entry.action) ? Gate_Result::Opened : Gate_Result::Failed;
    // Lock_Form_Entry answers true when the lock was not granted, the reverse of Enter_Entry_Form,
    // where true means the row was made. The hold is built only after this line, so a refused
    // entry cannot release a lock that another holder has.
    if (!entry.lockKey.isEmpty() && Lock_Form_Entry(entry.lockKey))
        return Gate_Result::Lock_Held;
    Entry_Hold hold(entry.lockKey);
    Gate_Result result = Gate_Result::Opened;
    // The return inside the lambda leaves only the lambda. When the register refuses, the body
    // ends normally, Run_Trapped answers true, and the Busy noted in result is what Menu_Gate
    // returns. Only an exception makes ended false.
    const bool ended = Run_Trapped(&hold, [&] {
        if (!entry.registerKey.isEmpty()) {
            if (!Enter_Entry_Form(entry.registerKey)) {
                Msg_Box(Busy_Message, entry.busyStyle, entry.busyTitle);
                result = Gate_Result::Busy;
                return;
            }
            // From here on the row is given back too. Placed before the request, so that a failure
            // in the request or the window is covered.
            hold.registered(entry.registerKey);
        }
        // Set as late as possible, when nothing can refuse the entry any more, so the globals
        // describe the window that is about to open.
        if (entry.request)
            entry.request();
        // A workstation that stopped mid-edit left postings out; they go
        // back before anyone keys against those ledgers again.
        Put_Back_Dead_Edits_Now();
        // The answer is not looked at, because Menu_Entry_Available has already found the launcher
        // at the top of the function.
        Launch(entry.window);
        if (entry.afterClose)
            entry.afterClose();
    });
    // Called openly and not left to the destructor, which would swallow an error from giving the
    // lock or row back. After a failure Run_Trapped has done this already, and the call does
    // nothing.
    hold.release();
    return ended ? result : Gate_Result::Failed;
}

// Keeps one function only; a later call replaces the earlier one, and an empty function takes it
// away.
void Register_Main_Window_Start(std::function<void()> start)
{
    Start_Hook() = std::move(start);
}

void Run_Main_Window_Start()
{
    // The same value the Company Set entry requests. It is set before the hook runs so that the
    // hook can read it, and it is set even when there is no hook.
    Call_Code = 13;
    if (Start_Hook())
        Start_Hook()();
}

// A variable and not a plain function, so the ending can be replaced or emptied. The default only
// tells the event loop to finish with code 0; QCoreApplication::exit returns, and the code after
// the call still runs.
std::function<void()> End_Program = [] { QCoreApplication::exit(0); };

void Exit_System()
{
    // Must be set before the launch: frmExit is also used by Backup_Data, and this code is what
    // differs between the two calls.
    Call_Code = 31;
    Launch(QStringLiteral("frmExit"));
    // Comes after the window has closed and before the program is told to end. The launch result
    // is not tested, so the exit goes on even if no exit window was registered.
    Restore_Short_Date_Format();
    if (End_Program)
        End_Program();
}

// Opens the same window as Exit_System but with code 32, and the program carries on afterwards:
// neither the date format is restored nor End_Program called.
void Backup_Data()
{
    Call_Code = 32;
    Launch(QStringLiteral("frmExit"));
}

// Lets the user pick account groups and then edit the balances of the accounts in them. The choice
// travels through the branchstr column of category: this branch's marker is taken out of all
// groups, the chooser runs, and the grid lists the accounts whose group contains the marker
// afterwards.
void Multiple_Balance_Update()
{
    const QString key = QStringLiteral("LedMul");
    // True means the lock was refused, and the job ends without a message of its own. The lock is
    // taken here because Menu_Gate takes none for an entry with an action.
    if (Lock_Form_Entry(key))
        return;
    // A failure passes on to the menu's trap with the lock and row given back.
    Entry_Hold hold(key);
    // The hold already has the lock, so returning from the refusal gives the lock back and leaves
    // the register alone.
    if (!Enter_Entry_Form(key)) {
        Msg_Box(Busy_Message, vbOKOnly, QString());
        return;
    }
    hold.registered(key);
    // The marker is needed in two forms. replace() compares plain text and takes this one, escaped
    // as a string; the LIKE patterns need the other, where wildcards are escaped too. With a
    // marker "A_1", an unescaped pattern would also match a group marked "AB1", and its accounts
    // would appear in the grid.
    const QString marker = Common_Conn.escape(Branch_Str);
    // Inside LIKE a "_" or "%" marker must match itself, not every group.
    const QString likeMarker = Marker_Like(Branch_Str);
    // An error here is shown and the job goes on: the chooser still opens, with the marks as the
    // table then has them.
    try {
        db::Transaction tx(Common_Conn);
        // Only this marker is cut out of the text; the rest of the column stays. With the marker
        // "A1", a branchstr of "A1B2" becomes "B2".
        Common_Conn.exec(QStringLiteral("Update category set branchstr = replace (branchstr,'") + marker
                         + QStringLiteral("','') where branchstr like '%") + likeMarker + QStringLiteral("%'"));
        tx.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
    }
    // The request to the chooser, handed over in globals like those of the menu entries, so it has
    // to be complete before the launch below.
    Help_Kind = QStringLiteral("CATEGORY");
    Help_Search_Col = 2;
    // Cleared first, because a "Cancel" left over from an earlier window would otherwise end this
    // run although the user had chosen groups.
    Entry_Mode.clear();
    Launch(QStringLiteral("SelectedHelpXarray"));
    // Only the exact text "Cancel" stops the job. An empty or other value leads on to the grid.
    if (Entry_Mode != QLatin1String("Cancel")) {
        // The grid's request is set by hand here, without Grid_Editor. Com_Mas_Key, Report_Key and
        // Com_Mas_Simple are not written and keep their present values.
        Com_Mas_Table = QStringLiteral("master");
        Com_Mas_Conn = QStringLiteral("MainConn");
        // The category table is named with its database because the query runs on the main
        // connection. The condition on c.branchstr also drops accounts that have no category,
        // since LIKE on a null is not true, so the outer join shows none of them. The sign of
        // op_bal picks the letters: -500 gives Cr, while 0 and 500 give Dr.
        List_Sql = QStringLiteral("SELECT a.autotrno,c.Ct_Code ,c.Ct_Name,a.Ac_Code, a.Ac_Name,IF(a.op_bal <0,'Cr','Dr'),a.op_bal ,cl_bal,a.ADDUSER,a.EDITUSER,a.ADDDATETIME,a.EDITDATETIME  FROM Master AS a left outer join ")
            + Common_Db_Name + QStringLiteral(".Category AS c on a.ct_code=c.autotrno  WHERE a.hide_change=0 AND c.branchstr like '%")
            + likeMarker + QStringLiteral("%'  ORDER BY Ac_Code");
        // The hold lives until the function ends, so the lock and the register row cover both
        // windows and the time between them.
        Launch(QStringLiteral("FrmComMas"));
    }
}
