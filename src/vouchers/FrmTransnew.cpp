/*
 * Voucher entry window: it browses, adds, edits, deletes, finds and prints vouchers, and settles
 * bills against a line on a second tab. Entry_Mode steers it: empty while viewing, ADD on a
 * placeholder row reserved on the server, EDIT on a stored voucher held for this window.
 * Reload_Current_Voucher reads the header by Current_Id, Fill_Entry shows it, and the lines stay
 * in Lines_Array until Save_Voucher stores them. Keys and focus changes reach the checks through
 * eventFilter and the grids' signals. An action whose outcome was lost with the connection is
 * settled by Lost_Action_Resolved before the next change.
 */
#include "vouchers/FrmTransnew.h"

#include "core/calculator.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "core/storeddate.h"
#include "lookup/FrmTransLocate.h"
#include "lookup/request.h"
#include "mainwin/menutree.h"
#include "masters/FrmLedgerMas.h"
#include "platform/eventlog.h"
#include "platform/datalabel.h"
#include "platform/leavecheck.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "core/textwidth.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"
#include "reports/prints/voucherprints.h"
#include "schema/tables.h"
#include "core/action.h"
#include "core/editholds.h"
#include "vouchers/autojournals.h"
#include "vouchers/balances.h"
#include "vouchers/billadjust.h"
#include "vouchers/checks.h"
#include "vouchers/linecode.h"
#include "vouchers/lines.h"
#include "vouchers/saving.h"
#include "vouchers/settlement.h"
#include "vouchers/voucherreads.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString Title = QStringLiteral("Velmora");

// The window keeps its recordsets open and moves them as it reads them, so
// every search for one row starts from the first row, wherever an earlier
// search or move left the position.
bool Find_First(db::Recordset &rs, const QString &criterion)
{
    rs.moveFirst();
    return rs.find(criterion);
}

void Inform(const QString &text)
{
    Msg_Box(text, vbInformation, Title);
}

// Figures go back into the cells as text in this form. Bill_Number_Check compares three cells with
// the text "0.00" to see whether a row is still without figures, so a change of the pattern here
// would also change that test.
QString Two_Places(double value)
{
    return Format_Pattern_Number(value, QStringLiteral("0.00"));
}

// Fifteen twips make one pixel at 96 dots per inch, and the whole-number division drops the rest.
// A column of 1500 twips becomes 100 pixels, one of 700 becomes 46, and the 220 by which Form_Load
// lowers the window become 14.
int Twips(int twips)
{
    return twips / 15;
}

// Tells an untouched mask from one with something typed in it; it does not say whether the date is
// valid. "__/__/____" loses its underscores and slashes and is empty, while "1_/__/____" leaves
// "1" and is not. BtnAdd_Click then proposes a date of its own, and BtnDelete_Click passes over
// the year lock, for an empty mask.
bool Is_Empty_Date(const QString &text)
{
    QString t = text;
    t.remove('_').remove('/').remove(' ');
    return t.isEmpty();
}

const QColor Focus_Back(255, 192, 192);

} // namespace

// ============================================================================
// Building the window
// ============================================================================

FrmTransnew::~FrmTransnew()
{
    // The callbacks handed over with Told_For and Save_Voucher capture this window and may run
    // later than the call that made them. Whatever is still remembered under this window has to be
    // dropped before the object goes, or such a callback would reach a destroyed window.
    Forget_Lost_Action(this);
}

// Builds the widgets and ties the ledger reads to the year's connection, but reads no voucher.
// Form_Load has to follow before the window is of use: it defines the grid's columns, loads the
// newest voucher and sets the buttons.
FrmTransnew::FrmTransnew(QWidget *parent) : QDialog(parent), Ledgers(Year_Conn)
{
    Build();
}

// Creates the widgets first, then the tab order, then the connections, and installs the event
// filters last. The filters are put on whatever children exist at that moment, so a box created
// after that loop would miss the key and focus handling of eventFilter.
void FrmTransnew::Build()
{
    setObjectName(QStringLiteral("FrmTransnew"));
    setWindowTitle(QStringLiteral("Transaction Entry"));
    auto *layout = new QVBoxLayout(this);

    Label20 = new QLabel(QStringLiteral("BANK / CASH / MJ TRANSACTION ENTRY"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setAlignment(Qt::AlignCenter);
    QFont big = Label20->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    Label20->setFont(big);
    layout->addWidget(Label20);

    auto *header = new QGridLayout;
    layout->addLayout(header);
    // Makes a header box and files it in Text1 under its index, which is how Text_Index, Help_Proc
    // and Chk_Field_Condition tell the boxes apart. A length of 0 sets no limit here; boxes 2 and
    // 4 get theirs from Limit_Text_Box by the table column they are stored in.
    auto text = [&](int index, int maxLength) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(index));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        Text1[index] = box;
        return box;
    };
    auto caption = [&](const QString &t) { return new QLabel(t, this); };

    header->addWidget(caption(QStringLiteral("Transaction Type ")), 0, 0);
    header->addWidget(text(0, 2), 0, 1);
    header->addWidget(caption(QStringLiteral("Document Type")), 0, 2);
    header->addWidget(text(1, 10), 0, 3);
    header->addWidget(caption(QStringLiteral("F10")), 0, 4);
    header->addWidget(caption(QStringLiteral("Transaction Date")), 1, 0);
    MaskEdBox1[0] = new MaskDateBox(this);
    MaskEdBox1[0]->setObjectName(QStringLiteral("MaskEdBox1_0"));
    // A changed date may be complained about again. Because putting the empty mask back also
    // changes the text and clears this flag, the code that has just reported a bad date must set
    // the flag after setMaskText, not before.
    connect(MaskEdBox1[0], &QLineEdit::textChanged, this, [this] { Date_Told_Invalid = false; });
    header->addWidget(MaskEdBox1[0], 1, 1);
    header->addWidget(caption(QStringLiteral("Transaction No")), 1, 2);
    MyTrno = new QLineEdit(QStringLiteral("0"), this);
    MyTrno->setObjectName(QStringLiteral("MyTrno"));
    MyTrno->setAlignment(Qt::AlignRight);
    MyTrno->setReadOnly(true);
    header->addWidget(MyTrno, 1, 3);
    header->addWidget(caption(QStringLiteral("Transaction Amt.")), 1, 5);
    MyNumAmt = new QLineEdit(QStringLiteral("0.00"), this);
    MyNumAmt->setObjectName(QStringLiteral("MyNumAmt"));
    MyNumAmt->setAlignment(Qt::AlignRight);
    MyNumAmt->setReadOnly(true);
    header->addWidget(MyNumAmt, 1, 6);
    Label7 = caption(QStringLiteral("Ledger Code"));
    Label7->setObjectName(QStringLiteral("Label7"));
    header->addWidget(Label7, 2, 0);
    header->addWidget(text(2, 0), 2, 1);
    Limit_Text_Box(Text1[2], QStringLiteral("Master"), QStringLiteral("AC_Code"));
    header->addWidget(caption(QStringLiteral("F10")), 2, 2);
    lblLedgerName = Data_Label(this);
    lblLedgerName->setObjectName(QStringLiteral("lblLedgerName"));
    header->addWidget(lblLedgerName, 2, 3, 1, 3);
    Label9 = caption(QStringLiteral("0.00"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(Label9, 2, 6);
    header->addWidget(caption(QStringLiteral("Transaction Desc.")), 3, 0);
    header->addWidget(text(4, 0), 3, 1, 1, 6);
    Limit_Text_Box(Text1[4], QStringLiteral("mast_tra"), QStringLiteral("tr_des"));

    Label1 = Data_Label(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    TDB1 = new DataGrid;
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setEditorFunctionKeys(true);
    SSTab1->addTab(TDB1, QStringLiteral("E&ntry"));
    auto *billPage = new QWidget;
    auto *billLayout = new QVBoxLayout(billPage);
    TDB2 = new DataGrid(billPage);
    TDB2->setObjectName(QStringLiteral("TDB2"));
    TDB2->setEditorFunctionKeys(true);
    billLayout->addWidget(TDB2);
    auto *billButtons = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Total : "), billPage);
    Label3 = new QLabel(QStringLiteral("0.00"), billPage);
    Label3->setObjectName(QStringLiteral("Label3"));
    Command1 = new QPushButton(QStringLiteral("Save &Bill Ag."), billPage);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Cance&l Bill Ag."), billPage);
    Command2->setObjectName(QStringLiteral("Command2"));
    billButtons->addWidget(Label2);
    billButtons->addWidget(Label3);
    billButtons->addStretch();
    billButtons->addWidget(Command1);
    billButtons->addWidget(Command2);
    billLayout->addLayout(billButtons);
    SSTab1->addTab(billPage, QStringLiteral("&Against Bill"));
    layout->addWidget(SSTab1, 1);

    frameTransaction = new QFrame(this);
    frameTransaction->setObjectName(QStringLiteral("frameTransaction"));
    frameTransaction->setFrameShape(QFrame::Box);
    auto *frame = new QGridLayout(frameTransaction);
    // The boxes of the small new-ledger frame share the Text1 map with the header under the
    // numbers 11 to 15. They are children of the frame, so they hide and show with it, and
    // eventFilter runs no leave check on them because it stops at index 4.
    auto frameText = [&](int index, int maxLength) {
        auto *box = new QLineEdit(frameTransaction);
        box->setObjectName(QStringLiteral("Text1_%1").arg(index));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        Text1[index] = box;
        return box;
    };
    frame->addWidget(new QLabel(QStringLiteral("Party Code"), frameTransaction), 0, 0);
    frame->addWidget(frameText(13, 10), 0, 1);
    frame->addWidget(new QLabel(QStringLiteral("Party Name"), frameTransaction), 1, 0);
    frame->addWidget(frameText(14, 0), 1, 1, 1, 3);
    Limit_Text_Box(Text1[14], QStringLiteral("Master"), QStringLiteral("AC_NAME"));
    frame->addWidget(new QLabel(QStringLiteral("City"), frameTransaction), 2, 0);
    frame->addWidget(frameText(12, 10), 2, 1);
    frame->addWidget(new QLabel(QStringLiteral("(R)eceivable/(P)ayabal/C(O)mmon"), frameTransaction), 3, 0);
    frame->addWidget(frameText(15, 1), 3, 1);
    frame->addWidget(new QLabel(QStringLiteral("Group"), frameTransaction), 4, 0);
    frame->addWidget(frameText(11, 0), 4, 1);
    Limit_Text_Box(Text1[11], QStringLiteral("Category"), QStringLiteral("CT_CODE"));
    LblGrpDesc = Data_Label(frameTransaction);
    LblGrpDesc->setObjectName(QStringLiteral("LblGrpDesc"));
    frame->addWidget(LblGrpDesc, 4, 2);
    // Hidden store for the key of the chosen group: the user sees the group's code and name, while
    // Cmd_OK_Click writes this label's number into CT_CODE of the new ledger. It starts at 0 and
    // goes back to 0 whenever Account_Code_Enter opens the frame.
    LblGrpAuto = new QLabel(QStringLiteral("0"), frameTransaction);
    LblGrpAuto->setObjectName(QStringLiteral("LblGrpAuto"));
    LblGrpAuto->hide();
    Cmd_OK = new QPushButton(QStringLiteral("&OK"), frameTransaction);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), frameTransaction);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    frame->addWidget(Cmd_OK, 5, 2);
    frame->addWidget(Cmd_Cancel, 5, 3);
    frameTransaction->hide();
    layout->addWidget(frameTransaction);

    Label4 = caption(QString());
    Label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(Label4);

    auto *buttons = new QGridLayout;
    layout->addLayout(buttons);
    int place = 0;
    // Lays the buttons out in rows of seven from a running count: BtnAdd is place 0, row 0, column
    // 0, and BtnSave is place 7, row 1, column 0. Auto-default is switched off because a dialog's
    // push button would otherwise be pressed by Enter, which here moves from box to box.
    auto button = [&](QPushButton *&b, const char *name, const char *label) {
        b = new QPushButton(QString::fromLatin1(label), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b, place / 7, place % 7);
        ++place;
    };
    button(BtnAdd, "BtnAdd", "&Add");
    button(BtnEdit, "BtnEdit", "&Edit");
    button(BtnDelete, "BtnDelete", "&Delete");
    button(btnView, "btnView", "&View");
    button(BtnList, "BtnList", "&Find");
    button(BtnPrint, "BtnPrint", "P&rint");
    button(BtnRefresh, "BtnRefresh", "Refres&h");
    button(BtnSave, "BtnSave", "&Save");
    button(btnCancel, "btnCancel", "&Cancel");
    button(BtnFirst, "BtnFirst", "&First");
    button(BtnPrev, "BtnPrev", "&Previous");
    button(BtnNext, "BtnNext", "&Next");
    button(BtnLast, "BtnLast", "&Last");
    button(BtnExit, "BtnExit", "E&xit");

    // Enter and Up in the header move the focus with focusNextChild and focusPreviousChild, so
    // this chain is also the order of keying: type, document, date, number, amount, account,
    // narration, then the lines. The new-ledger frame has a chain of its own that ends at its OK
    // button.
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], MaskEdBox1[0]);
    setTabOrder(MaskEdBox1[0], MyTrno);
    setTabOrder(MyTrno, MyNumAmt);
    setTabOrder(MyNumAmt, Text1[2]);
    setTabOrder(Text1[2], Text1[4]);
    setTabOrder(Text1[4], TDB1);
    setTabOrder(Text1[13], Text1[14]);
    setTabOrder(Text1[14], Text1[12]);
    setTabOrder(Text1[12], Text1[15]);
    setTabOrder(Text1[15], Text1[11]);
    setTabOrder(Text1[11], Cmd_OK);

    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAdd_Click(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEdit_Click(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDelete_Click(); });
    connect(btnView, &QPushButton::clicked, this, [this] { btnView_Click(); });
    connect(BtnList, &QPushButton::clicked, this, [this] { BtnList_Click(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrint_Click(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefresh_Click(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSave_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(BtnFirst, &QPushButton::clicked, this, [this] { BtnFirst_Click(); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { BtnPrev_Click(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNext_Click(); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { BtnLast_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { Cmd_Cancel_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(TDB1, &DataGrid::keyDown, this, [this](int code, int shift) { TDB1_KeyDown(code, shift); });
    connect(TDB1, &DataGrid::cellCommitted, this, [this](int row, int column) { TDB1_AfterColUpdate(row, column); });
    // TDB1_KeyPress answers 0 for a key that must not reach the cell, and the filter passes on
    // just that yes or no. A side letter it returns in capitals is therefore not what gets typed;
    // TDB1_AfterColUpdate puts the cell into capitals once the edit is committed.
    TDB1->Key_Filter = [this](int, QChar typed) { return TDB1_KeyPress(typed.unicode()) != 0; };
    connect(TDB2, &DataGrid::keyDown, this, [this](int code, int shift) { TDB2_KeyDown(code, shift); });
    // Bill_Pick commits the open cell only to get it out of the way of the picked bill. While
    // m_picking is set the commit is not checked, or a half-typed bill number would bring up its
    // own refusal before the lookup opens.
    connect(TDB2, &DataGrid::cellCommitted, this, [this](int, int column) {
        if (!m_picking)
            TDB2_AfterColUpdate(column);
    });
    TDB2->Key_Filter = [this](int, QChar typed) { return TDB2_KeyPress(typed.unicode()) != 0; };
    // Code that changes the tab itself sets m_switchingTab first, so that just a change by the
    // user, or the one Open_Bill_Adjustment asks for, runs the entry checks of the bill tab. The 0
    // passed on is the tab being left, the lines.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switchingTab)
            return;
        if (index == 1)
            SSTab1_Click(0);
        else
            Label1->hide();
    });

    // The window sees every key and every focus change of its boxes first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    resize(1000, 640);
}

// ============================================================================
// Loading, state and the header's look
// ============================================================================

void FrmTransnew::Form_Load()
{
    // Opens in view mode with the newest voucher, or with an empty grid marked New Record when
    // there is none. Entry_Mode and the Can_ flags are set before the voucher is shown, because
    // Doc_Type and Entry_Setting, called from Fill_Entry, act differently while an entry is open.
    TDB1->show();
    TDB2->hide();
    Set_Form_Controls(this, true, false, false);
    m_switchingTab = true;
    SSTab1->setCurrentIndex(0);
    m_switchingTab = false;
    SSTab1->setTabEnabled(1, false);
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the part of the screen that the desktop leaves free and sets it 14
        // pixels lower. The origin of that area is added because it need not be 0,0, for instance
        // on a second monitor.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 + Twips(220));
    }
    Label9->show();
    Label1->hide();
    Entry_Mode.clear();
    Field_Checks_On = true;
    Can_Add = true;
    Can_Save = false;
    Can_Cancel = false;
    Can_Exit = true;
    Db_Load();
    const bool any = !Voucher_Rs.isEmpty();
    Can_Edit = Can_Delete = Can_View = Can_List = any;
    if (any) {
        // The columns have to be laid out before Fill_Entry. Fill_Entry refills the array through
        // Initialize_Grid1, which neither adds nor describes columns, and the captions and bank
        // columns it adjusts on the way need the columns to be there.
        Lines_Sql = Lines_Sql_For(Year_Conn, Voucher_Rs.text(QStringLiteral("autotrno")));
        Voucher_Lines_Rs = Year_Conn.execute(Lines_Sql);
        Layout_Grid1();
        Fill_Entry();
        Shown_Voucher_Id = Current_Id;
    } else {
        Lines_Sql = New_Lines_Sql();
        Voucher_Lines_Rs = Year_Conn.execute(Lines_Sql);
        Layout_Grid1();
        Label4->setText(QStringLiteral("New Record"));
    }
    // The shared button routine comes first and the explicit settings after it, so that Add can be
    // pressed and Save and Cancel cannot, whatever the routine made of the recordset.
    Set_Entry_Buttons(Voucher_Rs, this);
    Entry_NotAllow();
    BtnAdd->setEnabled(true);
    BtnSave->setEnabled(false);
    btnCancel->setEnabled(false);
}

void FrmTransnew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (BtnAdd->isEnabled())
        BtnAdd->setFocus();
}

// The order matters. Missing closing balances become 0 before ledgers are read for the screen, and
// the kept ledger rows are dropped so that none from before the update is used. Abandoned
// placeholders go before the newest voucher is looked up, so that the window does not open on a
// row nobody is filling in any more.
void FrmTransnew::Db_Load()
{
    Run_Action(Year_Conn, [] { Year_Conn.exec(QStringLiteral("UPDATE MASTER SET CL_BAL=0 WHERE CL_BAL IS NULL")); });
    Ledgers.Forget();
    Document_Rs = Year_Conn.execute(QStringLiteral("select * from DocuMast order by code"));
    Remove_Abandoned_Placeholders(Year_Conn);
    // The newest voucher; a placeholder another workstation is still filling
    // in has nothing to show yet.
    Current_Id = Newest_Voucher_Id(Year_Conn);
    if (Current_Id != 0)
        Voucher_Rs = Year_Conn.execute(QStringLiteral(" select * from MAST_TRA where id = ") + QString::number(Current_Id)
                                       + QStringLiteral(" order by tr_no"));
    else
        Voucher_Rs = Year_Conn.execute(QStringLiteral("select * from MAST_TRA order by tr_no"));
}

// Reads the header row again by Current_Id. When the row is gone, Current_Id and
// Current_Voucher_Key keep their former values and Voucher_Rs is empty, so callers that go on to
// show the voucher have to test the recordset first; Fill_Entry does nothing on an empty one.
void FrmTransnew::Reload_Current_Voucher()
{
    Voucher_Rs = Year_Conn.execute(QStringLiteral("SELECT * from mast_tra where id = ") + QString::number(Current_Id)
                                   + QStringLiteral(" order by tr_no"));
    if (!Voucher_Rs.isEmpty()) {
        Current_Id = Voucher_Rs.value(QStringLiteral("id")).toLongLong();
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
    }
}

// Turns the typed type into the window's title, the letter used in voucher keys and the side of
// the header account. An unknown type changes just the title: letter and side stay those of the
// last type accepted, which Chk_Field_Condition relies on when it puts a refused type back.
void FrmTransnew::Type_chk()
{
    const Voucher_Type *type = Find_Voucher_Type(Text1[0]->text());
    if (!type) {
        Label20->setText(QStringLiteral("Transaction Entry"));
        return;
    }
    Label20->setText(type->title);
    Current_Type_Letter = type->letter;
    Header_Is_Debit = type->headerIsDebit;
    Label9->setVisible(type->balanceShown);
}

// Fits the header to the type. The bank and cash types show the header account and take their
// amount from the lines, a journal hides the account because its lines carry both sides, and the
// PB, SB, CN and DN types just show it. For another type nothing changes.
void FrmTransnew::Entry_Setting(const QString &type)
{
    auto accountShown = [&](bool shown) {
        Text1[2]->setVisible(shown);
        Label7->setVisible(shown);
        lblLedgerName->setVisible(shown);
        if (shown)
            Text1[2]->setFocusPolicy(Qt::StrongFocus);
    };
    auto amountLocked = [&] {
        MyNumAmt->setReadOnly(true);
        MyNumAmt->setFocusPolicy(Qt::NoFocus);
    };
    if (type == QLatin1String("BR") || type == QLatin1String("CR") || type == QLatin1String("CP")
        || type == QLatin1String("BP")) {
        accountShown(true);
        // An edit keeps its header account.
        if (Entry_Mode != QLatin1String("EDIT"))
            Text1[2]->setEnabled(true);
        const QString caption = type == QLatin1String("BP") ? QStringLiteral("Cheque No.") : QStringLiteral("Tr.no");
        // The caption is compared before it is written so that the grid is laid out again on a
        // real change alone. The column count is tested because the method can be called for a
        // type while the grid has no columns yet.
        if (TDB1->gridColumnCount() > Col_TrNo && TDB1->column(Col_TrNo).caption != caption) {
            TDB1->column(Col_TrNo).caption = caption;
            TDB1->applyColumns();
        }
        amountLocked();
        MaskEdBox1[0]->show();
    } else if (type == QLatin1String("MJ")) {
        accountShown(false);
        Text1[2]->setFocusPolicy(Qt::ClickFocus);
        amountLocked();
    } else if (type == QLatin1String("PB") || type == QLatin1String("SB") || type == QLatin1String("CN")
               || type == QLatin1String("DN")) {
        accountShown(true);
    }
}

// Opens the header and the tabs for keying. The amount can be reached but stays read-only, since
// Calculate_total derives it from the lines. The type, document and account boxes are opened too,
// so in EDIT the callers lock those three again straight after this call.
void FrmTransnew::Entry_Allow()
{
    for (int i : {0, 1, 2, 4})
        Text1[i]->setEnabled(true);
    MaskEdBox1[0]->show();
    MaskEdBox1[0]->setEnabled(true);
    MyNumAmt->setReadOnly(true);
    MyNumAmt->setFocusPolicy(Qt::StrongFocus);
    SSTab1->setEnabled(true);
}

// Locks the header and both tabs for viewing. Disabling SSTab1 also disables the grids inside it,
// which is why SSTab1_Click switches the tab widget on again after calling this. The account box
// is hidden for a journal and shown otherwise, following the type on screen.
void FrmTransnew::Entry_NotAllow()
{
    for (int i : {0, 1, 2, 4})
        Text1[i]->setEnabled(false);
    MaskEdBox1[0]->setEnabled(false);
    MyNumAmt->setReadOnly(true);
    MyNumAmt->setFocusPolicy(Qt::NoFocus);
    MyTrno->setFocusPolicy(Qt::NoFocus);
    SSTab1->setEnabled(false);
    const bool shown = Text1[0]->text() != QLatin1String("MJ");
    Text1[2]->setVisible(shown);
    Label7->setVisible(shown);
    lblLedgerName->setVisible(shown);
}

// While a voucher is being keyed just Save and Cancel can be pressed. The other buttons would
// replace or leave the voucher on screen, and its placeholder or hold on the server would then
// have no entry to end it.
void FrmTransnew::Set_Mode_Buttons(const QString &)
{
    for (QPushButton *b : {BtnAdd, BtnEdit, BtnDelete, btnView, BtnList, BtnPrint, BtnRefresh, BtnExit, BtnFirst, BtnPrev,
                           BtnNext, BtnLast})
        b->setEnabled(false);
    BtnSave->setEnabled(true);
    btnCancel->setEnabled(true);
}

// Empties the header and the grid, the grid by reading a set of lines for a new voucher.
// Current_Id, Current_Voucher_Key and Entry_Mode are left alone, so callers for whom no voucher
// remains reset those themselves. The date flag is cleared after the mask is emptied.
void FrmTransnew::Clear_Header()
{
    for (int i : {0, 1, 2, 4})
        Text1[i]->clear();
    MaskEdBox1[0]->setMaskText(Empty_Masked_Date);
    Date_Told_Invalid = false;
    MyTrno->setText(QStringLiteral("0"));
    MyNumAmt->setText(QStringLiteral("0.00"));
    Label9->setText(QStringLiteral("0.00"));
    lblLedgerName->clear();
    Voucher_Lines_Rs = Year_Conn.execute(New_Lines_Sql());
    Initialize_Grid1();
}

void FrmTransnew::Focus_Colour(QWidget *box, bool focused)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, focused ? Focus_Back : QColor(Qt::white));
    box->setPalette(p);
}

// Collects the header for checking and saving. Letter and side are not read from the type box but
// are those Type_chk found last, so the type must have been accepted before this is used; the rest
// is the text of the boxes as it stands.
Voucher_Header FrmTransnew::Header() const
{
    Voucher_Header h;
    h.type = Text1[0]->text();
    h.letter = Current_Type_Letter;
    h.headerIsDebit = Header_Is_Debit;
    h.document = Text1[1]->text();
    h.date = MaskEdBox1[0]->maskText();
    h.account = Text1[2]->text();
    h.number = MyTrno->text();
    h.amount = MyNumAmt->text();
    h.narration = Text1[4]->text();
    return h;
}

// Translates an account code into the ledger's id as text. Callers take an empty answer for a code
// without a ledger; those that convert it straight away with toLongLong get 0 in that case.
QString FrmTransnew::Ledger_Id(const QString &code)
{
    return Ledgers.Id_Of(code);
}

void FrmTransnew::Show_Error(const db::DbError &error)
{
    Msg_Box(error.text(), vbCritical, Title);
}

// ============================================================================
// Showing a voucher
// ============================================================================

void FrmTransnew::Fill_Entry()
{
    // Shows the voucher Voucher_Rs stands on, and leaves the screen as it is when there is none.
    // The key is taken first because the lines are read by it. Type_chk has to come before
    // Doc_Type, which reads the header side that Type_chk sets to choose the account caption.
    if (Voucher_Rs.isEmpty() || Voucher_Rs.eof())
        return;
    Label1->clear();
    Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
    Current_Id = Voucher_Rs.value(QStringLiteral("id")).toLongLong();
    Text1[0]->setText(Voucher_Rs.text(QStringLiteral("typetra")));
    Text1[1]->setText(Voucher_Rs.text(QStringLiteral("fd_type")));
    Entry_Setting(Text1[0]->text());
    const QVariant debit = Voucher_Rs.value(QStringLiteral("db_acc"));
    const QVariant credit = Voucher_Rs.value(QStringLiteral("cr_acc"));
    bool found = false;
    // The account on the debit side is shown whenever it is set; the credit side is shown when it
    // is the one filled in. With db_acc empty and cr_acc 57 the box shows the code of ledger 57,
    // and with both set it shows the debit ledger.
    if (debit.isNull() && !credit.isNull()) {
        Text1[2]->setText(Get_Party_Code(credit.toString()));
        Label7->setText(QStringLiteral("Credit Party "));
        found = true;
    } else if (!debit.isNull()) {
        Text1[2]->setText(Get_Party_Code(debit.toString()));
        Label7->setText(QStringLiteral("Debit Party "));
        found = true;
    }
    if (found) {
        const db::Recordset ledger = Ledgers.By_Id((debit.isNull() ? credit : debit).toLongLong());
        if (!ledger.eof())
            lblLedgerName->setText(ledger.text(QStringLiteral("AC_NAME")));
    }
    Text1[4]->setText(Voucher_Rs.text(QStringLiteral("tr_des")));
    const QVariant date = Voucher_Rs.value(QStringLiteral("tr_date"));
    MaskEdBox1[0]->setMaskText(date.isNull() ? Empty_Masked_Date : date.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QVariant amount = Voucher_Rs.value(QStringLiteral("amount"));
    MyNumAmt->setText(Two_Places(amount.isNull() ? 0.0 : amount.toDouble()));
    MyTrno->setText(QString::number(Voucher_Rs.value(QStringLiteral("tr_no")).toLongLong()));
    if (!Text1[2]->text().isEmpty()) {
        // Balances are kept by Ledgers after the first read. They are dropped here so that the
        // figure beside the account is the one stored now and not the one from a voucher shown
        // earlier.
        Ledgers.Forget_Balances();
        const db::Recordset balance = Ledgers.Balance_Of(Ledger_Id(Text1[2]->text()).toLongLong());
        if (!balance.eof())
            Label9->setText(Two_Places(balance.value(QStringLiteral("cl_bal")).toDouble()));
    }
    Lines_Sql = Lines_Sql_For(Year_Conn, Current_Voucher_Key);
    Voucher_Lines_Rs = Year_Conn.execute(Lines_Sql);
    Initialize_Grid1();
    Type_chk();
    Doc_Type(Text1[1]->text(), Text1[0]->text());
    // Counting the key column passes over rows whose key is NULL, so the total does not include a
    // placeholder that has not been given a key yet.
    Label4->setText(QStringLiteral("Total Records : ")
                    + QString::number(Year_Conn.scalar(QStringLiteral("select count(autotrno) from mast_tra")).toLongLong()));
}

// Goes from a ledger's id back to the code shown on screen. A blank id and an id without a ledger
// both give an empty text, so a caller cannot tell the two apart.
QString FrmTransnew::Get_Party_Code(const QString &ledgerId)
{
    if (ledgerId.trimmed().isEmpty())
        return QString();
    const db::Recordset ledger = Ledgers.By_Id(ledgerId.toLongLong());
    return ledger.eof() ? QString() : ledger.text(QStringLiteral("AC_CODE"));
}

// ============================================================================
// The header boxes
// ============================================================================

int FrmTransnew::Text_Index(QObject *watched) const
{
    // Finds the number of the box an event came from by searching the map backwards. The date box,
    // the grids and the read-only number and amount boxes are not in Text1 and give -1, so
    // eventFilter recognises them by their pointers.
    for (auto it = Text1.constBegin(); it != Text1.constEnd(); ++it)
        if (it.value() == watched)
            return it.key();
    return -1;
}

void FrmTransnew::Help_Proc(int index)
{
    // Opens the pick list belonging to a header box and puts the choice into it. The lookups speak
    // through shared Help_ variables, so Help_Value1 is emptied at the end: TDB1_Line_Checks would
    // otherwise take a value left there for the account picked for a line. Box 11 returns early
    // because Group_Lookup empties it itself.
    QApplication::restoreOverrideCursor();
    if (index == 0) {
        Show_Single_Pick({.sql = QStringLiteral("select aUTOTRNO,Code, Name from TranType order by Autotrno"),
                          .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("T R A N S A C T I O N   T Y P E   H E L P "),
                          .searchCol = 1,
                          .field1 = QStringLiteral("Code")});
        Text1[0]->setText(Help_Value1);
    } else if (index == 1) {
        if (Document_Rs.isEmpty())
            return;
        Show_Single_Pick({.sql = QStringLiteral("select code as Doc_Code, name as Doc_Name,ac_code as Ac_Code from documast order by code"),
                          .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("D O C U M E N T   M A S T E R   H E L P "),
                          .searchCol = 0,
                          .field1 = QStringLiteral("Doc_Code")});
        Text1[1]->setText(Help_Value1);
    } else if (index == 2) {
        if (!Ledgers.More_Than_Two())
            return;
        const QString type = Text1[0]->text();
        // The type decides which accounts are offered: bank ledgers for BR and BP, cash ledgers
        // for CR and CP, the whole list otherwise, with hidden ledgers left out throughout. The
        // tail begins with ".category" because it is appended directly after the name of the
        // common database, which completes the join.
        QString tail, heading;
        if (type == QLatin1String("BR") || type == QLatin1String("BP")) {
            tail = QStringLiteral(".category on master.CT_CODE = category.AutoTrNo WHERE master.hide_change = 0 and master.flgtype='B'");
            heading = QStringLiteral("Bank Account List");
        } else if (type == QLatin1String("CR") || type == QLatin1String("CP")) {
            tail = QStringLiteral(".category on master.CT_CODE = category.AutoTrNo WHERE master.hide_change = 0 and master.flgtype='C' ");
            heading = QStringLiteral("Cash Account List");
        } else {
            tail = QStringLiteral(".category on master.CT_CODE = category.AutoTrNo WHERE master.hide_change = 0 ");
            heading = QStringLiteral("All Account List");
        }
        Clear_Help_Fields();
        Help_Kind = QStringLiteral("HELPGRID");
        Help_Sql = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,")
            + Common_Db_Name + QStringLiteral(".category.CT_NAME as `Account Type` From master inner join ") + Common_Db_Name
            + tail;
        // Help_Value1 travels both ways: it carries the heading into the lookup and the picked
        // code out of it. That is why it is set just before the call and tested for a value only
        // afterwards.
        Help_Value1 = heading;
        Help_Field1 = QStringLiteral("Ac Code");
        Help_Search_Col = 2; // by name, as the masters' ledger lookups search,
        Help_Search_Also = 1; // and by code, as clerks long typed it
        Help_Conn = QStringLiteral("MainConn");
        Help_Add_Allowed = true;
        Help_Add_Done = false;
        Show_Selected_Help_Filter();
        if (Help_Add_Done) {
            Help_Add_Done = false;
            // Through the registry, so the ledger master asks its right
            // here as it does from the menu.
            if (Show_Menu_Window(QStringLiteral("FrmLedgerMas")))
                Ledgers.Forget();
        }
        if (!Help_Value1.isEmpty()) {
            Text1[2]->setText(Help_Value1);
            const db::Recordset picked = Ledgers.By_Code(Help_Value1);
            if (!picked.eof())
                lblLedgerName->setText(picked.text(QStringLiteral("AC_NAME")));
        }
        Help_Add_Allowed = false;
    } else if (index == 4) {
        Show_Single_Pick({.sql = QStringLiteral("select fd_desc as Narration from descrip "),
                          .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("N A R R  A T I O N   M A S T E R"),
                          .searchCol = 0,
                          .field1 = QStringLiteral("Narration")});
        Text1[4]->setText(Help_Value1);
    } else if (index == 11) {
        Group_Lookup();
        return;
    } else {
        return;
    }
    Help_Value1.clear();
}

// Applies a type and a document code to the header and the grid. It proposes the side of a line,
// shows the bank columns where they belong, adjusts the header through Entry_Setting and, for a
// document tied to an account, fills that account in. It also runs while browsing, so the steps
// that would change a line or complain test Entry_Mode.
void FrmTransnew::Doc_Type(const QString &document, const QString &type)
{
    const bool adding = Entry_Mode == QLatin1String("ADD");
    const int current = qMax(0, TDB1->row());
    // Proposes the side for a new voucher alone, so that showing or editing a stored one leaves
    // its lines as they are. The lines stand against the header: with a debit header a line is
    // proposed as C, with a credit header as D.
    auto proposeSide = [&](int row, const QString &side) {
        if (adding && row < Lines_Array.rowCount())
            Set_Line(row, Col_CrDb, side);
    };
    if (type != QLatin1String("MJ")) {
        Label7->setText(Header_Is_Debit ? QStringLiteral("Debit Code ") : QStringLiteral("Credit Code "));
        if (Header_Is_Debit)
            proposeSide(0, QStringLiteral("C"));
        else
            proposeSide(current, QStringLiteral("D"));
    } else {
        proposeSide(current, QStringLiteral("C"));
    }
    // Bank name, branch and cheque belong to bank receipts. The loop relies on the three columns
    // following one another from Col_BankName. For BR they get 133, 100 and 73 pixels, otherwise
    // they are hidden with width 0. Testing the first one is enough to see whether anything has to
    // change, because the three are switched together.
    const bool bank = type == QLatin1String("BR");
    const int widths[3] = {2000, 1500, 1100};
    if (TDB1->gridColumnCount() == Line_Columns && TDB1->column(Col_BankName).visible != bank) {
        for (int i = 0; i < 3; ++i) {
            TDB1->column(Col_BankName + i).visible = bank;
            TDB1->column(Col_BankName + i).width = bank ? Twips(widths[i]) : 0;
        }
        TDB1->applyColumns();
    }
    Entry_Setting(type);
    if (document.trimmed().isEmpty()) {
        // An edit keeps its header account: only the date, the narration and
        // the lines of a stored voucher change.
        if (type != QLatin1String("MJ") && Entry_Mode == QLatin1String("ADD")) {
            Text1[2]->setEnabled(true);
            Text1[2]->setFocusPolicy(Qt::StrongFocus);
        }
        return;
    }
    if (Document_Rs.isEmpty())
        return;
    if (!Find_In_Recordset(QStringLiteral("code"), Document_Rs, QStringLiteral("S"), document)) {
        // Browsing past a voucher whose document type was removed since says nothing.
        if (!Entry_Mode.isEmpty()) {
            Inform(QStringLiteral("Doc. Does not Exists..........."));
            if (Text1[1]->isEnabled())
                Text1[1]->setFocus();
        }
        return;
    }
    db::Recordset documents = Document_Rs;
    Find_First(documents, QStringLiteral("Code = '") + QString(document).replace('\'', QStringLiteral("''")) + '\'');
    // A document without an account of its own leaves the account to the user. With one, and
    // unless the voucher is a journal, the steps below take over the header account, its name and
    // the proposed side of the current line.
    if (documents.eof() || documents.text(QStringLiteral("ac_code")).trimmed().isEmpty())
        return;
    if (type == QLatin1String("MJ"))
        return;
    const db::Recordset ledger = Ledgers.By_Id(documents.value(QStringLiteral("autotrno")).toLongLong());
    const bool found = !ledger.eof();
    if (found)
        lblLedgerName->setText(ledger.text(QStringLiteral("ac_name")));
    Label7->setText(Header_Is_Debit ? QStringLiteral("Debit Code ") : QStringLiteral("Credit Code "));
    Text1[2]->setText(found ? ledger.text(QStringLiteral("ac_code")) : QString());
    proposeSide(current, Header_Is_Debit ? QStringLiteral("C") : QStringLiteral("D"));
}

// Gives the balance the header ledger would have with the amount added on the given side. The
// calculation is done by the free function of the same name; this member supplies the ledger's
// stored balance and answers 0 for a code that has no ledger.
double FrmTransnew::Main_Bal_Show(const QString &code, const QString &side, double amount)
{
    const QString id = Ledger_Id(code);
    if (id.isEmpty())
        return 0;
    return ::Main_Bal_Show(Ledgers.Balance_Of(id.toLongLong()), QVariant(id.toLongLong()), side, amount);
}

void FrmTransnew::Add_SubMaster(const QString &ledgerId)
{
    if (ledgerId.trimmed().isEmpty())
        return;
    // A ledger made after the window opened is read as any other.
    Ledgers.Balance_Of(ledgerId.toLongLong());
}

// The side has to be worked out from the type before the balance is projected. The amount is taken
// from the box, so the figure follows what the lines add up to at the moment of the call and
// changes again at the next one.
void FrmTransnew::Show_Header_Balance(const QString &code)
{
    Header_Side = Find_Stg(Text1[0]->text());
    Add_SubMaster(Ledger_Id(code));
    Label9->setText(Two_Places(Main_Bal_Show(code, Header_Side, Leading_Number(MyNumAmt->text()))));
}

// Checks the header account when its box is left. A journal passes, as does a check made while a
// lookup is open. A blank code is refused even if the box is locked, but the cursor then stays
// where it is. A locked box with a code passes unread, since a document or the stored voucher
// supplied it.
bool FrmTransnew::Ledger_chk()
{
    if (!Field_Checks_On || Text1[0]->text() == QLatin1String("MJ"))
        return true;
    const QString code = Text1[2]->text();
    if (code.isEmpty()) {
        if (Text1[2]->isEnabled())
            Text1[2]->setFocus();
        Inform(QStringLiteral("Blank Not allowed"));
        return false;
    }
    if (!Text1[2]->isEnabled())
        return true;
    const db::Recordset ledger = Ledgers.By_Code(code);
    if (ledger.eof()) {
        Text1[2]->setFocus();
        Inform(QStringLiteral("Code not found ... "));
        return false;
    }
    lblLedgerName->setText(ledger.text(QStringLiteral("AC_NAME")));
    Show_Header_Balance(code);
    return true;
}

bool FrmTransnew::Bill_Tab_Available() const
{
    return !Settlement_Entry_Type(Text1[0]->text()).isEmpty();
}

// The check made when a header box is left; it answers false after showing why the box is refused.
// With chk false a lookup is open, so little more than colours and locks is handled. On the way to
// Cancel the checks are skipped, because what they would refuse is about to be given up.
bool FrmTransnew::Chk_Field_Condition(int index, bool chk)
{
    QWidget *towards = QApplication::focusWidget();
    const bool toCancel = towards == btnCancel;
    if (index == 0) {
        const QString type = Text1[0]->text();
        // Settlements already made carry the voucher's key and side, which
        // another type would change under them.
        if (chk && !toCancel && Entry_Mode == QLatin1String("ADD") && !Current_Voucher_Key.isEmpty()) {
            // The key the new type would give is compared with the key the voucher has. If they
            // differ and b_mast already holds rows under the present key, the type box goes back
            // to the type whose letter is Current_Type_Letter. That letter is still the former one
            // because Type_chk has not run yet. An undefined type gives an empty key and so counts
            // as different.
            const Voucher_Type *now = Find_Voucher_Type(type);
            const QString key = now ? Voucher_Key(Year_Code, now->letter, Current_Id) : QString();
            bool settled = false;
            try {
                settled = key != Current_Voucher_Key
                    && Year_Conn.scalar(QStringLiteral("select count(*) from b_mast where Autotrno = '")
                                        + Year_Conn.escape(Current_Voucher_Key) + '\'').toLongLong() > 0;
            } catch (const db::DbError &e) {
                Show_Error(e);
                return false;
            }
            if (settled) {
                for (const Voucher_Type &t : Voucher_Types())
                    if (t.letter == Current_Type_Letter)
                        Text1[0]->setText(t.code);
                Inform(QStringLiteral("Against Bill Exits,Can't Change Type"));
                if (Text1[0]->isEnabled())
                    Text1[0]->setFocus();
                return false;
            }
        }
        // A journal takes no document, so its box is locked and the cursor goes on to the date.
        // Choosing another defined type unlocks it again.
        if (type == QLatin1String("MJ")) {
            Text1[1]->setReadOnly(true);
            if (MaskEdBox1[0]->isEnabled())
                MaskEdBox1[0]->setFocus();
        } else if (Find_Voucher_Type(type)) {
            // The document box was locked by an earlier journal.
            Text1[1]->setReadOnly(false);
        }
        Focus_Colour(Text1[0], false);
        if (toCancel || !chk)
            return true;
        Type_chk();
        Doc_Type(Text1[1]->text(), type);
        if (Entry_Mode == QLatin1String("EDIT") && !Text1[2]->text().isEmpty())
            Show_Header_Balance(Text1[2]->text());
        if (type == QLatin1String("MJ"))
            Text1[2]->setText(QStringLiteral("JV A/C"));
        if (!Find_Voucher_Type(type) && !type.trimmed().isEmpty()) {
            if (Text1[0]->isEnabled())
                Text1[0]->setFocus();
            Inform(QStringLiteral("Type Not Defined..."));
            return false;
        }
        SSTab1->setTabEnabled(1, Bill_Tab_Available());
        if (!type.isEmpty() && Entry_Mode == QLatin1String("ADD")) {
            // The placeholder must still be this window's before a key is written to it;
            // Place_Kept may move the entry to a new row and so change Current_Id. The key is then
            // built from the year, the letter Type_chk has just set and that id, and stored at
            // once, since bill settlements made before Save refer to it.
            if (!Place_Kept())
                return false;
            Current_Voucher_Key = Voucher_Key(Year_Code, Current_Type_Letter, Current_Id);
            Write_Voucher_Key(Year_Conn, Current_Id, Current_Voucher_Key);
            Reload_Current_Voucher();
        }
        Select_Active_Text();
        return true;
    }
    if (index == 1) {
        Focus_Colour(Text1[1], false);
        if (toCancel || !chk)
            return true;
        Doc_Type(Text1[1]->text(), Text1[0]->text());
        if (Text1[1]->text().trimmed().isEmpty())
            return true;
        // A document code stands for its account, so the account box is locked once a document is
        // given. The name and balance are then read for whatever account Doc_Type has put there; a
        // code without a ledger leaves the labels as they are.
        Text1[2]->setEnabled(false);
        const QString code = Text1[2]->text();
        const db::Recordset ledger = Ledgers.By_Code(code);
        if (!ledger.eof()) {
            lblLedgerName->setText(ledger.text(QStringLiteral("AC_NAME")));
            Header_Side = Find_Stg(Text1[0]->text());
            if (!code.isEmpty())
                Add_SubMaster(Ledger_Id(code));
            Label9->setText(Two_Places(Main_Bal_Show(code, Header_Side, Leading_Number(MyNumAmt->text()))));
        }
        return true;
    }
    if (index == 2) {
        Focus_Colour(Text1[2], false);
        if (toCancel || !chk)
            return true;
        return Ledger_chk();
    }
    if (index == 4) {
        Focus_Colour(Text1[4], false);
        // A new voucher's grid has no current cell yet: its first line is meant.
        if (!toCancel && Current_Line() >= 0)
            TDB1->setCurrentCell(Current_Line(), Col_Code);
        return true;
    }
    if (auto *box = Text1.value(index))
        Focus_Colour(box, false);
    return true;
}

// Answers whether Enter may go on to the next box. It differs from the leave check in what a blank
// means: a blank type or account opens its pick list and the cursor stays, so that the choice can
// be seen before the next Enter. Field_Checks_On is off meanwhile because the lookup takes the
// focus out of the box.
bool FrmTransnew::Header_Enter(int index)
{
    if (index == 0) {
        const QString type = Text1[0]->text();
        if (type.isEmpty()) {
            Field_Checks_On = false;
            Help_Proc(0);
            Field_Checks_On = true;
            Text1[0]->selectAll();
            return false;
        }
        if (Is_Accepted_Type(type))
            return true;
        Inform(QStringLiteral("Type Not Defined..."));
        return false;
    }
    if (index == 1) {
        const QString code = Text1[1]->text();
        if (code.isEmpty())
            return true;
        if (Document_Rs.isEmpty()) {
            Inform(QStringLiteral("Not Record Found in Document Master"));
            return false;
        }
        if (Find_In_Recordset(QStringLiteral("code"), Document_Rs, QStringLiteral("S"), code))
            return true;
        Inform(QStringLiteral("Doc. Does not Exists..........."));
        Text1[1]->selectAll();
        return false;
    }
    if (index == 2) {
        if (Text1[0]->text() == QLatin1String("MJ"))
            return true;
        const QString code = Text1[2]->text();
        if (code.isEmpty()) {
            Field_Checks_On = false;
            Help_Proc(2);
            Field_Checks_On = true;
            return false;
        }
        const db::Recordset ledger = Ledgers.By_Code(code);
        if (ledger.eof()) {
            Inform(QStringLiteral("Code not found ... "));
            return false;
        }
        lblLedgerName->setText(ledger.text(QStringLiteral("AC_NAME")));
        Show_Header_Balance(code);
        return true;
    }
    if (index == 11) {
        Group_Box_Enter();
        return true;
    }
    return true;
}

// Reads the group in two steps, the code giving its key and the key giving the name. The key is
// kept in the hidden label for Cmd_OK_Click. A blank box opens the group list in place of the two
// reads.
void FrmTransnew::Group_Box_Enter()
{
    const QString code = Text1[11]->text().trimmed();
    Text1[11]->setText(code);
    if (code.isEmpty()) {
        Group_Lookup();
        return;
    }
    LblGrpAuto->setText(Get_Field_Value(QStringLiteral("CATEGORY"), Common_Conn, QStringLiteral("CT_CODE"), code, QStringLiteral("Autotrno")));
    LblGrpDesc->setText(Get_Field_Value(QStringLiteral("CATEGORY"), Common_Conn, QStringLiteral("Autotrno"), LblGrpAuto->text(),
                                        QStringLiteral("CT_Name")));
}

// Takes three values from one pick: code, key and name. An empty answer tells the user that a
// group must be added first and puts the cursor back, leaving the former group in place.
// Help_Value1 is emptied here because Help_Proc returns directly after this call.
void FrmTransnew::Group_Lookup()
{
    Show_Single_Pick({.sql = QStringLiteral("select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code"),
                      .conn = QStringLiteral("Conn"),
                      .heading = QString(),
                      .searchCol = 1,
                      .field1 = QStringLiteral("Code"),
                      .field2 = QStringLiteral("AUTOTRNO"),
                      .field3 = QStringLiteral("Name")});
    if (Help_Value1.isEmpty()) {
        Msg_Box(QStringLiteral("There is no Records in Group Master First add in Master"), vbOKOnly, QString());
        Text1[11]->setFocus();
        return;
    }
    Text1[11]->setText(Help_Value1.trimmed());
    LblGrpAuto->setText(Help_Value2);
    LblGrpDesc->setText(Help_Value3.trimmed());
    Help_Value1.clear();
}

// ---- the date box and the number ----------------------------------------------

bool FrmTransnew::Date_Enter()
{
    // Checks the date on Enter and answers whether the cursor may go on. The tests run from the
    // plain to the particular: a real date, a date inside the open year, a date the year lock
    // allows. The text is brought into dd/MM/yyyy form before the year is tested, so the user sees
    // which date was understood.
    auto *box = MaskEdBox1[0];
    const QDate date = Voucher_Date(box->maskText());
    if (!date.isValid()) {
        Inform(QStringLiteral("Invalid Date"));
        box->setMaskText(Empty_Masked_Date);
        box->selectAll();
        // Set after the mask was emptied, because that change of text clears the flag. Date_Leave
        // then knows that this bad date has been reported and takes the cursor back without a
        // second message.
        Date_Told_Invalid = true;
        return false;
    }
    box->setMaskText(date.toString(QStringLiteral("dd/MM/yyyy")));
    if (!In_Financial_Year(date)) {
        Inform(Voucher_Date_In_Year_Words(Year_Start_Date, Year_End_Date));
        return false;
    }
    if (!Check_Year_Lock(date)) {
        box->selectAll();
        return false;
    }
    return true;
}

// Repeats the checks of Date_Enter for a box left by mouse or Tab, where Enter played no part. It
// does nothing on the way to Cancel, during a lookup or while viewing. A date that passes may also
// number the voucher and, in ADD, lead to an existing voucher of the same day.
bool FrmTransnew::Date_Leave()
{
    auto *box = MaskEdBox1[0];
    Focus_Colour(box, false);
    if (QApplication::focusWidget() == btnCancel || !Field_Checks_On || Entry_Mode.isEmpty())
        return true;
    const QDate date = Voucher_Date(box->maskText());
    if (!date.isValid()) {
        if (!Date_Told_Invalid) {
            Inform(QStringLiteral("Invalid Date"));
            box->setMaskText(Empty_Masked_Date);
            Date_Told_Invalid = true;
        }
        if (box->isEnabled())
            box->setFocus();
        return false;
    }
    if (!In_Financial_Year(date)) {
        Inform(Voucher_Date_In_Year_Words(Year_Start_Date, Year_End_Date));
        if (box->isEnabled())
            box->setFocus();
        return false;
    }
    if (!Check_Year_Lock(date)) {
        if (box->isEnabled()) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    box->setMaskText(date.toString(QStringLiteral("dd/MM/yyyy")));
    Doc_Type(Text1[1]->text(), Text1[0]->text());
    // A number is taken just while the box is blank or shows 0. Correcting the date of a voucher
    // that has its number therefore does not use up another one, and an edited voucher keeps the
    // number it was stored with.
    if ((MyTrno->text().isEmpty() || MyTrno->text() == QLatin1String("0")) && Is_Accepted_Type(Text1[0]->text()))
        Get_Trno();
    if (Entry_Mode == QLatin1String("ADD"))
        Same_Date_Rule();
    return true;
}

// Takes a number from the server for the type and document on screen. The whole answer is kept in
// Number_Taken because Cancel hands it to Cancel_Voucher_Add. On an error the box keeps its text,
// and that is how callers notice: BtnSave_Click still finds 0, Move_To_New_Place still finds the
// old number.
void FrmTransnew::Get_Trno()
{
    try {
        Number_Taken = Take_Voucher_No(Year_Conn, Text1[0]->text(), Text1[1]->text());
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    MyTrno->setText(QString::number(Number_Taken.number));
    Previous_Voucher_No = Number_Taken.previous;
}

// One voucher per day, type and document: if a stored one has the same three, the new entry is
// cancelled and that one is opened for editing. Where several match, the one with the lowest id is
// taken. With no match the entry simply goes on.
void FrmTransnew::Same_Date_Rule()
{
    const QDate date = Voucher_Date(MaskEdBox1[0]->maskText());
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("select * from mast_tra where tr_date = '")
                                               + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' and fd_type = '")
                                               + Year_Conn.escape(Text1[1]->text()) + QStringLiteral("' and typetra = '")
                                               + Year_Conn.escape(Text1[0]->text()) + QStringLiteral("' order by id"));
    const qint64 found = rs.isEmpty() ? 0 : rs.value(QStringLiteral("id")).toLongLong();
    if (found <= 0)
        return;
    // The id found has been copied beforehand because Cancel changes Current_Id. Cancel also
    // empties Entry_Mode when it succeeds; if the mode is still set, the server refused or could
    // not be reached, and the new voucher stays on screen.
    btnCancel_Click();
    if (!Entry_Mode.isEmpty())
        return; // the new voucher could not be given up
    Current_Id = found;
    Reload_Current_Voucher();
    if (Voucher_Rs.isEmpty())
        return;
    Fill_Entry();
    BtnEdit_Click();
}

// ============================================================================
// The lines grid
// ============================================================================

QString FrmTransnew::Line(int row, int column) const
{
    return Cell_Text(Lines_Array, row, column);
}

// Writes through the grid when it is showing this array, so that the cell on screen follows, and
// straight into the array otherwise. A row outside the array is ignored, which lets callers pass
// on the -1 of Current_Line without testing it.
void FrmTransnew::Set_Line(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= Lines_Array.rowCount())
        return;
    if (TDB1->array() == &Lines_Array)
        TDB1->setCellValue(row, column, value);
    else
        Lines_Array.setValue(row, column, value);
}

// Gives the line that is meant when the grid has no current cell: the first one, if there are
// lines at all. -1 means there is no line, and callers that read cells have to stop there.
int FrmTransnew::Current_Line() const
{
    const int row = TDB1->row();
    if (row >= 0 && row < Lines_Array.rowCount())
        return row;
    return Lines_Array.rowCount() > 0 ? 0 : -1;
}

// Defines the line columns and fills them. The column count is set to 0 first so that a second
// call would not append the columns again. Later refills go through Initialize_Grid1, which leaves
// this layout alone.
void FrmTransnew::Layout_Grid1()
{
    Fill_Lines_Array(Lines_Array, Voucher_Lines_Rs, Year_Conn, Ledgers);
    TDB1->setArray(&Lines_Array);
    TDB1->setGridColumnCount(0);
    struct Column_Def {
        const char *caption;
        int twips;
        bool shown;
        Qt::Alignment align;
        int maxLength;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter,
                        centre = Qt::AlignCenter;
    const int trm = schema::Declared_Width(QStringLiteral("mast_trm"), QStringLiteral("tr_no"));
    // The rows must stand in the order of the Col_ constants, because cells are addressed by those
    // numbers throughout. The hidden columns at the end hold what a line carries without showing
    // it: its key, its bank dates and flags, its serial. Lengths read from the schema keep a cell
    // from taking more than its database column holds.
    const Column_Def columns[Line_Columns] = {
        {"Tr. No", 1500, true, left, trm},
        {"A/C Code", 1700, true, left, schema::Declared_Width(QStringLiteral("Master"), QStringLiteral("AC_Code"))},
        {"A/C Name", 3500, true, left, 0},
        {"Amount", 1200, true, right, 20},
        {"CR \r\n / DB", 700, true, centre, 1},
        {"Closing Bal", 1600, true, right, 0},
        {"Trans. Desc", 3500, true, left, 0},
        {"PayMode Y/N", 1200, false, left, 1},
        {"Bank Name", 1500, true, left, schema::Declared_Width(QStringLiteral("mast_trm"), QStringLiteral("bankname"))},
        {"Branch Name", 1500, true, left, schema::Declared_Width(QStringLiteral("mast_trm"), QStringLiteral("branch"))},
        {"Cheque No.", 1500, true, left, schema::Declared_Width(QStringLiteral("mast_trm"), QStringLiteral("cheque"))},
        {"ID", 0, false, left, 0},
        {"bank_DATE", 0, false, left, 0},
        {"bank_FLG", 0, false, left, 0},
        {"bankto_DATE", 0, false, left, 0},
        {"bankto_FLG", 0, false, left, 0},
        {"SR NO", 0, false, left, 0},
    };
    for (int i = 0; i < Line_Columns; ++i) {
        const int c = TDB1->addColumn(QString::fromLatin1(columns[i].caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                      QString(), Twips(columns[i].twips));
        Grid_Column &col = TDB1->column(c);
        col.visible = columns[i].shown;
        col.alignment = columns[i].align;
        col.maxLength = columns[i].maxLength;
    }
    TDB1->column(Col_Name).locked = true; // the name cell cannot take the focus
    TDB1->column(Col_Amount).figure = true;
    TDB1->applyColumns();
    TDB1->setAllowUpdate(true);
    TDB1->reBind();
    TDB1->refresh();
}

// Refills the grid from Voucher_Lines_Rs, which the caller must have read for the right voucher
// beforehand. What was keyed into the former lines is replaced, so the callers use it when a
// voucher is shown, started or given up.
void FrmTransnew::Initialize_Grid1()
{
    Fill_Lines_Array(Lines_Array, Voucher_Lines_Rs, Year_Conn, Ledgers);
    TDB1->setArray(&Lines_Array);
    // Lines shown afresh start at the first line's account.
    if (Lines_Array.rowCount() > 0)
        TDB1->setCurrentCell(0, Col_Code);
    TDB1->horizontalScrollBar()->setValue(0);
}

// Hands the lines, the type and the present amount to the shared calculation and shows the result
// in the header. The box is read-only, so this is how it follows the lines; methods that change or
// remove a line's amount have to call it.
void FrmTransnew::Calculate_total()
{
    MyNumAmt->setText(Calculate_Total(Lines_Array, Text1[0]->text(), MyNumAmt->text()));
}

// Adds up the amount column of the bill rows, without looking at the discount, the T.D.S. or the
// letter that says whether a row adds or takes off. Rows of 100 and 50, one of them with a
// discount of 5, show 150.00. Bill_Pick reads the label back to find what is left to adjust.
void FrmTransnew::Sub_total()
{
    double total = 0;
    for (int row = 0; row < Bill_Array.rowCount(); ++row)
        total += Leading_Number(Cell_Text(Bill_Array, row, 2));
    Label3->setText(Two_Places(total));
}

void FrmTransnew::Number_Lines()
{
    // A line numbered before the voucher had its number carries "0".
    for (int row = 0; row < Lines_Array.rowCount(); ++row)
        if (Line(row, Col_TrNo).isEmpty() || Line(row, Col_TrNo) == QLatin1String("0"))
            Set_Line(row, Col_TrNo, MyTrno->text());
}

// Proposes the next cheque number for a payment's sole line while that line has none. It looks for
// the highest six-character number stored under the same type and document: after 123456 it
// proposes 123457. Without such a number the cell stays as it is, and a second line takes its
// number from New_Line.
void FrmTransnew::Propose_Cheque_No()
{
    const int row = Current_Line();
    if (row < 0 || Leading_Number(Line(row, Col_TrNo)) != 0 || Lines_Array.rowCount() != 1)
        return;
    const QVariant top = Year_Conn.scalar(
        QStringLiteral("SELECT MAX(MM.TR_NO) AS TR_NO FROM MAST_TRM MM INNER JOIN MAST_TRA MA ON MA.AUTOTRNO=MM.AUTOTRNO WHERE MM.TYPETRA='")
        + Year_Conn.escape(Text1[0]->text()) + QStringLiteral("' AND MA.FD_TYPE='") + Year_Conn.escape(Text1[1]->text())
        + QStringLiteral("' and length(MM.TR_NO) = 6"));
    if (!top.isNull())
        Set_Line(row, Col_TrNo, db::Sql_Number(Leading_Number(top.toString()) + 1));
}

// Outside BP a line carries the voucher's own number; in BP the same column holds a cheque number
// that differs from line to line. That is why the voucher number is not spread over the lines of a
// BP voucher.
void FrmTransnew::TDB1_GotFocus()
{
    if (Text1[0]->text() != QLatin1String("BP"))
        Number_Lines();
    else
        Propose_Cheque_No();
}

// Runs after a cell is committed, and from the key handler after a cell was copied from above. It
// evens out the side letter, sees to the line's number, then checks a new amount or account
// against the bills already settled, and last brings the balance and the total up to date. The
// order keeps refused values out of the figures.
void FrmTransnew::TDB1_AfterColUpdate(int row, int column)
{
    if (row < 0 || row >= Lines_Array.rowCount())
        return;
    // The side is kept in capitals, however it was typed.
    if (column == Col_CrDb && Line(row, Col_CrDb) != Line(row, Col_CrDb).toUpper())
        Set_Line(row, Col_CrDb, Line(row, Col_CrDb).toUpper());
    if (Text1[0]->text() != QLatin1String("BP"))
        Number_Lines();
    else
        Propose_Cheque_No();
    if (column == Col_Amount) {
        // A line whose amount no longer fits the bills settled from it cannot stand as keyed. Yes
        // removes those settlements on the server at once, before any Save; No puts the settled
        // amount back into the cell. Either way the balances are read anew and the method ends,
        // since Settlements_Changed has brought balances and total up to date.
        const QString settledKey = Get_Field_Value(QStringLiteral("b_mast"), Year_Conn, QStringLiteral("trsubtrno"),
                                                   Line(row, Col_Key), QStringLiteral("autotrno"));
        if (Amount_Change_Bmaster(Year_Conn, Ledger_Id(Line(row, Col_Code)), settledKey, Line_Amount(Lines_Array, row),
                                  Settled_Amount)) {
            if (Msg_Box(QStringLiteral("Against Bill Exits,Can't Change Amount") + '\r' + QStringLiteral("Do you want to delete Against bill ???"),
                        vbYesNo | vbQuestion, Title)
                == vbYes) {
                try {
                    Remove_Line_Settlements(Year_Conn, Line(row, Col_Key));
                } catch (const db::DbError &e) {
                    Show_Error(e);
                }
            } else {
                Set_Line(row, Col_Amount, Two_Places(Settled_Amount));
            }
            TDB1->setCurrentCell(row, Col_Amount);
            if (TDB1->isEnabled())
                TDB1->setFocus();
            // Whichever amount the line keeps, the header shows it.
            Settlements_Changed();
            return;
        }
        // A line without an account shows 0.00. Otherwise the stored balance is put in first;
        // Show_Line_Figures replaces it further down with the balance including this voucher's
        // lines.
        if (Line(row, Col_Code).isEmpty()) {
            Set_Line(row, Col_Balance, QStringLiteral("0.00"));
        } else {
            const db::Recordset balance = Ledgers.Balance_Of(Ledger_Id(Line(row, Col_Code)).toLongLong());
            if (!balance.eof())
                Set_Line(row, Col_Balance, Two_Places(balance.value(QStringLiteral("cl_bal")).toDouble()));
        }
    }
    if (column == Col_Code) {
        // False means the account that was settled has been put back into the line. The new code
        // is gone by then, so nothing more is done with it.
        if (!Settled_Party_Check(row))
            return;
        Add_SubMaster(Ledger_Id(Line(row, Col_Code)));
    }
    if (column == Col_Amount || column == Col_CrDb)
        Show_Line_Figures(row);
}

// For use after settlements were stored or removed, which can change ledger balances on the
// server. The kept balances are dropped first, then the lines that have an account get their
// projected balance again, and the total follows last. A ledger that cannot be found counts with a
// balance of 0.
void FrmTransnew::Settlements_Changed()
{
    Ledgers.Forget_Balances();
    for (int row = 0; row < Lines_Array.rowCount(); ++row) {
        if (Line(row, Col_Code).isEmpty())
            continue;
        const db::Recordset balance = Ledgers.Balance_Of(Ledger_Id(Line(row, Col_Code)).toLongLong());
        const double stored = balance.eof() ? 0 : balance.value(QStringLiteral("cl_bal")).toDouble();
        Set_Line(row, Col_Balance, Two_Places(Dtl_ClBal_Show(Lines_Array, Line(row, Col_Code), Line(row, Col_CrDb), 1, stored)));
    }
    Calculate_total();
}

// Projects the line's closing balance from the stored one and from the lines of this voucher on
// the same account. Without an account the balance cell is left alone, but the total is still
// worked out, because an amount may have been keyed before the code.
void FrmTransnew::Show_Line_Figures(int row)
{
    double stored = 0;
    const db::Recordset balance = Ledgers.Balance_Of(Ledger_Id(Line(row, Col_Code)).toLongLong());
    if (!balance.eof())
        stored = balance.value(QStringLiteral("cl_bal")).toDouble();
    const double projected = Dtl_ClBal_Show(Lines_Array, Line(row, Col_Code), Line(row, Col_CrDb), 1, stored);
    if (!Line(row, Col_Code).isEmpty())
        Set_Line(row, Col_Balance, Two_Places(projected));
    Calculate_total();
}

// Appends a line and answers false when the voucher is full. The number for the line's key is
// asked for before the row is added; after 999 it would have four digits and no longer fit the
// three places a key has for it. The open cell is committed before the array grows.
bool FrmTransnew::New_Line()
{
    const QString number = Get_Dtl_AutoNo(Lines_Array);
    if (number.size() > 3) {
        Inform(QStringLiteral("A voucher takes at most 999 lines. Save this one and key the rest in a new voucher."));
        return false;
    }
    TDB1->updateRow();
    Lines_Array.appendRow();
    for (int c = 0; c < Line_Columns; ++c)
        Lines_Array.setValue(Lines_Array.rowCount() - 1, c, QString());
    TDB1->reBind();
    const int row = Lines_Array.rowCount() - 1;
    TDB1->setCurrentCell(row, Col_Code);
    static const QStringList creditFirst = {QStringLiteral("BR"), QStringLiteral("CR"), QStringLiteral("PB"),
                                            QStringLiteral("DN"), QStringLiteral("MJ")};
    const QString type = Text1[0]->text();
    Set_Line(row, Col_CrDb, creditFirst.contains(type) ? QStringLiteral("C") : QStringLiteral("D"));
    // Cheque numbers run on from the line above: below 123456 the new line gets 123457. If the
    // text above is shorter than six characters it is not taken for a cheque number, and the
    // voucher's number goes in. The first line asks Propose_Cheque_No.
    if (type == QLatin1String("BP")) {
        if (row > 0) {
            const QString above = Line(row - 1, Col_TrNo);
            Set_Line(row, Col_TrNo, above.size() < 6 ? MyTrno->text() : db::Sql_Number(Leading_Number(above) + 1));
        } else {
            Propose_Cheque_No();
        }
    } else {
        Set_Line(row, Col_TrNo, MyTrno->text());
    }
    // The line is keyed at once so that bills can be settled against it before the voucher is
    // stored. The number was worked out before the row was added, so the empty row did not enter
    // into it.
    if (Leading_Number(Line(row, Col_Key)) == 0)
        Set_Line(row, Col_Key, Current_Voucher_Key + number);
    return true;
}

// Offers the whole account list for the current line. The join to the groups is a left join, so a
// ledger without a group is listed as well, with an empty account type. Leaving the list without a
// choice moves the cursor to the amount.
void FrmTransnew::Account_Lookup()
{
    const int row = Current_Line();
    if (row < 0)
        return;
    Help_Value1.clear();
    Help_Add_Allowed = false;
    Clear_Help_Fields();
    Help_Sql = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',f_City,") + Common_Db_Name
        + QStringLiteral(".category.CT_NAME as `Account Type`,CL_BAL AS `Closing Balance` From master left join ") + Common_Db_Name
        + QStringLiteral(".category on master.CT_CODE = ") + Common_Db_Name + QStringLiteral(".category.AutoTrNo ");
    Help_Field1 = QStringLiteral("Ac Code");
    Help_Value1 = QStringLiteral("All Account List");
    Help_Search_Col = 2; // by name, as the masters' ledger lookups search,
    Help_Search_Also = 1; // and by code, as clerks long typed it
    Help_Conn = QStringLiteral("MainConn");
    Help_Kind = QStringLiteral("HELPGRID");
    Show_Selected_Help_Filter();
    // The choice is copied and the shared variable emptied before any cell is written, so that the
    // key checks of the grid do not find it there later and put it into another line.
    const QString picked = Help_Value1;
    Help_Value1.clear();
    if (!picked.isEmpty()) {
        Set_Line(row, Col_Code, picked);
        db::Recordset ledger = Ledgers.By_Code(picked);
        if (ledger.eof()) {
            // The lookup reads the ledgers as they are now: one added since
            // (the lookup can add one) is read afresh, the count with it.
            Ledgers.Forget();
            ledger = Ledgers.By_Code(picked);
        }
        if (!ledger.eof()) {
            Set_Line(row, Col_Name, ledger.text(QStringLiteral("Ac_name")));
            TDB1->setCurrentCell(row, Col_Name);
            // Checked last, with code and name in place. If the line's bills were settled for
            // another party and the user keeps them, this puts the settled party back over the
            // choice just made.
            Settled_Party_Check(row);
        }
    } else {
        TDB1->setCurrentCell(row, Col_Amount);
    }
    if (TDB1->isEnabled())
        TDB1->setFocus();
}

void FrmTransnew::Narration_Lookup()
{
    const int row = Current_Line();
    if (row < 0)
        return;
    Show_Single_Pick({.sql = QStringLiteral("select fd_desc as Narration from descrip "),
                      .conn = QStringLiteral("Conn"),
                      .heading = QStringLiteral("N A R R  A T I O N   M A S T E R"),
                      .searchCol = 0,
                      .field1 = QStringLiteral("Narration")});
    Set_Line(row, Col_Desc, Help_Value1);
    Help_Value1.clear();
    if (TDB1->isEnabled())
        TDB1->setFocus();
}

// Resolves the account code when Enter is pressed on it. A blank code opens the list and a known
// one fills in the name. For an unknown one the user is asked: Yes opens the new-ledger frame with
// the code already in it, No opens the list.
void FrmTransnew::Account_Code_Enter()
{
    const int row = Current_Line();
    if (row < 0)
        return;
    const QString code = Line(row, Col_Code);
    if (code.isEmpty()) {
        Account_Lookup();
        return;
    }
    // The ledger is read from the table itself rather than from the kept rows. A code without a
    // ledger gives 0 here, and the name cell is then filled from a lookup of id 0 before the
    // question about a new ledger is asked.
    const qint64 id = qint64(Leading_Number(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code,
                                                            QStringLiteral("Autotrno"))));
    Set_Line(row, Col_Name, Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), QString::number(id),
                                            QStringLiteral("AC_NAME")));
    if (id != 0)
        return;
    if (Msg_Box(QStringLiteral("Do You Want Add New Ledger In Ledger Master... ? "), vbYesNo | vbQuestion, QString()) == vbYes) {
        frameTransaction->show();
        for (int i : {12, 14, 15, 11})
            Text1[i]->clear();
        LblGrpAuto->setText(QStringLiteral("0"));
        LblGrpDesc->clear();
        Text1[13]->setText(code);
        Text1[14]->setFocus();
    } else {
        Account_Lookup();
    }
}

// Answers whether the account in the line may stay. If bills of another party were settled from
// this line, the user either gives those settlements up, which removes them from the server now,
// or keeps them, and the settled party returns to the line. A removal that fails counts as keeping
// them. If the check itself cannot be made, the error is shown and the code stays.
bool FrmTransnew::Settled_Party_Check(int row)
{
    Committed_Code_Check check;
    try {
        check = Check_Committed_Code(Year_Conn, Ledger_Id(Line(row, Col_Code)), Line(row, Col_Key));
    } catch (const db::DbError &e) {
        Show_Error(e);
        return true;
    }
    if (!check.settledForOther)
        return true;
    Settled_Party = check.settledParty;
    bool kept = false;
    if (Msg_Box(QStringLiteral("Against Bill Exits,Can't Change Party") + '\r' + QStringLiteral("Do you want to delete Against bill ???"),
                vbYesNo | vbQuestion, Title)
        == vbYes) {
        try {
            Remove_Line_Settlements(Year_Conn, Line(row, Col_Key));
        } catch (const db::DbError &e) {
            Show_Error(e);
            kept = true;
        }
    } else {
        kept = true;
    }
    if (!kept)
        Settlements_Changed();
    if (kept) {
        // The settled party goes back on the line.
        const QString code = Get_Party_Code(check.settledParty);
        Set_Line(row, Col_Code, code);
        const db::Recordset ledger = Ledgers.By_Id(check.settledParty.toLongLong());
        if (!ledger.eof())
            Set_Line(row, Col_Name, ledger.text(QStringLiteral("Ac_name")));
    }
    TDB1->setCurrentCell(row, Col_Code);
    if (TDB1->isEnabled())
        TDB1->setFocus();
    return !kept;
}

// Tells whether an edited line now names another ledger than the one stored for it. The stored
// line is found by its key; CODE holds the ledger's id, so the typed code is translated before the
// two are compared. A new voucher and a line added during the edit have nothing stored and answer
// false.
bool FrmTransnew::Chk_Different_Party(const QString &code, const QString &lineKey)
{
    if (Entry_Mode != QLatin1String("EDIT") || Voucher_Lines_Rs.isEmpty())
        return false;
    db::Recordset stored = Voucher_Lines_Rs;
    if (!Find_First(stored, QStringLiteral("MAUTO = '") + QString(lineKey).replace('\'', QStringLiteral("''")) + '\''))
        return false;
    return stored.text(QStringLiteral("CODE")) != Ledger_Id(code);
}

int FrmTransnew::TDB1_KeyPress(int character)
{
    const int row = Current_Line();
    const int column = TDB1->col();
    if (row < 0)
        return character;
    // A cell that takes no input takes no key either, and none of the checks
    // below may move the key into another cell.
    if (column >= 0 && column < TDB1->gridColumnCount() && TDB1->column(column).locked)
        return 0;
    const int typed = TDB1_Line_Checks(row, column, character);
    if (typed != 0 && (Current_Line() != row || TDB1->col() != column))
        return 0;
    return typed;
}

// The checks made before a key enters a cell, on the line as it stood before that key. The answer
// is the character, possibly changed, or 0 to swallow it. Some branches return the character after
// moving the cursor; TDB1_KeyPress notices the move and drops the key.
int FrmTransnew::TDB1_Line_Checks(int row, int column, int character)
{
    // 1. What the column takes.
    if (column == Col_Amount) {
        const QChar c(character);
        // Digits, a minus sign and a point make up an amount. The two control characters, 8 and
        // 27, are let through as well, so that Backspace and Escape still work in the editor.
        if (!(c.isDigit() || character == 8 || character == '-' || character == '.' || character == 27))
            return 0;
    } else if (character == '\'' || character == '"') {
        return 0;
    }
    const QString code = Line(row, Col_Code);
    // 2. The header account cannot be a line's account too.
    if (Text1[0]->text() != QLatin1String("MJ") && !code.isEmpty()
        && code.compare(Text1[2]->text(), Qt::CaseInsensitive) == 0) {
        Inform(QStringLiteral("Can Not Use Same A/c For Transaction...."));
        Set_Line(row, Col_Code, QString());
        TDB1->setCurrentCell(row, Col_Code);
        if (TDB1->isEnabled())
            TDB1->setFocus();
        return character;
    }
    // 3. The account's name.
    if (!code.isEmpty()) {
        bool goOn = true;
        if (!Ledgers.Any()) {
            if (Msg_Box(QStringLiteral("Party Doesn't exits..Do you want to add (Y/N)?"), vbYesNo | vbQuestion, Title) == vbNo) {
                if (TDB1->isEnabled())
                    TDB1->setFocus();
                return character;
            }
        } else {
            const db::Recordset ledger = Ledgers.By_Code(code);
            const bool found = !ledger.eof();
            // An unknown code sends the cursor back to the code cell. If a lookup has just left a
            // choice behind, that choice is used instead, after the kept ledgers are dropped, so
            // that a ledger added through the lookup can be found as well.
            if (!found && Help_Value1.isEmpty()) {
                TDB1->setCurrentCell(row, Col_Code);
                if (TDB1->isEnabled())
                    TDB1->setFocus();
                goOn = false;
            } else if (!found) {
                Ledgers.Forget();
                Set_Line(row, Col_Code, Help_Value1);
                const db::Recordset picked = Ledgers.By_Code(Help_Value1);
                Set_Line(row, Col_Name, picked.eof() ? QString() : picked.text(QStringLiteral("ac_name")));
            } else {
                Set_Line(row, Col_Name, ledger.text(QStringLiteral("ac_name")));
                if (Chk_Different_Party(code, Line(row, Col_Key))) {
                    // The bank dates and flags were recorded for the account the line had when it
                    // was stored. With another account they no longer apply, so the dates are
                    // emptied and both flags go to 0.
                    Set_Line(row, Col_BankDate, QString());
                    Set_Line(row, Col_BankToDate, QString());
                    Set_Line(row, Col_BankFlag, 0);
                    Set_Line(row, Col_BankToFlag, 0);
                }
            }
        }
        if (!goOn)
            return character;
    }
    // 4. A party whose line is already settled against another party's bills.
    if (!Line(row, Col_Code).isEmpty() && column == Col_Code) {
        QString party;
        if (Party_Change_Bmaster(Year_Conn, Ledger_Id(Line(row, Col_Code)), Line(row, Col_Key), party)) {
            Settled_Party = party;
            if (Msg_Box(QStringLiteral("Against Bill Exits,Can't Change Party") + '\r' + QStringLiteral("Do you want to delete Against bill ???"),
                        vbYesNo | vbQuestion, Title)
                == vbYes) {
                try {
                    Remove_Line_Settlements(Year_Conn, Line(row, Col_Key));
                } catch (const db::DbError &e) {
                    Show_Error(e);
                }
                Settlements_Changed();
            } else {
                Set_Line(row, Col_Code, Get_Party_Code(party));
            }
            TDB1->setCurrentCell(row, Col_Code);
            if (TDB1->isEnabled())
                TDB1->setFocus();
            return character;
        }
    }
    // 5. The side letter.
    if (column == Col_CrDb) {
        const QChar c = QChar(character).toUpper();
        if (c != QLatin1Char('C') && c != QLatin1Char('D'))
            return 0;
        character = c.unicode();
    }
    // 6. The line's key.
    if (Line(row, Col_Key).isEmpty()) {
        // The first key typed into a line gives it its key, made of the voucher's key and the next
        // free number. Lines filled from a lookup without typing are caught later by
        // Assign_Line_Keys.
        const QString number = Get_Dtl_AutoNo(Lines_Array);
        if (number.size() > 3) {
            Inform(QStringLiteral("A voucher takes at most 999 lines. Save this one and key the rest in a new voucher."));
            return 0;
        }
        Set_Line(row, Col_Key, Current_Voucher_Key + number);
    }
    return character;
}

// Handles the grid's function and editing keys by their numeric codes: 116 is the F5 that
// Open_Bill_Adjustment tells the user to press, and 121 is the F10 of the pick lists. swallowKey
// tells the grid that the key has been dealt with; without it the grid would act on the same key
// too.
void FrmTransnew::TDB1_KeyDown(int keyCode, int shift)
{
    const int row = Current_Line();
    const int column = TDB1->col();
    switch (keyCode) {
    case 120:
        Start_Calculator();
        TDB1->swallowKey();
        return;
    case 116:
        Open_Bill_Adjustment();
        TDB1->swallowKey();
        return;
    case 45:
        New_Line();
        TDB1->swallowKey();
        return;
    case 46:
        // While a cell is being edited the key belongs to the text in it. Outside an edit it
        // removes the whole line.
        if (row >= 0 && !TDB1->isEditing()) {
            Delete_Line(row);
            TDB1->swallowKey();
        }
        return;
    case 121:
        // What is being typed is committed first, so that the lookup works on the finished line
        // and its choice is not overwritten by the editor closing later.
        TDB1->updateRow();
        if (column == Col_Code)
            Account_Lookup();
        else if (column == Col_Desc)
            Narration_Lookup();
        TDB1->swallowKey();
        return;
    case 13:
        if (column == Col_Code) {
            TDB1->updateRow();
            Account_Code_Enter();
            // The name cell beside the code takes no focus: once the line has
            // its ledger Enter goes on to the amount. A lookup the Enter opened
            // and the user left has put the cursor where it belongs already.
            if (!frameTransaction->isVisible() && (TDB1->col() == Col_Code || TDB1->col() == Col_Name)
                && !Line(row, Col_Name).isEmpty())
                TDB1->setCurrentCell(row, Col_Amount);
            TDB1->swallowKey();
        }
        return;
    case 115:
        if (column == Col_Desc && row >= 0) {
            Set_Line(row, Col_Desc, Text1[4]->text());
            if (TDB1->isEnabled())
                TDB1->setFocus();
            TDB1->swallowKey();
        }
        return;
    case 117:
        // Any line but the first has a line above to copy from.
        if (row > 0 && column >= 0) {
            Set_Line(row, column, Line(row - 1, column));
            TDB1->swallowKey();
            // The copy counts as the cell keyed: checked against the line's
            // settlements, and the header total follows it.
            TDB1_AfterColUpdate(row, column);
        }
        return;
    default:
        break;
    }
    if (keyCode == 'N' && shift == 4) {
        if (Text1[0]->text() == QLatin1String("MJ"))
            Excise_Serial();
        TDB1->swallowKey();
    }
}

// Removes a line from the grid; its stored row is not touched here. The settlements made from it
// do go from the server at once, after the user agrees. A line that is itself a bill others have
// settled is refused, and on an error the line stays. False means that nothing was removed from
// the grid.
bool FrmTransnew::Delete_Line(int row)
{
    const QString key = Line(row, Col_Key);
    bool settlementsGone = false;
    try {
        if (Line_Has_Settlements(Year_Conn, key)) {
            // The line's settlements would stay behind in the bills without it.
            if (Msg_Box(QStringLiteral("Against Bill Exits,Can't Delete Line") + '\r' + QStringLiteral("Do you want to delete Against bill ???"),
                        vbYesNo | vbQuestion, Title)
                != vbYes)
                return false;
            Remove_Line_Settlements(Year_Conn, key);
            settlementsGone = true;
        } else if (!key.isEmpty() && Bill_Is_Settled(Year_Conn, key)) {
            Inform(Bill_Received_Message);
            return false;
        }
    } catch (const Bill_In_Use &) {
        Inform(Bill_Received_Message);
        return false;
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    Lines_Array.deleteRow(row);
    TDB1->reBind();
    // With settlements gone the ledgers' balances may have changed and are read again, the total
    // included. Otherwise the total of the remaining lines is enough.
    if (settlementsGone)
        Settlements_Changed();
    else
        Calculate_total();
    return true;
}

// Numbers a journal's debit line in the excise register its account belongs to. A line that has a
// serial keeps it. The cell is set to 0 first, so that an account belonging to no register leaves
// 0 behind.
void FrmTransnew::Excise_Serial()
{
    const int row = Current_Line();
    if (row < 0 || Line(row, Col_CrDb) != QLatin1String("D"))
        return;
    if (Leading_Number(Line(row, Col_SrNo)) != 0)
        return;
    Set_Line(row, Col_SrNo, 0);
    static const char *const serials[6] = {"RG23A_SRNO", "RG23ACESS_SRNO", "RG23C_SRNO", "RG23CCESS_SRNO", "PLA_SRNO", "PLACESS_SRNO"};
    const QString ledgerId = Get_Field_Value(QStringLiteral("master"), Year_Conn, QStringLiteral("ac_code"), Line(row, Col_Code),
                                             QStringLiteral("autotrno"));
    try {
        const QString where = QStringLiteral(" WHERE COMP_AUTOTRNO=") + QString::number(Company_Code.toLongLong())
            + QStringLiteral(" and COMP_YEAR='") + Common_Conn.escape(Year_Label) + '\'';
        const db::Recordset rs = Common_Conn.execute(
            QStringLiteral("SELECT AC_RG23A,AC_RG23A_CESS,AC_RG23C,AC_RG23C_CESS,AC_PLA,AC_PLA_CESS,RG23A_SRNO,RG23ACESS_SRNO,")
            + QStringLiteral("RG23C_SRNO,RG23CCESS_SRNO,PLA_SRNO,PLACESS_SRNO,autotrno FROM EXCISE") + where);
        if (rs.isEmpty() || ledgerId.isEmpty())
            return;
        int register_ = -1;
        // The first six columns selected are the register accounts, in the same order as the
        // serials array, so the place of the match also picks the counter. A ledger found in
        // AC_RG23C, at place 2, takes its number from RG23C_SRNO.
        for (int i = 0; i < 6 && register_ < 0; ++i)
            if (db::Recordset::toText(rs.valueAt(0, i)) == ledgerId)
                register_ = i;
        if (register_ < 0)
            return;
        // The serial is taken and the counter moved on in one statement, so
        // two workstations never number alike.
        const QString serialColumn = QString::fromLatin1(serials[register_]);
        const QString rowKey = QString::number(rs.value(QStringLiteral("autotrno")).toLongLong());
        // In MySQL LAST_INSERT_ID with an argument returns that value and remembers it for this
        // connection. A counter at 7 is stored as 8 while lastInsertId gives 7, the serial taken.
        // An empty counter counts as 0, so the serial is 0 and 1 is stored. The read must follow
        // on the same connection.
        Common_Conn.exec(QStringLiteral("update excise set ") + serialColumn + '=' + QStringLiteral("LAST_INSERT_ID(COALESCE(")
                         + serialColumn + QStringLiteral(",0)) + 1  where autotrno= ") + rowKey);
        const qint64 serial = Common_Conn.lastInsertId();
        // The serial is written to the stored line straight away, because the counter has moved on
        // whether or not the voucher is saved. For a line not stored yet the update finds no row,
        // and the cell set next carries the number.
        Year_Conn.exec(QStringLiteral("UPDATE MAST_TRM SET SRNO=") + QString::number(serial) + QStringLiteral(" WHERE mAUTO='")
                       + Year_Conn.escape(Line(row, Col_Key)) + '\'');
        Set_Line(row, Col_SrNo, QString::number(serial));
    } catch (const db::DbError &e) {
        Show_Error(e);
    }
}

// Creates the ledger from the frame and puts it on the current line. On a refusal or an error it
// answers false and the frame stays open with what was keyed. Code and name are required and the
// code must be new; a missing group is stored as 0.
bool FrmTransnew::Cmd_OK_Click()
{
    if (Text1[13]->text().isEmpty()) {
        Inform(QStringLiteral("Please Enter Ledger Code..."));
        Text1[13]->setFocus();
        return false;
    }
    if (Text1[14]->text().isEmpty()) {
        Inform(QStringLiteral("Please Enter Ledger Name..."));
        Text1[14]->setFocus();
        return false;
    }
    // The same refusal as the ledger master's: a code names one ledger.
    if (FrmLedgerMas::D_Check_Dublicate(Year_Conn, QStringLiteral("master"), QStringLiteral("ac_code"), Text1[13]->text(),
                                        QStringLiteral("ac_NAme"), QStringLiteral("ADD"), 0, QString())) {
        Text1[13]->setFocus();
        return false;
    }
    try {
        Run_Action(Year_Conn, [&] {
            Year_Conn.exec(QStringLiteral("INSERT INTO MASTER (AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City) VALUES('")
                           + Year_Conn.escape(Text1[13]->text()) + QStringLiteral("','") + Year_Conn.escape(Text1[14]->text())
                           + QStringLiteral("','") + Year_Conn.escape(Text1[15]->text()) + QStringLiteral("',")
                           + QString::number(LblGrpAuto->text().toLongLong()) + QStringLiteral(",'Company','")
                           + Year_Conn.escape(Text1[12]->text()) + QStringLiteral("')"));
        });
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    const int row = Current_Line();
    Set_Line(row, Col_Code, Text1[13]->text());
    Set_Line(row, Col_Name, Text1[14]->text());
    frameTransaction->hide();
    // The kept ledger rows were read before the insert. Without dropping them the next check of
    // the line would not find the account that was just created.
    Ledgers.Forget();
    if (TDB1->isEnabled())
        TDB1->setFocus();
    if (row >= 0)
        TDB1->setCurrentCell(row, Col_Amount);
    return true;
}

void FrmTransnew::Cmd_Cancel_Click()
{
    frameTransaction->hide();
    Account_Lookup();
}

// ---- the bill-adjustment tab ---------------------------------------------------

void FrmTransnew::Open_Bill_Adjustment()
{
    // Checks the right, the type and the current line, then switches the tab. The switch fires
    // currentChanged, which runs SSTab1_Click and repeats these checks, since the user can also
    // reach the tab by clicking it. The open cell is committed first so that an amount still being
    // typed counts.
    if (!Check_Rights(QStringLiteral("2.1.e")))
        return;
    if (Settlement_Entry_Type(Text1[0]->text()).isEmpty()) {
        Inform(QStringLiteral("Not allowed ...."));
        return;
    }
    TDB1->updateRow();
    const int row = Current_Line();
    if (row >= 0 && !Line(row, Col_Code).isEmpty() && Line_Amount(Lines_Array, row) != 0) {
        SSTab1->setTabEnabled(1, true);
        SSTab1->setCurrentIndex(1);
    } else {
        Inform(QStringLiteral("Enter Detail...,then press <F5>"));
    }
}

// Turns the window over to settling bills for the current line, or puts it back on the lines when
// the right, the type or the line does not allow it. From here until Command1_Click or
// Command2_Click ends it, the header, the lines and the main Save and Cancel are locked.
void FrmTransnew::SSTab1_Click(int previousTab)
{
    if (previousTab != 0)
        return;
    // Undoes the change of tab. The flag is set around setCurrentIndex so that the handler in
    // Build does not react to it, and the lines tab is enabled before it is made current.
    auto backToLines = [&] {
        SSTab1->setTabEnabled(0, true);
        m_switchingTab = true;
        SSTab1->setCurrentIndex(0);
        m_switchingTab = false;
        TDB2->setEnabled(false);
        TDB1->setEnabled(true);
    };
    if (!Check_Rights(QStringLiteral("2.1.e"))) {
        backToLines();
        return;
    }
    // Only receipts and payments settle bills: their settlements carry the
    // side their discount and TDS are posted on.
    if (Settlement_Entry_Type(Text1[0]->text()).isEmpty()) {
        backToLines();
        Inform(QStringLiteral("Not allowed ...."));
        return;
    }
    TDB1->updateRow();
    const int row = Current_Line();
    if (row < 0 || Line(row, Col_Code).isEmpty() || Line_Amount(Lines_Array, row) == 0) {
        backToLines();
        return;
    }
    // The lines cannot be reached while one of them is being adjusted. The line's row number,
    // amount and key are relied on until the tab is left, and a deleted or changed line would
    // leave them pointing at something else.
    SSTab1->setTabEnabled(0, false);
    TDB2->show();
    TDB2->setEnabled(true);
    TDB1->setEnabled(false);
    if (!Initialize_Grid2()) {
        backToLines();
        return;
    }
    Fill_Bill_Grid();
    // Entry_NotAllow locks the header but disables the whole tab widget with it, the bill grid
    // included. The widget is therefore switched on again in the next step.
    Entry_NotAllow();
    SSTab1->setEnabled(true);
    Label1->setText(QStringLiteral("PARTY :   ") + Line(row, Col_Name)
                    + (Line(row, Col_CrDb) == QLatin1String("C") ? QStringLiteral("    CREDIT") : QStringLiteral("    DEBIT"))
                    + QStringLiteral(" AMOUNT :   ") + Line(row, Col_Amount));
    Label1->show();
    // Opening the tab has taken the line's settlements out of their bills on the server. Saving or
    // cancelling the voucher has to wait until they are confirmed or put back.
    BtnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    TDB2->setFocus();
    if (Bill_Array.rowCount() > 0)
        TDB2->setCurrentCell(0, Bill_Number);
}

// Takes the line's stored settlements out for changing and remembers them in Opened_Settlements,
// from which Command2_Click puts them back. False leaves the tab unopened. m_billTabOpen is set at
// the very end, after the server has done its part, so that a failed opening leaves nothing to put
// back.
bool FrmTransnew::Initialize_Grid2()
{
    // The line's key names the voucher as it is now, before any settlement takes it.
    Assign_Line_Keys();
    const int row = Current_Line();
    const QString key = Line(row, Col_Key);
    if (Ledger_Id(Line(row, Col_Code)).isEmpty()) {
        Inform(QStringLiteral("Code not found ... "));
        return false;
    }
    try {
        Opened_Settlements = Open_Line_Adjustment(Year_Conn, key);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    // Row and key are kept separately: the row to read the line's account, amount and cheque, the
    // key to name the line in the settlements and the pending figures.
    Adjusted_Line = row;
    Adjusted_Line_Key = key;
    m_billTabOpen = true;
    return true;
}

// Builds the bill grid anew at every opening of the tab, from the settlements just taken out.
// Columns are added in the order of the Bill_ constants, which address the cells elsewhere. The
// balance and the bill's key are filled in but hidden.
void FrmTransnew::Fill_Bill_Grid()
{
    Fill_Bill_Rows(Bill_Array, Opened_Settlements);
    TDB2->setArray(&Bill_Array);
    TDB2->setGridColumnCount(0);
    const char *captions[Bill_Columns] = {"Add(P)/Less(L) P", "Bill No", "AMOUNT", " KASAR", "T.D.S.", "Balancet", "AutoTr_Id",
                                          "TR_DATE", "PARTY", "Bill Amt", "Received", "Pending"};
    const int widths[Bill_Columns] = {1000, 1500, 1500, 1200, 1200, 1500, 0, 1200, 900, 1400, 1400, 1400};
    for (int c = 0; c < Bill_Columns; ++c) {
        TDB2->addColumn(QString::fromLatin1(captions[c]), QString(), Twips(widths[c]));
        if ((c >= Bill_Amount && c <= Bill_Balance) || c >= Bill_Bill_Amount) {
            TDB2->column(c).alignment = Qt::AlignRight | Qt::AlignVCenter;
            TDB2->column(c).figure = true;
        }
    }
    TDB2->column(Bill_Kind).maxLength = 1;
    TDB2->column(Bill_Number).maxLength = schema::Declared_Width(QStringLiteral("b_mast"), QStringLiteral("bill_no"));
    TDB2->column(Bill_Balance).visible = false;
    TDB2->column(Bill_Key).visible = false;
    // What a stored settlement shows of itself, and what its bill stands
    // at, is not keyed.
    for (int c : {Bill_Date, Bill_Party, Bill_Bill_Amount, Bill_Received, Bill_Pending})
        TDB2->column(c).locked = true;
    TDB2->applyColumns();
    // The bill's figures read beside its number, before the amount keyed
    // against them; Enter still goes from the number to the amount.
    QHeaderView *header = TDB2->horizontalHeader();
    // Moving header sections changes just the order on screen; cells keep their column numbers.
    // With the bill number at place 1, the bill's amount, received and pending go to places 2, 3
    // and 4, and the keyed amount follows at 5.
    int place = header->visualIndex(Bill_Number);
    for (int c : {Bill_Bill_Amount, Bill_Received, Bill_Pending})
        header->moveSection(header->visualIndex(c), ++place);
    TDB2->setAllowUpdate(true);
    TDB2->reBind();
    // Stored rows get the present figures of their bills. A row without a key has no bill to ask
    // about. The first failure ends the loop, so a lost server is reported once and not for row
    // after row.
    for (int row = 0; row < Bill_Array.rowCount(); ++row) {
        if (Bill_Cell(row, Bill_Key).isEmpty())
            continue;
        Pending_Bill bill;
        try {
            bill = Bill_By_Key(Year_Conn, Bill_Cell(row, Bill_Key));
        } catch (const db::DbError &e) {
            Show_Error(e);
            break;
        }
        if (!Show_Bill_Figures(row, bill))
            break;
    }
    Sub_total();
}

// Shows what the bill amounts to, what has been received and what is open to this line. Received
// is worked out as the difference: a bill of 1000 with 400 pending shows 600.00. A bill that was
// not found blanks the three cells, which callers use to clear a refused row by passing an empty
// Pending_Bill.
bool FrmTransnew::Show_Bill_Figures(int row, const Pending_Bill &bill)
{
    double pending = 0;
    try {
        if (bill.found)
            pending = Pending_For_Line(Year_Conn, bill, Adjusted_Line_Key);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    auto figure = [&](double value) { return bill.found ? Two_Places(value) : QString(); };
    Set_Bill_Cell(row, Bill_Bill_Amount, figure(bill.billAmount));
    Set_Bill_Cell(row, Bill_Received, figure(bill.billAmount - pending));
    Set_Bill_Cell(row, Bill_Pending, figure(pending));
    return true;
}

QString FrmTransnew::Bill_Cell(int row, int column) const
{
    return Cell_Text(Bill_Array, row, column);
}

void FrmTransnew::Set_Bill_Cell(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= Bill_Array.rowCount())
        return;
    if (TDB2->array() == &Bill_Array)
        TDB2->setCellValue(row, column, value);
    else
        Bill_Array.setValue(row, column, value);
}

// Moves the cursor to a column of the current bill row and gives the grid the focus, usually after
// a message has taken it. Without a current row the first one is used; with no rows at all just
// the focus is set.
void FrmTransnew::Bill_Grid_Column(int column)
{
    const int row = qMax(0, TDB2->row());
    if (row < Bill_Array.rowCount())
        TDB2->setCurrentCell(row, column);
    if (TDB2->isEnabled())
        TDB2->setFocus();
}

// The party is that of the line the tab was opened for; the current line stands in when no line is
// being adjusted. A line without a known ledger gives 0.
qint64 FrmTransnew::Adjusted_Party()
{
    const int row = Adjusted_Line >= 0 ? Adjusted_Line : Current_Line();
    return Ledger_Id(Line(row, Col_Code)).toLongLong();
}

double FrmTransnew::Adjusted_Line_Amount() const
{
    const int row = Adjusted_Line >= 0 ? Adjusted_Line : Current_Line();
    return Line_Amount(Lines_Array, row);
}

bool FrmTransnew::Chk_Valid_Bill_No(const QString &billNo, int currentRow) const
{
    return ::Chk_Valid_Bill_No(Bill_Array, billNo, currentRow);
}

// Handles the keys of the bill grid. Enter has two parts: in an open cell it commits and lets the
// commit's checks decide where the cursor goes, and outside one it first asks for a bill number
// and the P or L letter, then goes on to the next bill from the last cells of a row.
void FrmTransnew::TDB2_KeyDown(int keyCode, int)
{
    switch (keyCode) {
    case 121:
        TDB2->swallowKey();
        if (TDB2->col() == Bill_Number)
            Bill_Pick();
        return;
    case 45: {
        TDB2->updateRow();
        // The empty row Enter offered after the last bill is the new row.
        const int last = Bill_Array.rowCount() - 1;
        if (last >= 0 && TDB2->row() == last && Bill_Cell(last, Bill_Number).isEmpty()
            && Bill_Cell(last, Bill_Amount).isEmpty() && Bill_Cell(last, Bill_Kasar).isEmpty()
            && Bill_Cell(last, Bill_Tds).isEmpty())
            TDB2->setCurrentCell(last, Bill_Kind);
        else
            Add_Bill_Row();
        TDB2->swallowKey();
        return;
    }
    case 46:
        if (!TDB2->isEditing() && TDB2->row() >= 0 && TDB2->row() < Bill_Array.rowCount()) {
            Bill_Array.deleteRow(TDB2->row());
            TDB2->reBind();
            Sub_total();
            TDB2->swallowKey();
        }
        return;
    case 13: {
        const int row = TDB2->row();
        if (row < 0 || row >= Bill_Array.rowCount())
            return;
        if (TDB2->isEditing()) {
            // A cell being typed in is checked as its edit is committed; the
            // T.D.S. cell, the row's last keyed one, then goes on to the next bill.
            if (TDB2->col() == Bill_Amount || TDB2->col() == Bill_Kasar) {
                // An amount or a discount the bill cannot take puts the
                // cursor on the amount, and Enter leaves it there.
                m_amountRefused = false;
                // updateRow runs TDB2_AfterColUpdate before it returns, and that sets
                // m_amountRefused when the bill cannot take the figures. The flag is therefore
                // cleared before the call and read after it.
                TDB2->updateRow();
                if (m_amountRefused)
                    TDB2->swallowKey();
                return;
            }
            if (TDB2->col() != Bill_Tds)
                return;
            TDB2->updateRow();
            if (TDB2->row() == row && TDB2->col() == Bill_Tds)
                Next_Bill_Row(row);
            TDB2->swallowKey();
            return;
        }
        const int column = TDB2->col();
        if (Bill_Cell(row, Bill_Number).isEmpty() && column >= Bill_Number) {
            Inform(QStringLiteral("Must Enter Bill No....Press <F10>"));
            Bill_Grid_Column(Bill_Number);
            TDB2->swallowKey();
            return;
        }
        if (Bill_Cell(row, Bill_Kind).isEmpty()) {
            Inform(QStringLiteral("Must Enter (P)rofit/(L)oss"));
            Bill_Grid_Column(Bill_Number);
            TDB2->swallowKey();
            return;
        }
        if (column >= Bill_Number && !Bill_Number_Check(false)) {
            TDB2->swallowKey();
            return;
        }
        // The cells after T.D.S. only show a stored settlement: Enter there
        // goes on to the next bill instead of stopping at the last of them.
        if (column >= Bill_Tds) {
            TDB2->updateRow();
            Next_Bill_Row(row);
            TDB2->swallowKey();
        }
        return;
    }
    default:
        return;
    }
}

// Starts an empty bill row with P, the letter for a row that adds to the bill, since that is the
// usual case to begin from. The cells are set to empty texts first so that the checks for a blank
// number or amount hold.
void FrmTransnew::Add_Bill_Row()
{
    Bill_Array.appendRow();
    const int row = Bill_Array.rowCount() - 1;
    for (int c = 0; c < Bill_Columns; ++c)
        Bill_Array.setValue(row, c, QString());
    TDB2->reBind();
    TDB2->setCurrentCell(row, Bill_Kind);
    Set_Bill_Cell(row, Bill_Kind, QStringLiteral("P"));
}

void FrmTransnew::Next_Bill_Row(int row)
{
    if (row + 1 < Bill_Array.rowCount()) {
        TDB2->setCurrentCell(row + 1, Bill_Number);
        return;
    }
    // A row that adds to or takes off a bill starts a new one, as Insert does;
    // an empty last row stays where it is.
    if (Bill_Cell(row, Bill_Number).isEmpty())
        return;
    Add_Bill_Row();
    TDB2->setCurrentCell(Bill_Array.rowCount() - 1, Bill_Number);
}

int FrmTransnew::TDB2_KeyPress(int character)
{
    if (character == '\'' || character == '"')
        return 0;
    return character;
}

// Lets the user choose a bill and fills the row from it: key, number, proposed amount, figures and
// balance. The row number is taken at the start and used throughout. An empty answer, or a bill
// that is no longer found, returns the cursor to the number cell.
void FrmTransnew::Bill_Pick()
{
    const int row = TDB2->row();
    if (row < 0 || row >= Bill_Array.rowCount())
        return;
    // What was being typed into the cell gives way to the pick.
    m_picking = true;
    TDB2->updateRow();
    m_picking = false;
    const QString kind = TDB2->cellText(row, Bill_Kind);
    try {
        Run_Action(Year_Conn, [&] { Year_Conn.exec(QStringLiteral("update a_mast set purcflag=1 where purcflag=-1")); });
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    const QString sql = Bill_Lookup_Sql(kind, Text1[0]->text(), Adjusted_Party());
    if (sql.isEmpty()) {
        Bill_Grid_Column(Bill_Number);
        return;
    }
    Clear_Help_Fields();
    Help_Add_Allowed = false;
    Help_Sql = sql;
    Help_Conn = QStringLiteral("MainConn");
    Help_Field1 = QStringLiteral("autotrno");
    // The heading shows how much has been adjusted so far; as in the other lookups the same
    // variable then brings back the answer, here the key of the bill.
    Help_Value1 = QStringLiteral("Select Bill Against Bill Amount Rs. ") + Label3->text();
    Help_Search_Col = 1;
    Help_Kind = QStringLiteral("HELPGRID");
    Show_Selected_Help_Filter();
    const QString answer = Help_Value1.trimmed();
    Help_Value1.clear();
    if (answer.isEmpty()) {
        Bill_Grid_Column(Bill_Number);
        return;
    }
    Set_Bill_Cell(row, Bill_Key, answer);
    Pending_Bill bill;
    try {
        bill = Bill_By_Key(Year_Conn, answer);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    if (!bill.found) {
        Bill_Grid_Column(Bill_Number);
        return;
    }
    Set_Bill_Cell(row, Bill_Number, bill.billNo);
    Sub_total();
    // What is left of the line's amount after the rows already keyed. On a line of 1000 with 600
    // adjusted, 400 remain to be proposed for this bill. The total is recomputed just before, so
    // that the label read here is current.
    const double remaining = Adjusted_Line_Amount() - Leading_Number(Label3->text());
    const QString proposal = Pick_Proposal(Bill_Cell(row, Bill_Kind), remaining, bill.billAmount, bill.received);
    if (!proposal.isEmpty())
        Set_Bill_Cell(row, Bill_Amount, proposal);
    // The row already carries the picked number and amount when it is compared with the others. A
    // duplicate loses both again, and its figures are blanked.
    if (!Chk_Valid_Bill_No(Bill_Cell(row, Bill_Number), row)) {
        Inform(QStringLiteral("Duplicate Bill Not Allowed..."));
        Set_Bill_Cell(row, Bill_Number, QString());
        Set_Bill_Cell(row, Bill_Amount, QString());
        Show_Bill_Figures(row, Pending_Bill());
        Sub_total();
        Bill_Grid_Column(Bill_Number);
        return;
    }
    if (!Show_Bill_Figures(row, bill))
        return;
    Set_Bill_Cell(row, Bill_Balance,
                  Two_Places(Bill_Row_Balance(bill.pending(), Bill_Cell(row, Bill_Kind), Leading_Number(Bill_Cell(row, Bill_Amount)),
                                              Leading_Number(Bill_Cell(row, Bill_Kasar)), Leading_Number(Bill_Cell(row, Bill_Tds)))));
    // The tab's total counts the amount just proposed.
    Sub_total();
    if (TDB2->isEnabled())
        TDB2->setFocus();
}

// Looks the keyed number up among the party's bills and fills the row from it; false means the row
// was refused and the cursor put back. With afterEdit the row is also refused when its figures
// exceed what is pending, provided the cursor has already moved past the number, so that a number
// just typed is not blamed for an amount still to come.
bool FrmTransnew::Bill_Number_Check(bool afterEdit)
{
    const int row = TDB2->row();
    if (row < 0 || row >= Bill_Array.rowCount())
        return true;
    Pending_Bill bill;
    Bill_Search found;
    try {
        found = Find_Bill_By_Number(Year_Conn, Bill_Cell(row, Bill_Number), Adjusted_Party(), bill);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    if (found != Bill_Search::Found) {
        Inform(found == Bill_Search::No_Bills ? QStringLiteral("No Bill Exists....")
                                              : QStringLiteral("Bill No. not Found !!!! Press <F10> For Help"));
        // A number another party's bill has is left for the user to see.
        if (found != Bill_Search::Other_Party)
            Set_Bill_Cell(row, Bill_Number, QString());
        Show_Bill_Figures(row, Pending_Bill());
        Bill_Grid_Column(Bill_Number);
        return false;
    }
    Set_Bill_Cell(row, Bill_Key, bill.key);
    if (!Show_Bill_Figures(row, bill))
        return false;
    const QString zero = QStringLiteral("0.00");
    // The pending amount is proposed when the three figures read exactly 0.00. A row in which
    // something was keyed keeps it, so checking the number again does not overwrite an amount.
    if (Bill_Cell(row, Bill_Amount) == zero && Bill_Cell(row, Bill_Kasar) == zero && Bill_Cell(row, Bill_Tds) == zero)
        Set_Bill_Cell(row, Bill_Amount, Two_Places(bill.pending()));
    const double balance =
        Bill_Row_Balance(bill.pending(), Bill_Cell(row, Bill_Kind), Leading_Number(Bill_Cell(row, Bill_Amount)),
                         Leading_Number(Bill_Cell(row, Bill_Kasar)), Leading_Number(Bill_Cell(row, Bill_Tds)));
    Set_Bill_Cell(row, Bill_Balance, Two_Places(balance));
    // Amounts are compared in whole hundredths. A difference far below a hundredth, left over from
    // adding decimal fractions in floating point, would otherwise be able to refuse a bill that is
    // settled exactly.
    if (afterEdit && TDB2->col() > Bill_Number && Hundredths(balance) < 0) {
        Inform(Bill_Row_Over_Message(bill.billNo, bill.pending(), Leading_Number(Bill_Cell(row, Bill_Amount)),
                                     Leading_Number(Bill_Cell(row, Bill_Kasar)), Leading_Number(Bill_Cell(row, Bill_Tds))));
        Bill_Grid_Column(Bill_Amount);
        return false;
    }
    return true;
}

// The argument is the column that was committed, while TDB2->col() is where the cursor stands now;
// the discount and T.D.S. test goes by the latter. The number is checked first, then the total is
// shown, then the amount is tested against what is pending.
void FrmTransnew::TDB2_AfterColUpdate(int column)
{
    const int row = TDB2->row();
    if (row < 0 || row >= Bill_Array.rowCount())
        return;
    if (column == Bill_Number && !Bill_Number_Check(true))
        return;
    Sub_total();
    if (column == Bill_Amount && !Bill_Amount_Check(row))
        return;
    const int current = TDB2->col();
    if ((current != Bill_Kasar && current != Bill_Tds) || Bill_Cell(row, Bill_Number).isEmpty())
        return;
    // Discount and TDS against the bill as it is stored now.
    Pending_Bill bill;
    try {
        if (!Bill_Cell(row, Bill_Key).isEmpty())
            bill = Bill_By_Key(Year_Conn, Bill_Cell(row, Bill_Key));
        else
            Find_Bill_By_Number(Year_Conn, Bill_Cell(row, Bill_Number), Adjusted_Party(), bill);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    if (!bill.found)
        return;
    // What the bill has received and the three figures of this row must fit into the bill. With
    // 600 received on a bill of 1000, an amount of 350, a discount of 40 and T.D.S. of 20 make
    // 1010 and are refused.
    const double total = bill.received + Leading_Number(Bill_Cell(row, Bill_Amount)) + Leading_Number(Bill_Cell(row, Bill_Kasar))
        + Leading_Number(Bill_Cell(row, Bill_Tds));
    if (Hundredths(total) > Hundredths(bill.billAmount)) {
        // What was keyed stays for the clerk to lower: confirming refuses
        // a bill settled past its pending in any case.
        Inform(Bill_Row_Over_Message(bill.billNo, bill.pending(), Leading_Number(Bill_Cell(row, Bill_Amount)),
                                     Leading_Number(Bill_Cell(row, Bill_Kasar)), Leading_Number(Bill_Cell(row, Bill_Tds))));
        Bill_Grid_Column(Bill_Amount);
        // Tells the Enter branch of TDB2_KeyDown, which is waiting for updateRow to return, to
        // swallow the key. Otherwise Enter would move the cursor on from the amount it has just
        // been put on.
        m_amountRefused = true;
        return;
    }
    Sub_total();
}

// Holds amount, discount and T.D.S. together against what is pending for this line. With 400
// pending, 380 plus 15 plus 10 makes 405 and is refused. A row that takes off, a row without a key
// and a bill no longer found pass here.
bool FrmTransnew::Bill_Amount_Check(int row)
{
    // Only what adds to a bill can take it past its amount.
    if (Bill_Cell(row, Bill_Kind) != QLatin1String("P") || Bill_Cell(row, Bill_Key).isEmpty())
        return true;
    Pending_Bill bill;
    double pending = 0;
    try {
        bill = Bill_By_Key(Year_Conn, Bill_Cell(row, Bill_Key));
        if (!bill.found)
            return true;
        pending = Pending_For_Line(Year_Conn, bill, Adjusted_Line_Key);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    const double weight = Leading_Number(Bill_Cell(row, Bill_Amount)) + Leading_Number(Bill_Cell(row, Bill_Kasar))
        + Leading_Number(Bill_Cell(row, Bill_Tds));
    if (Hundredths(weight) <= Hundredths(pending))
        return true;
    Inform(Bill_Overdrawn_Message(bill.billNo, pending));
    Bill_Grid_Column(Bill_Amount);
    m_amountRefused = true;
    return false;
}

// Stores the bill rows as the line's settlements and leaves the tab; false keeps the user on it,
// apart from the cases where the stored state has gone and the tab is closed with a message. The
// rows are checked on the screen first and then again, with the voucher's own existence, as they
// are stored.
bool FrmTransnew::Command1_Click()
{
    if (!m_billTabOpen)
        return false;
    // An action before it whose fate was not known: these adjustments may be stored already.
    if (!Lost_Action_Resolved())
        return false;
    TDB2->updateRow();
    bool anyBill = false;
    try {
        anyBill = Any_Bill_Stored(Year_Conn);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    const Adjustment_Refusal rows = Chk_Adjust_Rows(Bill_Array, anyBill);
    if (rows.refused()) {
        for (const QString &message : rows.messages)
            Inform(message);
        Bill_Grid_Column(rows.column);
        return false;
    }
    const Adjustment_Refusal amount = Check_Adjusted_Amount(Bill_Array, Adjusted_Line_Amount());
    if (amount.refused()) {
        for (const QString &message : amount.messages)
            Inform(message);
        Bill_Grid_Column(amount.column);
        // Some of the amount check's messages are warnings: they are shown and the cursor is
        // moved, but the storing goes on unless the check says to stop.
        if (amount.stop)
            return false;
    }
    Line_Adjustment adjustment;
    adjustment.voucherKey = Current_Voucher_Key;
    adjustment.voucherType = Text1[0]->text();
    adjustment.lineKey = Adjusted_Line_Key;
    adjustment.date = Voucher_Date(MaskEdBox1[0]->maskText());
    adjustment.party = Adjusted_Party();
    adjustment.cheque = Line(Adjusted_Line, Col_Cheque);
    adjustment.rows = &Bill_Array;
    // Stored only for a voucher that stands: a new one's place, a stored one.
    if (Entry_Mode == QLatin1String("ADD"))
        adjustment.placeholder = Current_Id;
    // Either the placeholder's id is given, for a new voucher, or this flag, for a stored one.
    // With it the storing can notice that the voucher has gone meanwhile, which comes back as
    // Voucher_Place_Lost.
    adjustment.storedVoucher = Entry_Mode == QLatin1String("EDIT");
    if (!adjustment.date.isValid()) {
        Inform(QStringLiteral("Invalid Date"));
        return false;
    }
    const QString account = Line(Adjusted_Line, Col_Code).trimmed();
    const QString document = QStringLiteral("the bill adjustments of the line of %1 in %2")
                                 .arg(account.isEmpty() ? QStringLiteral("no account") : account,
                                      QStringLiteral("voucher %1 No. %2").arg(Text1[0]->text().trimmed(), MyTrno->text().trimmed()));
    Told_Action told = Told_For(this, Action_Kind::Bill_Adjustments, document, nullptr);
    // Once stored, the tab is left and the lines' balances read again; left
    // as it stands when the server cannot be read now.
    told.shown = [this] {
        if (Entry_Mode == QLatin1String("ADD"))
            m_billsAdjusted = true;
        if (m_billTabOpen) {
            Leave_Bill_Tab();
            Settlements_Changed();
        }
    };
    told.unshown = [this] {
        if (m_billTabOpen)
            Leave_Bill_Tab();
    };
    Action_Done done;
    try {
        done = Confirm_Line_Adjustment(Year_Conn, adjustment, told);
    } catch (const Lost_Action &e) {
        // Whether they were stored is what the clerk must know.
        Msg_Box(e.text(), vbCritical, Title);
        return false;
    } catch (const Adjustment_Lost &e) {
        // The bills hold the line's stored settlements again: the grid's
        // rows no longer stand on what the tab opened with.
        Inform(e.text());
        Leave_Bill_Tab();
        return false;
    } catch (const Voucher_Place_Lost &e) {
        Adjustment_Place_Lost(e.newVoucher(), document);
        return false;
    } catch (const Auto_Journal_Clash &e) {
        Inform(e.text());
        Bill_Grid_Column(Bill_Number);
        return false;
    } catch (const Bill_Overdrawn &e) {
        Inform(e.text());
        // The cursor goes to the row of the bill that was overdrawn. Bill_Grid_Column keeps the
        // current row, so the row has to be found and made current before it is called.
        for (int row = 0; row < Bill_Array.rowCount(); ++row)
            if (Bill_Cell(row, Bill_Key) == e.billKey()) {
                TDB2->setCurrentCell(row, Bill_Amount);
                break;
            }
        Bill_Grid_Column(Bill_Amount);
        return false;
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    if (!done.told.isEmpty())
        Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation, Title);
    return true;
}

// Called when the adjustments could not be stored because the voucher's row was gone. For a stored
// voucher the user is just told. A new one is moved to another place, so that what was keyed can
// still be saved after the bills are adjusted again.
void FrmTransnew::Adjustment_Place_Lost(bool newVoucher, const QString &document)
{
    // Whoever removed the voucher's place took the settlements of its lines
    // with it, and put back into their bills what the tab had opened: the
    // tab has nothing left to put back.
    Opened_Settlements.clear();
    Leave_Bill_Tab();
    if (!newVoucher) {
        Msg_Box(Sentence(document) + QStringLiteral(" were not stored: the voucher is no longer in the books."), vbExclamation,
                Title);
        return;
    }
    // Read and cleared in one step: the message below mentions the earlier adjustments once, and
    // Place_Kept will not stop the next Save because of them.
    const bool othersLost = std::exchange(m_billsAdjusted, false);
    // Told why when no new place can be had now; Save tries again.
    if (!Move_To_New_Place())
        return;
    Msg_Box(Sentence(document)
                + QStringLiteral(" were not stored: the voucher's place was ") + m_placeLostCause
                + (othersLost ? QStringLiteral(", and the bill adjustments confirmed in it before with it") : QString())
                + QStringLiteral(". It has a new place now, and what was keyed is still on the screen: adjust the line's bills "
                                 "again, then Save."),
            vbExclamation, Title);
}

// Gives the adjustments up. The settlements taken out at the opening go back into their bills
// first, and if that fails the tab stays open so that it can be tried again. When they can no
// longer be put back, the user is told and the tab is left all the same.
bool FrmTransnew::Command2_Click()
{
    if (m_billTabOpen) {
        try {
            if (!Amaster_PostBack(Year_Conn, Opened_Settlements))
                Inform(Adjustment_Lost_Message());
        } catch (const db::DbError &e) {
            Show_Error(e);
            return false;
        }
    }
    Leave_Bill_Tab();
    return true;
}

// Ends the bill tab however it was closed: the remembered line and settlements are dropped and the
// header, lines, Save and Cancel are opened again. The rollback object holds m_leavingBillTab for
// the length of the method, so that focus changes made here do not run the header's leave checks.
void FrmTransnew::Leave_Bill_Tab()
{
    const QScopedValueRollback<bool> leaving(m_leavingBillTab, true);
    m_billTabOpen = false;
    Opened_Settlements.clear();
    Adjusted_Line_Key.clear();
    Adjusted_Line = -1;
    // Entry_Allow opens the type, document and account too. For an edit they are locked again at
    // once, because an edited voucher keeps those three.
    Entry_Allow();
    if (Entry_Mode == QLatin1String("EDIT"))
        for (int i : {0, 1, 2})
            Text1[i]->setEnabled(false);
    SSTab1->setTabEnabled(0, true);
    m_switchingTab = true;
    SSTab1->setCurrentIndex(0);
    m_switchingTab = false;
    BtnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    TDB1->setEnabled(true);
    TDB2->setEnabled(false);
    Label1->clear();
    Label1->hide();
    if (TDB1->isEnabled())
        TDB1->setFocus();
}

// ============================================================================
// Add, save, edit, cancel, delete
// ============================================================================

void FrmTransnew::BtnAdd_Click()
{
    // An action before it whose fate was not known is told first.
    if (!Lost_Action_Resolved())
        return;
    // The voucher on screen's date, else a day of the open year.
    const QString proposed = Is_Empty_Date(MaskEdBox1[0]->maskText()) ? Proposed_Entry_Date_Text() : MaskEdBox1[0]->maskText();
    // A placeholder row is inserted first, so that the new voucher has an id from which its key
    // can be made and to which bill settlements can refer. If it cannot be inserted nothing in the
    // window has changed yet, and it stays in view mode.
    qint64 id = 0;
    try {
        id = Insert_Placeholder(Year_Conn);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    Entry_Mode = QStringLiteral("ADD");
    Set_Mode_Buttons(Entry_Mode);
    m_placeholder = id;
    // Remembered with the row because the row's lock belongs to this session. Move_To_New_Place
    // compares it with the session of that moment to tell whether the place went with a lost
    // connection or was removed while it was held.
    m_placeSession = Year_Conn.sessionId();
    Current_Id = id;
    Current_Voucher_Key.clear();
    Number_Taken = Taken_Voucher_No();
    m_billsAdjusted = false;
    m_placeMoved.clear();
    Reload_Current_Voucher();
    Clear_Header();
    SSTab1->setTabEnabled(1, false);
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = false;
    Can_Save = Can_Cancel = true;
    for (int i : {0, 1, 2})
        Text1[i]->setEnabled(true);
    Text1[1]->setReadOnly(false);
    // Put back after Clear_Header has emptied the box; the date was read from the voucher on
    // screen before anything was cleared. Keying several vouchers of one day therefore does not
    // need the date typed again.
    MaskEdBox1[0]->setMaskText(proposed);
    Entry_Allow();
    Lines_Sql = New_Lines_Sql();
    Voucher_Lines_Rs = Year_Conn.execute(Lines_Sql);
    Initialize_Grid1();
    if (Text1[0]->isEnabled())
        Text1[0]->setFocus();
    Set_Entry_Buttons(Voucher_Rs, this);
    BtnRefresh->setEnabled(false);
    BtnPrint->setEnabled(false);
    Label9->setText(QStringLiteral("0.00"));
    Label4->setText(QStringLiteral("New Record"));
    BtnSave->setEnabled(true);
    btnCancel->setEnabled(true);
}

// Runs the shared checks on a copy of the header and turns a refusal into a cursor position and a
// message. The copy may come back with its date written out in full, which is shown in the box. A
// date to be cleared is emptied after the message, so the user still sees it while reading why.
bool FrmTransnew::Check_Valid_Entry()
{
    TDB1->updateRow();
    Voucher_Header h = Header();
    const Voucher_Refusal r = ::Check_Valid_Entry(h, Lines_Array, Ledgers);
    if (!r.refused()) {
        MaskEdBox1[0]->setMaskText(h.date);
        return true;
    }
    if (r.focus == Voucher_Refusal::Date_Box) {
        if (!r.clearDate && Voucher_Date(h.date).isValid())
            MaskEdBox1[0]->setMaskText(h.date);
        if (MaskEdBox1[0]->isEnabled())
            MaskEdBox1[0]->setFocus();
    } else if (r.focus == Voucher_Refusal::Account_Box && Text1[2]->isEnabled()) {
        Text1[2]->setFocus();
    } else if (r.focus == Voucher_Refusal::Lines_Grid) {
        if (r.gridRow >= 0)
            TDB1->setCurrentCell(r.gridRow, r.gridColumn);
        TDB1->setFocus();
    }
    if (!r.message.isEmpty())
        Inform(r.message);
    if (r.clearDate)
        MaskEdBox1[0]->setMaskText(Empty_Masked_Date);
    return false;
}

// Compares the header amount with the lines by the rules of the type. It depends on the amount
// box, so Calculate_total has to have run first. A refusal that names a column moves the cursor
// there within the current line.
bool FrmTransnew::Check_For_Valid_Amt()
{
    const Voucher_Refusal r = ::Check_For_Valid_Amt(Text1[0]->text(), Lines_Array, Leading_Number(MyNumAmt->text()));
    if (!r.refused())
        return true;
    Inform(r.message);
    if (r.gridColumn >= 0)
        TDB1->setCurrentCell(qMax(0, TDB1->row()), r.gridColumn);
    return false;
}

void FrmTransnew::Assign_Line_Keys()
{
    // Every keyed line carries the voucher's key and a number of its own,
    // also when its account came from a lookup without a key being typed.
    for (int row = 0; row < Lines_Array.rowCount(); ++row) {
        if (!Is_Keyed_Line(Lines_Array, row))
            continue;
        const QString key = Line(row, Col_Key);
        // A line's key is the ten characters of the voucher's key followed by three digits. A line
        // with no key, or with 000, gets the next free number. A line numbered 007 under another
        // voucher key keeps 007 under the present one, as happens after the type was changed or
        // the voucher moved to a new place. Writing at once lets the next line see the number as
        // taken.
        if (key.isEmpty() || Leading_Number(key.mid(10, 3)) == 0)
            Set_Line(row, Col_Key, Current_Voucher_Key + Get_Dtl_AutoNo(Lines_Array));
        else if (key.left(10) != Current_Voucher_Key)
            Set_Line(row, Col_Key, Current_Voucher_Key + key.mid(10));
    }
}

// Checks, completes and stores the voucher; false leaves it on screen still being keyed. What can
// be judged on the screen comes first, then the placeholder, the number and the keys of the lines,
// because moving to a new place can change the voucher's key and those of its lines.
bool FrmTransnew::BtnSave_Click()
{
    // An action before it whose fate was not known: it may be stored already.
    if (!Lost_Action_Resolved())
        return false;
    if (!Check_Valid_Entry())
        return false;
    if (!Check_Year_Lock(Voucher_Date(MaskEdBox1[0]->maskText()))) {
        if (MaskEdBox1[0]->isEnabled())
            MaskEdBox1[0]->setFocus();
        return false;
    }
    m_switchingTab = true;
    SSTab1->setCurrentIndex(0);
    m_switchingTab = false;
    const Voucher_Refusal type = Check_Type_Code(Text1[0]->text());
    if (type.refused()) {
        if (Text1[0]->isEnabled())
            Text1[0]->setFocus();
        Inform(type.message);
        return false;
    }
    // The total is worked out again from the lines as they are about to be stored, since the next
    // check measures them against the amount box.
    Calculate_total();
    if (!Check_For_Valid_Amt())
        return false;
    if (Entry_Mode == QLatin1String("ADD")) {
        if (!Place_Kept())
            return false;
        // The key follows the type last accepted.
        Current_Voucher_Key = Voucher_Key(Year_Code, Current_Type_Letter, Current_Id);
        // A voucher whose date was never left has no number yet; it takes
        // one now rather than being stored as number 0.
        if (Leading_Number(MyTrno->text()) == 0) {
            Get_Trno();
            if (Leading_Number(MyTrno->text()) == 0)
                return false;
            // Lines keyed before the voucher had its number carry 0 or nothing and get it now.
            // Payments by BP are left out because that column holds their cheque numbers.
            if (Text1[0]->text() != QLatin1String("BP"))
                Number_Lines();
        }
    }
    Assign_Line_Keys();

    Voucher_Save save;
    save.mode = Entry_Mode;
    save.id = Current_Id;
    save.header = Header();
    save.lines = &Lines_Array;
    save.ledgers = &Ledgers;
    save.owner = this;
    // Once stored, the entry ends: the voucher shown as stored, or left as
    // keyed when the server cannot show it now.
    Voucher_Shown after;
    // Can run inside Save_Voucher or later, once a lost save turns out to have been stored. An
    // empty Entry_Mode means the entry has already ended, and showing it again would disturb what
    // is on screen by then. The posted header balance is written first; showing the voucher reads
    // it afresh.
    after.shown = [this](const Saved_Voucher &stored) {
        if (Entry_Mode.isEmpty())
            return;
        if (stored.headerPosted)
            Label9->setText(Two_Places(stored.headerBalance));
        Saved_Voucher_Shown();
    };
    after.unshown = [this] { Saved_Voucher_Left(); };
    // Read before the save, because a successful one shows the stored voucher and with it refills
    // these boxes.
    const QString shownType = Text1[0]->text().trimmed(), number = MyTrno->text().trimmed();
    Saved_Voucher saved;
    try {
        // The particular exceptions are caught before DbError. Lost_Action is a DbError too, as
        // its use with Show_Error elsewhere shows, and behind the general handler it would be
        // reported as a failed save although the voucher may have been stored.
        saved = Save_Voucher(Year_Conn, save, after);
    } catch (const Bill_In_Use &) {
        // A bill line others have settled stays as it is stored.
        Inform(Bill_Received_Message);
        return false;
    } catch (const Auto_Journal_Clash &e) {
        Inform(e.text());
        return false;
    } catch (const Date_Refused &e) {
        Inform(e.text());
        return false;
    } catch (const Lost_Action &e) {
        // Whether it was stored is what the clerk must know, not that it failed.
        Msg_Box(e.text(), vbCritical, Title);
        return false;
    } catch (const db::DbError &e) {
        // Nothing of the save stays; the voucher is still being keyed.
        Msg_Box(QStringLiteral("Cannot Save Record !!! ") + QStringLiteral("\r") + e.text(), vbCritical, Title);
        return false;
    }
    // Tells the user about a move made on the way to this save. m_placeMoved holds the number
    // shown before the first move, or 0. If it was 12 and the voucher is saved as 12, just the new
    // place is mentioned; if it was saved as 15, both numbers are. Taking the value also clears it
    // for the next voucher.
    const QString given = std::exchange(m_placeMoved, QString());
    const QString moved = given.isEmpty() ? QString()
        : Leading_Number(given) == 0 || given == number
        ? QStringLiteral("Voucher %1 No. %2 was saved in a new place: the place it had was %3.")
              .arg(shownType, number, m_placeLostCause)
        : QStringLiteral("Voucher %1 No. %2 was saved in a new place, under a new number: the place it had was %4, and "
                         "No. %3 with it.")
              .arg(shownType, number, given, m_placeLostCause);
    if (!saved.toldAfterLostConnection.isEmpty())
        Msg_Box(saved.toldAfterLostConnection, saved.unshown ? vbExclamation : vbInformation, Title);
    if (!moved.isEmpty())
        Msg_Box(moved, vbInformation, Title);
    return true;
}

// Has to be asked before a new change is begun. True means no earlier action is open, or it is
// certain that it did not happen, and the caller may go on. False means that it did happen, so the
// window already shows its result and the caller's click no longer fits, or that its outcome is
// still unknown.
bool FrmTransnew::Lost_Action_Resolved()
{
    // A delete's hold the server went with is let go first: nothing of that
    // delete happened, and the voucher stays in the books unflagged.
    if (m_deleteHold != 0) {
        try {
            Release_Voucher_Flag(Year_Conn, m_deleteHold);
            m_deleteHold = 0;
        } catch (const db::DbError &e) {
            Log_Event(QStringLiteral("a delete's hold cannot be let go now: %1").arg(e.text()));
        }
    }
    // Once it happened, the window is where that action left it.
    const Action_Fate fate = Settle_Lost_Action(Year_Conn, this);
    return fate == Action_Fate::None || fate == Action_Fate::Not_Happened;
}

QString FrmTransnew::Shown_Voucher_Text() const
{
    if (Voucher_Rs.isEmpty() || Voucher_Rs.eof())
        return QStringLiteral("the voucher");
    return QStringLiteral("voucher %1 No. %2").arg(Voucher_Rs.text(QStringLiteral("typetra")).trimmed(),
                                                    Voucher_Rs.text(QStringLiteral("tr_no")).trimmed());
}

Told_Action FrmTransnew::Told(const QString &document, std::function<void(bool)> settled)
{
    // Each of saving's actions sets its own kind.
    return Told_For(this, Action_Kind::Save, document, std::move(settled));
}

// The entry done: the stored voucher shown as a Save leaves it.
void FrmTransnew::Saved_Voucher_Shown()
{
    Give_Up_Placeholder();
    Number_Taken = Taken_Voucher_No();
    Reload_Current_Voucher();
    Ledgers.Forget_Balances();
    // Emptied before Fill_Entry on purpose. Doc_Type, called from there, proposes sides while the
    // mode is ADD and would write over those of the stored lines. The placeholder and the taken
    // number were let go before, as they belong to a stored voucher now and a later Cancel must
    // not give them back.
    Entry_Mode.clear();
    Fill_Entry();
    SSTab1->setTabEnabled(1, false);
    Shown_Voucher_Id = Current_Id;
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = true;
    Can_Save = Can_Cancel = false;
    Type_chk();
    Doc_Type(Text1[1]->text(), Text1[0]->text());
    Set_Entry_Buttons(Voucher_Rs, this);
    Saved_Voucher_Buttons();
}

// Ends the entry like Saved_Voucher_Shown but asks the server for no voucher, because this runs
// when it cannot show one. The boxes and lines stay as keyed, locked against change, and the kept
// balances are dropped so that the next voucher shown reads them anew.
void FrmTransnew::Saved_Voucher_Left()
{
    Give_Up_Placeholder();
    Number_Taken = Taken_Voucher_No();
    Ledgers.Forget_Balances();
    Entry_Mode.clear();
    SSTab1->setTabEnabled(1, false);
    Shown_Voucher_Id = Current_Id;
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = true;
    Can_Save = Can_Cancel = false;
    Saved_Voucher_Buttons();
}

void FrmTransnew::Saved_Voucher_Buttons()
{
    Entry_NotAllow();
    for (QPushButton *b : {BtnRefresh, BtnPrint, BtnEdit, BtnAdd, BtnDelete, btnView, BtnList, BtnExit})
        b->setEnabled(true);
    BtnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    BtnAdd->setFocus();
}

// Answers whether a new voucher still has a row to be stored in. If the row was lost it is moved
// to a new one and the caller can go on. The exception is a voucher whose bills were already
// adjusted: those settlements went with the old row, so the user has to make them again before
// saving.
bool FrmTransnew::Place_Kept()
{
    bool held = true;
    try {
        // A place that holds the voucher stored already is kept: the save
        // finds it there and stores nothing again.
        held = Placeholder_Still_Held(Year_Conn, Current_Id)
            || Voucher_Stored_In_Place(Year_Conn, Current_Id, Text1[0]->text(), MyTrno->text());
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    if (held)
        return true;
    if (!Move_To_New_Place())
        return false;
    if (m_billsAdjusted) {
        m_billsAdjusted = false;
        Msg_Box(QStringLiteral("Voucher %1 No. %2 was not saved: its place was %3, and the bill adjustments of its lines with "
                               "it. It has a new place now, and what was keyed is still on the screen: adjust the lines' bills "
                               "again, then Save.")
                    .arg(Text1[0]->text().trimmed(), MyTrno->text().trimmed(), m_placeLostCause),
                vbExclamation, Title);
        return false;
    }
    return true;
}

// Gives the voucher being keyed another placeholder after its first was lost, and carries over its
// key, its number and the keys of its lines. False means that there is no usable place now; the
// reason has been told and the next Save starts over.
bool FrmTransnew::Move_To_New_Place()
{
    // The connection was lost and another workstation's clean-up found the
    // new voucher's row unlocked meanwhile, and removed it with the
    // settlements its lines had made. What was keyed is the clerk's, not
    // the price of the lost connection: it moves to a new place.
    const QString type = Text1[0]->text().trimmed();
    const QString number = MyTrno->text().trimmed();
    const QString wasKeyed = QStringLiteral("What was keyed is still on the screen: press Save again.");
    // Told of the place as it was lost: the session that held it ended
    // with the connection, or its row went while this session held it.
    m_placeLostCause = Year_Conn.sessionId() != m_placeSession
        ? QStringLiteral("given up while the connection to the server was lost")
        : QStringLiteral("removed from the books while it was being keyed");
    // Let go first: the new place may be given the same id.
    Give_Up_Placeholder();
    // The place given up goes now, when nobody holds it, by the clean-up's
    // own rule and with whatever its lines settled: the voucher never
    // stands in the books twice, and what the clerk is told it lost is gone.
    try {
        Remove_Abandoned_Placeholder(Year_Conn, Current_Id);
    } catch (const db::DbError &) {
        // Left for the clean-up of the next voucher window opened.
    }
    qint64 id = 0;
    try {
        id = Insert_Placeholder(Year_Conn);
    } catch (const db::DbError &e) {
        Msg_Box(QStringLiteral("The place of this voucher was ") + m_placeLostCause
                    + QStringLiteral(", and a new one cannot be had now.\r")
                    + wasKeyed + '\r' + e.text(),
                vbCritical, Title);
        return false;
    }
    m_placeholder = id;
    m_placeSession = Year_Conn.sessionId();
    Current_Id = id;
    try {
        // A voucher whose type was never accepted has no key yet, and the new row is left without
        // one as well. Otherwise the key is rebuilt, because it contains the id.
        if (!Current_Voucher_Key.isEmpty()) {
            Current_Voucher_Key = Voucher_Key(Year_Code, Current_Type_Letter, Current_Id);
            Write_Voucher_Key(Year_Conn, Current_Id, Current_Voucher_Key);
        }
        Reload_Current_Voucher();
        // The number the clerk was shown stays his while no stored voucher
        // has it: nothing gives a number back but this window's Cancel.
        if (Leading_Number(number) != 0 && Voucher_No_Stored(Year_Conn, type, Text1[1]->text(), qint64(Leading_Number(number)))) {
            Get_Trno();
            // Get_Trno leaves the box unchanged when it cannot take a number, so an unchanged text
            // means failure. The new placeholder is then let go, as the voucher cannot be stored
            // under a number that another one already has.
            if (MyTrno->text().trimmed() == number) {
                // Told why no number could be taken; the next Save tries again.
                Give_Up_Placeholder();
                return false;
            }
            // The lines that carried the voucher's old number follow to the new one. A line with a
            // different text there, such as a cheque number, is left alone.
            for (int row = 0; row < Lines_Array.rowCount(); ++row)
                if (Line(row, Col_TrNo) == number)
                    Set_Line(row, Col_TrNo, MyTrno->text());
        }
    } catch (const db::DbError &e) {
        // The next Save takes a place again, from the start.
        Give_Up_Placeholder();
        Msg_Box(wasKeyed + '\r' + e.text(), vbCritical, Title);
        return false;
    }
    Assign_Line_Keys();
    // The first number is kept if the voucher moves more than once, so that the message after
    // saving names the one the user was shown at the start. A 0 stands for a voucher that had
    // none, since an empty text means that no move took place.
    if (m_placeMoved.isEmpty())
        m_placeMoved = number.isEmpty() ? QStringLiteral("0") : number;
    return true;
}

// Can be called when nothing is held and then does nothing, so the ways an entry can end may each
// call it. The id is forgotten even if the release fails.
void FrmTransnew::Give_Up_Placeholder()
{
    if (m_placeholder == 0)
        return;
    try {
        Release_Placeholder(Year_Conn, m_placeholder);
    } catch (const db::DbError &) {
        // A lost connection has let the lock go already.
    }
    m_placeholder = 0;
}

QString FrmTransnew::With_Holder(const QString &refusal) const
{
    const QString holder = Edit_Holder_Text(Year_Conn, QStringLiteral("mast_tra"), Current_Id);
    return holder.isEmpty() ? refusal : refusal + '\r' + holder;
}

// Starts an edit on the server and brings the window into EDIT once that start is stored. The
// voucher is read again first, as it may have changed since it was shown. The id is copied into
// the callbacks because they can run after the user has moved to another voucher.
void FrmTransnew::BtnEdit_Click()
{
    if (!Lost_Action_Resolved())
        return;
    if (Voucher_Rs.isEmpty())
        return;
    Reload_Current_Voucher();
    const qint64 id = Current_Id;
    Voucher_Action_Result started;
    // Once its start is stored, the voucher is in EDIT: now, or before the
    // window's next change when the server went right after the start (or
    // its start was told only later), its balance read as it then stands.
    const auto opened = [this, id](const Voucher_Action_Result &) {
        if (!Entry_Mode.isEmpty())
            return;
        // Moved on meanwhile: brought back to the voucher held, once it can be shown.
        const qint64 before = Current_Id;
        Current_Id = id;
        try {
            Reload_Current_Voucher(); // the server asked before anything on screen changes
            Edit_Shown(Voucher_Action_Result(), true);
        } catch (...) {
            // Left as it was shown, Edit to be pressed again.
            Current_Id = before;
            Entry_Mode.clear();
            Saved_Voucher_Buttons();
            throw;
        }
    };
    try {
        // Two ways lead to the same end: the second callback shows the voucher when the start is
        // known at once or when it is resolved later, and the first is for a start whose fate was
        // not known. Both test that Entry_Mode is empty, so the edit is not opened twice.
        started = Begin_Voucher_Edit(Year_Conn, Current_Id, Told(Shown_Voucher_Text(), [this, id](bool opened) {
                                         if (opened && Current_Id == id && Entry_Mode.isEmpty())
                                             Edit_Shown(Voucher_Action_Result(), true);
                                     }), opened);
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    switch (started.refused) {
    case Voucher_Refused::None:
        break;
    case Voucher_Refused::Locked:
        // A hold found on the voucher may be this program's own, from a start that was stored but
        // never shown. That edit is taken up again; otherwise the user is told who holds the
        // voucher, and Edit and Delete are switched off for it.
        if (Own_Edit_Resumed(id))
            return;
        Inform(With_Holder(QStringLiteral("Some One is using this Record.. So you can't Edit it.. !!!!")));
        Can_Delete = Can_Edit = false;
        Set_Entry_Buttons(Voucher_Rs, this);
        return;
    case Voucher_Refused::Auto_Journal:
        Msg_Box(QStringLiteral("Auto Generate Entry Not Allow to Update...."), vbOKOnly, QString());
        return;
    case Voucher_Refused::Reposting:
        Inform(QStringLiteral("Reposting Require..."));
        return;
    case Voucher_Refused::Profit_Transfer:
        Inform(QStringLiteral("Auto Generate Entry Not Allow to Update....This is P&L Entry"));
        return;
    case Voucher_Refused::Gone:
        Msg_Box(QStringLiteral("Data Deleted By Other User"), vbCritical, Title);
        return;
    case Voucher_Refused::Bill_Settled:
        return;
    }
    if (!started.told.isEmpty())
        Msg_Box(started.told, started.unshown ? vbExclamation : vbInformation, Title);
}

// The voucher held in Edit by this run, its start stored and never shown
// (the server gone right after it, the window closed meanwhile), and shown
// by no other voucher window: its edit goes on, nothing taken out again.
bool FrmTransnew::Own_Edit_Resumed(qint64 id)
{
    for (const FrmTransnew *window : Open_Windows_Of<FrmTransnew>())
        if (window != this && window->Current_Id == id)
            return false;
    try {
        if (!Edit_Held_Here(Year_Conn, QStringLiteral("mast_tra"), id, QStringLiteral("FrmTransnew")))
            return false;
        Edit_Shown(Voucher_Action_Result(), true);
    } catch (const db::DbError &e) {
        Show_Error(e);
        // True although nothing was resumed: the error has been shown, and the caller would
        // otherwise go on to say that someone else is using the record, which is not known.
        return true;
    }
    return true;
}

// The voucher whose edit has started, in EDIT mode. When the start was told
// only after a lost connection, its header balance is read as it stands.
void FrmTransnew::Edit_Shown(const Voucher_Action_Result &started, bool balanceAsStored)
{
    // Reads the voucher before the mode changes, so that a server that fails here leaves the
    // window in view mode. EDIT is then set before Fill_Entry, because Entry_Setting opens the
    // account box in the other modes. Type, document and account are locked once Entry_Allow has
    // opened them.
    BtnEdit->setEnabled(false);
    Reload_Current_Voucher();
    Ledgers.Forget_Balances();
    Entry_Mode = QStringLiteral("EDIT");
    Fill_Entry();
    Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
    Shown_Voucher_Id = Current_Id;
    Set_Entry_Buttons(Voucher_Rs, this);
    SSTab1->setTabEnabled(1, Bill_Tab_Available());
    BtnPrint->setEnabled(false);
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = false;
    Can_Save = Can_Cancel = true;
    Entry_Allow();
    Set_Entry_Buttons(Voucher_Rs, this);
    Entry_Setting(Text1[0]->text());
    for (int i : {0, 1, 2})
        Text1[i]->setEnabled(false);
    if (MaskEdBox1[0]->isEnabled())
        MaskEdBox1[0]->setFocus();
    // Fill_Entry has already put a balance into Label9, so this comes after it. The start of an
    // edit changes the header ledger's balance; the figure that came back with the start is used
    // if there is one, and otherwise the ledger is read again where the caller asks for it.
    if (started.headerPosted) {
        Header_Side = Find_Stg(Voucher_Rs.text(QStringLiteral("typetra")));
        Label9->setText(Two_Places(started.headerBalance));
    } else if (balanceAsStored && Voucher_Rs.text(QStringLiteral("typetra")) != QLatin1String("MJ")) {
        // The header ledger as the start posted it: cr_acc when set, else db_acc.
        Header_Side = Find_Stg(Voucher_Rs.text(QStringLiteral("typetra")));
        const QVariant credit = Voucher_Rs.value(QStringLiteral("cr_acc"));
        const QVariant ledger = credit.isNull() ? Voucher_Rs.value(QStringLiteral("db_acc")) : credit;
        const db::Recordset balance = Ledgers.Balance_Of(ledger.toLongLong());
        if (!balance.eof())
            Label9->setText(Two_Places(balance.value(QStringLiteral("cl_bal")).toDouble()));
    }
    BtnRefresh->setEnabled(false);
    BtnPrint->setEnabled(false);
    BtnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    // Comes last because the shared button routine was called twice above and may have enabled
    // buttons that have to stay off during an edit.
    Set_Mode_Buttons(Entry_Mode);
}

// Gives up the entry: an add loses its placeholder, taken number and settlements, and an edit goes
// back to what is stored. With no entry open the window is just shown again. If the server fails,
// Entry_Mode stays set and the entry is still there, which is what Same_Date_Rule tests after
// calling this.
void FrmTransnew::btnCancel_Click()
{
    // An action before it whose fate was not known: giving up the entry
    // would remove what may be stored.
    if (!Lost_Action_Resolved())
        return;
    TDB1->updateRow();
    // The keyed lines up to the first without an account.
    QStringList keyed;
    // Their keys are handed to the server side of the cancel, so that what was settled from these
    // lines can be undone with the entry. A line that was never given a key has nothing recorded
    // under it.
    for (int row = 0; row < Lines_Array.rowCount() && !Line(row, Col_Code).isEmpty(); ++row)
        if (!Line(row, Col_Key).isEmpty())
            keyed << Line(row, Col_Key);
    const bool editing = Entry_Mode == QLatin1String("EDIT");
    // Copied because the callbacks can run later, when another voucher may be on screen. They
    // compare it with Current_Id and leave the window alone if it has moved on.
    const qint64 edited = Current_Id;
    const QString number = MyTrno->text().trimmed();
    const QString document = editing ? QStringLiteral("the edit of ") + Shown_Voucher_Text()
        : Leading_Number(number) == 0 ? QStringLiteral("the new voucher")
                                      : QStringLiteral("the new voucher %1 No. %2").arg(Text1[0]->text().trimmed(), number);
    QString told;
    bool unshown = false;
    try {
        if (Entry_Mode == QLatin1String("ADD")) {
            Told_Action cancel = Told(document, [this, edited](bool cancelled) {
                if (cancelled && Current_Id == edited && Entry_Mode == QLatin1String("ADD"))
                    Add_Cancelled();
            });
            // Once stored, the add is over: the first voucher shown, or the
            // window out of the add when the server cannot show it now.
            cancel.shown = [this, edited] {
                Add_Cancelled();
                Cancel_Shown(false, edited);
            };
            cancel.unshown = [this] {
                Add_Cancelled();
                Entry_Left(false);
            };
            const Voucher_Add_Cancel given = Cancel_Voucher_Add(Year_Conn, Current_Id, keyed, Number_Taken, cancel);
            // Not a cancel at all: the row turned out to hold the saved voucher. The window is
            // taken through the end of a save instead, and the user is told why the voucher is
            // still there.
            if (given.foundSaved) {
                // A save told as lost reached the server after all: the voucher stays, as saved.
                Saved_Voucher_Shown();
                Msg_Box(QStringLiteral("Voucher %1 No. %2 is in the books: its save reached the server after all, so "
                                       "Cancel leaves it as it was saved.")
                            .arg(Voucher_Rs.text(QStringLiteral("typetra")).trimmed(),
                                 Voucher_Rs.text(QStringLiteral("tr_no")).trimmed()),
                        vbInformation, Title);
                return;
            }
            told = given.told;
            unshown = given.unshown;
        } else if (Entry_Mode == QLatin1String("EDIT")) {
            Told_Action cancel = Told(document, [this, edited](bool cancelled) {
                if (cancelled && Current_Id == edited && Entry_Mode == QLatin1String("EDIT")) {
                    Reload_Current_Voucher();
                    Cancel_Shown(true, edited);
                }
            });
            // Once stored, the edit is over: the voucher shown as stored, or
            // the window out of the edit when the server cannot show it now.
            cancel.unshown = [this] { Entry_Left(false); };
            const auto shown = [this, edited](const Voucher_Action_Result &back) {
                if (back.headerPosted)
                    Label9->setText(Two_Places(back.headerBalance));
                Reload_Current_Voucher();
                Cancel_Shown(true, edited);
            };
            const Voucher_Action_Result back = Cancel_Voucher_Edit(Year_Conn, Current_Id, keyed, cancel, shown);
            if (back.refused != Voucher_Refused::None) {
                // Gone meanwhile: nothing to put back, the entry ends all the same.
                Reload_Current_Voucher();
                Cancel_Shown(true, edited);
            }
            told = back.told;
            unshown = back.unshown;
        } else {
            Reload_Current_Voucher();
            Cancel_Shown(editing, edited);
        }
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    if (!told.isEmpty())
        Msg_Box(told, unshown ? vbExclamation : vbInformation, Title);
}

// The window out of an add or an edit whose end is stored, or with the
// voucher on screen deleted, while the server cannot show the books: nothing
// on screen can be changed or saved, and the next move reads the server.
void FrmTransnew::Entry_Left(bool deleted)
{
    // Ends the entry without reading a voucher. After a cancel the boxes keep what they show,
    // locked. After a delete they are emptied and Voucher_Rs is replaced by an empty recordset, so
    // that Edit, Delete and Print find no voucher to act on.
    SSTab1->setTabEnabled(1, false);
    Entry_Mode.clear();
    Ledgers.Forget_Balances();
    if (deleted) {
        // Nothing of the deleted voucher stays on screen to be acted on.
        Voucher_Rs = db::Recordset();
        Current_Voucher_Key.clear();
        for (int i : {0, 1, 2, 4})
            Text1[i]->clear();
        MaskEdBox1[0]->setMaskText(Empty_Masked_Date);
        MyTrno->setText(QStringLiteral("0"));
        MyNumAmt->setText(QStringLiteral("0.00"));
        Label9->setText(QStringLiteral("0.00"));
        lblLedgerName->clear();
        // Removes the rows but keeps the number of columns, so that the grid's layout still
        // matches the array when the next voucher fills it.
        Lines_Array.redim(0, Lines_Array.columnCount());
        TDB1->setArray(&Lines_Array);
    }
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = true;
    Can_Save = Can_Cancel = false;
    Saved_Voucher_Buttons();
}

// A new voucher given up: its place let go and its number forgotten.
void FrmTransnew::Add_Cancelled()
{
    // The note about a move is cleared along with the place and the number, or the message about a
    // new place would appear after the save of some later voucher.
    Give_Up_Placeholder();
    Number_Taken = Taken_Voucher_No();
    m_placeMoved.clear();
}

// The window in view mode once an add or an edit is given up: the voucher
// whose edit was cancelled, else the first by number.
void FrmTransnew::Cancel_Shown(bool editing, qint64 edited)
{
    // The entry mode is emptied before a voucher is filled in, for the reason given in
    // Saved_Voucher_Shown: stored lines must not be treated as new ones. An edited voucher that
    // has gone meanwhile falls back to the first by number, and if the books hold none the header
    // is cleared and the id reset to 0.
    Initialize_Grid1();
    SSTab1->setTabEnabled(1, false);
    m_switchingTab = true;
    SSTab1->setCurrentIndex(0);
    m_switchingTab = false;
    Entry_Mode.clear();
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = true;
    Can_Save = Can_Cancel = false;
    BtnPrint->setEnabled(true);
    Ledgers.Forget_Balances();
    // The voucher whose edit was cancelled stays on screen, as it is stored.
    // Otherwise the first voucher by number; a placeholder another
    // workstation is filling in has no number yet and is passed over.
    if (editing)
        Voucher_Rs = Year_Conn.execute(QStringLiteral("select * from mast_tra where id = ") + QString::number(edited)
                                       + QStringLiteral(" and typetra is not null"));
    // Two rows tell the move buttons whether there is a next one.
    if (!editing || Voucher_Rs.isEmpty())
        Voucher_Rs = Year_Conn.execute(
            QStringLiteral("select * from mast_tra where typetra is not null order by tr_no, id limit 2"));
    if (Voucher_Rs.isEmpty()) {
        Clear_Header();
        Can_Edit = Can_Delete = false;
        Current_Id = 0;
        Current_Voucher_Key.clear();
    } else {
        Fill_Entry();
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
        Shown_Voucher_Id = Current_Id;
    }
    Entry_NotAllow();
    Text1[2]->setEnabled(false);
    Set_Entry_Buttons(Voucher_Rs, this);
    for (QPushButton *b : {BtnRefresh, BtnPrint, BtnAdd, BtnEdit, BtnDelete, btnView, BtnList, BtnExit})
        b->setEnabled(true);
    if (Voucher_Rs.isEmpty())
        for (QPushButton *b : {BtnEdit, BtnDelete, btnView, BtnList})
            b->setEnabled(false);
    BtnSave->setEnabled(false);
    btnCancel->setEnabled(false);
}

QString Cleared_Delete_Question(const QDate &clearedOn)
{
    return QStringLiteral("This voucher was cleared in the bank reconciliation on ") + clearedOn.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(".") + '\r' + QStringLiteral("Deleting it takes it out of the reconciled bank balance. Delete it all the same ?");
}

// An invalid date means the voucher was not cleared, and the answer is yes without a question.
// Otherwise the user is asked, with No as the default button. An error from the read is passed on,
// since the caller must let go of its hold on the voucher.
bool FrmTransnew::Cleared_Delete_Confirmed(const QString &key)
{
    const QDate clearedOn = Voucher_Cleared_On(Year_Conn, key);
    return !clearedOn.isValid()
        || Msg_Box(Cleared_Delete_Question(clearedOn), vbYesNo | vbQuestion | vbDefaultButton2, Title) == vbYes;
}

// Deletes the voucher on screen after the right, the year lock and the exclusion of automatic
// entries are checked. The voucher is flagged on the server before the user is asked, so that
// nobody starts to edit it meanwhile. From then on the ways out that leave the voucher in the
// books have to call keep, which removes the flag.
void FrmTransnew::BtnDelete_Click()
{
    if (!Lost_Action_Resolved())
        return;
    if (!Check_Rights(QStringLiteral("2.1.d"))) {
        BtnDelete->setFocus();
        return;
    }
    if (!Is_Empty_Date(MaskEdBox1[0]->maskText()) && !Check_Year_Lock(Voucher_Date(MaskEdBox1[0]->maskText()))) {
        BtnDelete->setFocus();
        return;
    }
    if (Voucher_Rs.isEmpty() || Voucher_Rs.eof())
        return;
    const QString key = Voucher_Rs.text(QStringLiteral("autotrno"));
    if (Is_Auto_Journal_Key(key, Year_Code) || Is_Profit_Transfer_Key(key, Year_Code)) {
        Inform(QStringLiteral("Auto Generate Entry Not Allow to Delete...."));
        return;
    }
    const qint64 id = Current_Id;
    const QString document = Shown_Voucher_Text();
    // Nothing of the delete happened: the voucher stays as it was, its flag
    // let go again. Letting it go is the same whether or not it was let go
    // before, so a connection lost meanwhile lets it go on the next session.
    const auto keep = [this, id] {
        // The first try can fail because the connection was lost, and the second then runs on the
        // session opened after it. If both fail the id is remembered, and Lost_Action_Resolved or
        // closing the window releases it.
        for (int tries = 0; tries < 2; ++tries) {
            try {
                Release_Voucher_Flag(Year_Conn, id);
                return;
            } catch (const db::DbError &) {
            }
        }
        // The server cannot be reached now: let go before the window's next
        // change, so the voucher is not left flagged.
        m_deleteHold = id;
    };
    QString told;
    bool unshown = false;
    try {
        bool taken = false;
        try {
            // Before the delete itself: whatever its fate, nothing is deleted by it.
            taken = Take_Voucher_Flag(Year_Conn, Current_Id, Told_For(this, Action_Kind::Delete_Start, document, [keep](bool held) {
                                          if (held)
                                              keep();
                                      }));
        } catch (const Lost_Action &e) {
            Msg_Box(e.text(), vbCritical, Title);
            return;
        }
        if (!taken) {
            Inform(With_Holder(QStringLiteral("Sorry !!, Another User Exists on the Same Entry")));
            return;
        }
        if (Msg_Box(QStringLiteral("Are you Sure to Delete ? "), vbYesNo | vbQuestion, Title) != vbYes) {
            keep();
            return;
        }
        bool confirmed = false;
        try {
            confirmed = Cleared_Delete_Confirmed(key);
        } catch (const db::DbError &e) {
            // Just an unreachable server is handled here, with wording that says nothing was
            // deleted. Another error goes on to the handler at the end, which shows it and calls
            // keep as well.
            if (!db::Is_Unreachable_Error(e))
                throw;
            Log_Event(e.text());
            // The server went after the hold was taken: nothing is deleted,
            // and the delete is told so in its own words.
            keep();
            Msg_Box(Cut_Off_Told(Told_For(this, Action_Kind::Delete_Start, document, nullptr), Year_Conn.params()), vbCritical,
                    Title);
            return;
        }
        if (!confirmed) {
            keep();
            return;
        }
        Told_Action remove = Told(document, [this, id, keep](bool deleted) {
            if (!deleted)
                keep();
            else if (Current_Id == id && Entry_Mode.isEmpty())
                Deleted_Shown();
        });
        // Once stored, the voucher before it shown, or the window emptied
        // of it when the server cannot show the books now.
        remove.unshown = [this] { Entry_Left(true); };
        const auto shown = [this](const Voucher_Action_Result &removed) {
            if (removed.headerPosted)
                Label9->setText(Two_Places(removed.headerBalance));
            Deleted_Shown();
        };
        const Voucher_Action_Result removed = Delete_Voucher(Year_Conn, Current_Id, remove, shown);
        if (removed.refused == Voucher_Refused::Bill_Settled) {
            Inform(Bill_Received_Message);
            keep();
            return;
        }
        // The other refusals mean the voucher can no longer be deleted as it stands, so the window
        // moves on to what is in the books. There is no call of keep here, unlike the branch for a
        // settled bill, where the voucher stays.
        if (removed.refused != Voucher_Refused::None) {
            Deleted_Shown();
            return;
        }
        told = removed.told;
        unshown = removed.unshown;
    } catch (const Lost_Action &e) {
        Show_Error(e);
        // Told whether it happened; one that did not keeps the voucher, whose
        // flag goes again, and one not known yet waits for the server.
        if (e.fate() == Action_Fate::Not_Happened)
            keep();
        return;
    } catch (const db::DbError &e) {
        Show_Error(e);
        keep();
        return;
    }
    if (!told.isEmpty())
        Msg_Box(told, unshown ? vbExclamation : vbInformation, Title);
}

// The window once the voucher on screen is deleted: the one before it.
void FrmTransnew::Deleted_Shown()
{
    // Starts from the highest id that is left and steps back from it with BtnPrev_Click: with 3, 7
    // and 9 left it goes from 9 to 7, if 7 is not an automatic journal. With no rows left the
    // header and grid are emptied and the window stands as it does on new books.
    Ledgers.Forget_Balances();
    const QVariant top = Year_Conn.scalar(QStringLiteral("select max(id) from MAST_TRA"));
    Current_Id = top.isNull() ? 0 : top.toLongLong();
    if (Current_Id != 0) {
        BtnPrev_Click();
    } else {
        Voucher_Rs = Year_Conn.execute(QStringLiteral("select * from MAST_TRA order by tr_no"));
        SSTab1->setTabEnabled(1, false);
        Can_Edit = Can_Delete = Can_View = Can_List = false;
        Lines_Sql = New_Lines_Sql();
        Voucher_Lines_Rs = Year_Conn.execute(Lines_Sql);
        Clear_Header();
        Current_Voucher_Key.clear();
        Label4->setText(QStringLiteral("New Record"));
    }
    Entry_Mode.clear();
    Set_Entry_Buttons(Voucher_Rs, this);
    Entry_NotAllow();
}

// ============================================================================
// Find, view, print
// ============================================================================

void FrmTransnew::Show_Found_Voucher()
{
    // Expects Voucher_Rs to stand on the voucher found. The mode is emptied before Fill_Entry,
    // which also takes Current_Id and the key from the row, so browsing continues from the voucher
    // found and not from the former one.
    Entry_Mode.clear();
    Fill_Entry();
    Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
    Shown_Voucher_Id = Current_Id;
    Can_Edit = Can_Delete = true;
    Set_Entry_Buttons(Voucher_Rs, this);
    Entry_NotAllow();
}

// Asks for type, document and number in a small window and shows the voucher they name. Three
// empty answers mean the window was left without a search. The number has to be a whole number. If
// several rows match, the one with the lowest id is shown.
void FrmTransnew::BtnList_Click()
{
    if (Voucher_Rs.isEmpty()) {
        Inform(QStringLiteral("No Records..."));
        return;
    }
    {
        FrmTransLocate locator(this);
        locator.Form_Load();
        locator.exec();
        TranType = locator.TranType;
        DocType = locator.DocType;
        TranNo = locator.TranNo;
    }
    if (TranType.isEmpty() && DocType.isEmpty() && TranNo.isEmpty()) {
        Entry_NotAllow();
        return;
    }
    bool numbered = false;
    const qint64 number = TranNo.trimmed().toLongLong(&numbered);
    if (!numbered) {
        Inform(QStringLiteral("Transaction No. Not Given..."));
        Entry_NotAllow();
        return;
    }
    Voucher_Rs = Year_Conn.execute(QStringLiteral("SELECT * FROM MAST_TRA where typetra ='") + Year_Conn.escape(TranType)
                                   + QStringLiteral("'AND FD_type='") + Year_Conn.escape(DocType) + QStringLiteral("' AND tr_no= ")
                                   + QString::number(number) + QStringLiteral(" order by id"));
    if (Voucher_Rs.isEmpty()) {
        Inform(QStringLiteral("No Record Found"));
        // Current_Id was not touched by the search, so this brings back the voucher that was on
        // screen, which is then shown again below.
        Reload_Current_Voucher();
        if (Voucher_Rs.isEmpty()) {
            Entry_NotAllow();
            return;
        }
    }
    Voucher_Rs.moveFirst();
    Show_Found_Voucher();
}

// Lists the stored lines with their ledgers and opens the voucher the chosen line belongs to. The
// header is read into a recordset of its own first; if the voucher has gone meanwhile, the one on
// screen and its recordset are left as they were.
void FrmTransnew::btnView_Click()
{
    Help_Add_Allowed = false;
    Clear_Help_Fields();
    Help_Sql = QStringLiteral("select A.TR_DATE AS Tran_Date , A.typetra as Type , A.mtr_no as Trn_No, B.ac_name as Ac_Name , A.tr_no as Cheque_Rec, A.AMOUNT, A.CRDB, A.TR_DES AS Tran_Desc, A.AUTOTRNO as autotrno ")
        + QStringLiteral(" from ") + Year_Db_Name + QStringLiteral(".MAST_TRM AS A , MASTER AS B WHERE A.CODE = B.AUTOTRNO order by A.tr_date, B.ac_name");
    Help_Field1 = QStringLiteral("autotrno");
    Help_Value1.clear();
    Help_Search_Col = 2;
    Help_Conn = QStringLiteral("MainConn");
    Help_Kind = QStringLiteral("HELPGRID");
    Show_Selected_Help_Filter();
    const QString key = Help_Value1.trimmed();
    if (!key.isEmpty()) {
        const db::Recordset picked =
            Year_Conn.execute(QStringLiteral("SELECT * FROM MAST_TRA WHERE AUTOTRNO='") + Year_Conn.escape(key) + '\'');
        if (picked.isEmpty()) {
            // The voucher on screen stays the window's voucher.
            Msg_Box(QStringLiteral("Either Record is Deleted From Main..."), vbInformation, QString());
        } else {
            Voucher_Rs = picked;
            Voucher_Rs.moveFirst();
            Show_Found_Voucher();
            Text1[2]->setEnabled(false);
        }
    }
    Entry_NotAllow();
}

// The report finds its voucher through Report_Doc_Id and this window's boxes, so the id is set
// before the preparation starts. Both the normal path and the error path restore the cursor before
// anything else opens, or the message and the viewer would appear under the wait cursor.
void FrmTransnew::BtnPrint_Click()
{
    if (Voucher_Rs.isEmpty() || Voucher_Rs.eof()) {
        Inform(QStringLiteral("No Voucher for Printing..."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Report_Doc_Id = qint32(Current_Id);
    try {
        // The report reads the type, document and number from this window's boxes.
        Prepare_Voucher_Print(Text1[0]->text(), Voucher_Rs.text(QStringLiteral("autotrno")));
    } catch (const report::ReportError &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(e.text(), vbCritical, Title);
        return;
    }
    QApplication::restoreOverrideCursor();
    RepForm::Show_Report(this);
}

// ============================================================================
// Browsing
// ============================================================================

void FrmTransnew::After_Move(bool atFirst, bool atLast)
{
    // Sets the four moving buttons from what the caller knows about its position. They come after
    // the shared routine, which sees just the rows in Voucher_Rs, usually the single one that was
    // read by id, and so cannot tell where in the books it stands.
    Can_Delete = Can_Edit = true;
    Set_Entry_Buttons(Voucher_Rs, this);
    Text1[2]->setEnabled(false);
    MyNumAmt->setEnabled(false);
    MyNumAmt->setFocusPolicy(Qt::NoFocus);
    BtnFirst->setEnabled(!atFirst);
    BtnPrev->setEnabled(!atFirst);
    BtnNext->setEnabled(!atLast);
    BtnLast->setEnabled(!atLast);
}

void FrmTransnew::BtnFirst_Click()
{
    const QVariant lowest = Year_Conn.scalar(QStringLiteral("select min(id) as a1 from mast_tra "));
    if (lowest.isNull())
        return;
    if (lowest.toLongLong() == Current_Id)
        Msg_Box(QStringLiteral("First Secord .."), vbOKOnly, QString());
    Current_Id = lowest.toLongLong();
    Reload_Current_Voucher();
    if (!Voucher_Rs.isEmpty()) {
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
        Entry_Mode.clear();
        Fill_Entry();
        Shown_Voucher_Id = Current_Id;
    } else {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbOKOnly, QString());
    }
    After_Move(true, false);
}

void FrmTransnew::BtnLast_Click()
{
    const QVariant highest = Year_Conn.scalar(QStringLiteral("select max(id) as a1 from mast_tra"));
    if (highest.isNull())
        return;
    Current_Id = highest.toLongLong();
    Reload_Current_Voucher();
    if (!Voucher_Rs.isEmpty()) {
        Entry_Mode.clear();
        Fill_Entry();
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("AUTOTRNO"));
        Shown_Voucher_Id = Current_Id;
    } else {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbOKOnly, QString());
    }
    After_Move(false, true);
}

namespace {

// The nearest voucher past `from` in the direction given that browsing
// stops at: not a discount or TDS journal, not a placeholder without a key.
QVariant Neighbour(db::Connection &conn, qint64 from, bool upwards)
{
    // The automatic journals are recognised by the K or T their key begins with. A placeholder
    // needs no condition of its own: its key is NULL, comparing NULL gives neither true nor false,
    // and SQL leaves such a row out. The sort order and the limit make the first row the nearest
    // one.
    return conn.scalar(QStringLiteral("select id from mast_tra where id ") + (upwards ? QStringLiteral("> ") : QStringLiteral("< "))
                       + QString::number(from)
                       + QStringLiteral(" and Mid(autotrno, 1, 1) <> 'K' and Mid(autotrno, 1, 1) <> 'T' order by id ")
                       + (upwards ? QStringLiteral("asc") : QStringLiteral("desc")) + QStringLiteral(" limit 1"));
}

} // namespace

// The highest id is read at each click, as other workstations may have added vouchers. On the last
// one the user is told and the voucher is read again. With ids 5, 6 and 7, where 6 and 7 are
// automatic journals, Next from 5 finds no neighbour and goes where Last goes, to 7.
void FrmTransnew::BtnNext_Click()
{
    const QVariant highest = Year_Conn.scalar(QStringLiteral("select max(id) as a1 from mast_tra"));
    if (highest.isNull())
        return;
    const qint64 top = highest.toLongLong();
    if (Current_Id >= top) {
        Msg_Box(QStringLiteral("Last record .."), vbOKOnly, QString());
        Reload_Current_Voucher();
    } else {
        const QVariant next = Neighbour(Year_Conn, Current_Id, true);
        if (next.isNull()) {
            // Only automatic journals or placeholders follow: as Last.
            BtnLast_Click();
            return;
        }
        Current_Id = next.toLongLong();
        Reload_Current_Voucher();
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
        Fill_Entry();
        Shown_Voucher_Id = Current_Id;
    }
    After_Move(false, Current_Id == top);
}

void FrmTransnew::BtnPrev_Click()
{
    const QVariant lowestValue = Year_Conn.scalar(QStringLiteral("select min(id) as a1  from mast_tra"));
    if (lowestValue.isNull())
        return;
    const qint64 lowest = lowestValue.toLongLong();
    // Covers standing on the lowest id and directly above it: with a lowest id of 3, both 4 and 3
    // lead to 3 without a search. From 3 the voucher is just read again, with no message.
    if (Current_Id - 1 <= lowest) {
        if (lowest != Current_Id)
            Current_Id = lowest;
        Reload_Current_Voucher();
    } else {
        const QVariant previous = Neighbour(Year_Conn, Current_Id, false);
        // Nothing before answers: the lowest voucher, as First shows it.
        Current_Id = previous.isNull() ? lowest : previous.toLongLong();
        Reload_Current_Voucher();
    }
    if (!Voucher_Rs.isEmpty()) {
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
        Fill_Entry();
        Shown_Voucher_Id = Current_Id;
    }
    After_Move(Current_Id == lowest, false);
}

// Runs the statement behind Voucher_Rs again and returns to the voucher shown before, or to the
// first row if that one is no longer among the results. With no rows left the header is emptied
// and Edit and Delete are switched off. An empty recordset is asked again too, as vouchers may
// have been added since.
void FrmTransnew::BtnRefresh_Click()
{
    if (!Voucher_Rs.isEmpty()) {
        Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
        Shown_Voucher_Id = Voucher_Rs.value(QStringLiteral("id")).toLongLong();
        Voucher_Rs.requery();
        if (!Voucher_Rs.isEmpty()) {
            if (Find_First(Voucher_Rs, QStringLiteral("id = ") + QString::number(Shown_Voucher_Id))) {
                Fill_Entry();
                Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("AUTOTRNO"));
                Shown_Voucher_Id = Current_Id;
            } else {
                Voucher_Rs.moveFirst();
                Can_Edit = Can_Delete = true;
                Fill_Entry();
            }
            Msg_Box(QStringLiteral("Refresh Data Completed !!!!!"), vbOKOnly, QString());
        } else {
            Msg_Box(QStringLiteral("Data Deleted By Other User"), vbCritical, Title);
            Can_Edit = Can_Delete = false;
            Clear_Header();
        }
    } else {
        Voucher_Rs.requery();
        if (!Voucher_Rs.isEmpty()) {
            Voucher_Rs.moveFirst();
            Can_Edit = Can_Delete = true;
            Fill_Entry();
            Current_Voucher_Key = Voucher_Rs.text(QStringLiteral("autotrno"));
            Shown_Voucher_Id = Current_Id;
        } else {
            Can_Edit = Can_Delete = false;
            Clear_Header();
            Msg_Box(QStringLiteral("No Data Found"), vbOKOnly, QString());
        }
    }
    Set_Entry_Buttons(Voucher_Rs, this);
    Entry_NotAllow();
}

// ============================================================================
// Leaving the window, and the keys
// ============================================================================

void FrmTransnew::BtnExit_Click()
{
    reject();
}

// The Exit button, the confirmed Escape and the closing of the dialog end here. An add or an edit
// is cancelled on the way, with an open bill adjustment put back before it, because the cancel
// works on settlements that have to be in their bills again.
void FrmTransnew::reject()
{
    // An edit whose start is stored and not yet shown is brought into EDIT
    // first, so that closing gives it up as any edit; a delete's hold the
    // server went with is let go.
    if (!m_leaving && (Lost_Show_Pending(this) || m_deleteHold != 0))
        Lost_Action_Resolved();
    // Closing while a voucher is added or edited gives it up as Cancel does,
    // so no placeholder, flag or taken-out posting stays behind.
    if (!m_leaving && (Entry_Mode == QLatin1String("ADD") || Entry_Mode == QLatin1String("EDIT"))) {
        // Set for the length of the cancel so that a second closing during one of its messages
        // does not start it again. Emptying the mode afterwards keeps the focus changes of a
        // closing window from running the header's checks.
        m_leaving = true;
        // Bills whose weights the open adjustments took out get them back first.
        if (m_billTabOpen)
            Command2_Click();
        btnCancel_Click();
        m_leaving = false;
    }
    Entry_Mode.clear();
    QDialog::reject();
}

// Escape closes a dialog by default. Here it does nothing while Save can be pressed, so a voucher
// being keyed is not lost by it, and otherwise it asks, with No as the default button.
void FrmTransnew::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!BtnSave->isEnabled()
            && Msg_Box(QStringLiteral("Do You want to exit ?"), vbYesNo | vbQuestion | vbDefaultButton2, Title) == vbYes)
            reject();
        return;
    }
    if (event->key() == Qt::Key_F9) {
        if (!event->isAutoRepeat())
            Start_Calculator();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sees the events of the window's widgets before they do; true means the event goes no further.
// Keys are turned into moves between the boxes, lookups and capitals. Gaining the focus colours a
// box and selects its text, and losing it runs the box's check.
bool FrmTransnew::eventFilter(QObject *watched, QEvent *event)
{
    const int index = Text_Index(watched);
    const bool dateBox = watched == MaskEdBox1.value(0);
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_F9) {
            // One calculator per press, wherever the focus is.
            if (!ke->isAutoRepeat()) {
                Start_Calculator();
                if (SSTab1->currentIndex() == 1 && TDB2->isEnabled())
                    TDB2->setFocus();
            }
            return true;
        }
        // The event is handed to the window directly, since a box could use Escape itself. The
        // grids are left out because there the key belongs to the cell being edited.
        if (ke->key() == Qt::Key_Escape && watched != TDB1 && watched != TDB2) {
            keyPressEvent(ke);
            return true;
        }
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (dateBox) {
            if (ke->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
            if (enter) {
                if (Date_Enter())
                    focusNextChild();
                return true;
            }
            return false;
        }
        if (watched == MyTrno || watched == MyNumAmt) {
            if (enter) {
                focusNextChild();
                return true;
            }
            return false;
        }
        if (index < 0)
            return QDialog::eventFilter(watched, event);
        auto *box = Text1[index];
        if (ke->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        if (ke->key() == Qt::Key_F10) {
            if (index == 1 && Document_Rs.isEmpty()) {
                Inform(QStringLiteral("No Document Available..."));
                return true;
            }
            // The lookup takes the focus from the box, and the box's leave check would otherwise
            // complain about a value the user is just about to pick. The checks are on again as
            // soon as the choice is in the box.
            Field_Checks_On = false;
            Help_Proc(index);
            Field_Checks_On = true;
            return true;
        }
        if (enter) {
            if (Header_Enter(index))
                focusNextChild();
            return true;
        }
        const QString typed = ke->text();
        if (typed == QLatin1String("'") || typed == QLatin1String("\""))
            return true;
        // Type, document and account codes are kept in capitals, and types are compared as such:
        // "br" would match none of them. The letter is inserted as a capital in place of the typed
        // one, so the cursor, the selection and the length limit work as usual.
        if ((index == 0 || index == 1 || index == 2) && typed.size() == 1 && typed.at(0).isLetter()
            && typed != typed.toUpper()) {
            box->insert(typed.toUpper());
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (index >= 0 || dateBox || watched == MyNumAmt) {
            auto *w = static_cast<QWidget *>(watched);
            Focus_Colour(w, true);
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->selectAll();
        } else if (watched == TDB1) {
            TDB1_GotFocus();
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // A message box or a lookup coming up is no leaving of the box.
        const auto *leaving = static_cast<QFocusEvent *>(event);
        const Qt::FocusReason reason = leaving->reason();
        if (!isVisible() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (dateBox) {
            Focus_Colour(MaskEdBox1[0], false);
            // The function always answers true here because Date_Leave reports a bad date and puts
            // the cursor back by itself. Its own result is not needed; the next step asks where
            // the focus ended up.
            Run_Leave_Check(MaskEdBox1[0], leaving, [this] {
                Date_Leave();
                return true;
            });
            // When the check has taken the focus back, the event is stopped, so the box does not
            // act as if it had been left.
            return Has_Focus_Back(MaskEdBox1[0]);
        } else if (watched == MyNumAmt) {
            Focus_Colour(MyNumAmt, false);
            // A voucher with a document takes its account from it, so the account box stays locked
            // when the cursor passes on from the amount.
            if (!Text1[1]->text().trimmed().isEmpty())
                Text1[2]->setEnabled(false);
        } else if (index >= 0) {
            Focus_Colour(Text1[index], false);
            // Leave checks belong to the header, boxes 0 to 4, and to an open entry. The boxes of
            // the new-ledger frame have higher numbers, and the focus changes made while the bill
            // tab closes are no leaving by the user.
            if (index <= 4 && !Entry_Mode.isEmpty() && !m_leavingBillTab)
                Run_Leave_Check(Text1[index], leaving, [this, index] {
                    Chk_Field_Condition(index, Field_Checks_On);
                    return true;
                });
            return Has_Focus_Back(Text1[index]);
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
