/*
 * Lists the advance lines that fit one bill, lets the user tick some, and hands the whole list to
 * Apply_Advances on Transfer. The opener puts the bill into hidden boxes, and Request turns them
 * into typed values both when the list is read and when it is applied. Advance_Rows is the store
 * behind the grid: Form_Activate fills it, the user's ticks change it, and Command1_Click rebuilds
 * the lines from it. Form_Load must run before the window is shown, because showing it fills the
 * grid that Form_Load binds and gives its columns.
 */
#include "vouchers/FrmParaTrans.h"

#include "core/helpers.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "platform/datalabel.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "vouchers/billadjust.h"
#include "vouchers/lines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tick_Changed parses this text again to carry the total on, so the pattern has to stay one that
// Leading_Number can read.
QString Two_Places(double value)
{
    return Format_Pattern_Number(value, QStringLiteral("0.00"));
}

// There are 1440 twips to an inch, so at 96 dots per inch one pixel is 15 twips: 1500 becomes 100
// pixels and 900 becomes 60.
int Twips(int twips)
{
    return twips / 15;
}

} // namespace

FrmParaTrans::FrmParaTrans(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmParaTrans"));
    setWindowTitle(QStringLiteral("Transfer Amount Entry"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Transfer Amount Entry"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    layout->addWidget(heading);

    auto *top = new QGridLayout;
    layout->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("For Party : "), this), 0, 0);
    Label1 = Data_Label(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Label1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Bill No : "), this), 0, 2);
    Label2 = Data_Label(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    top->addWidget(Label2, 0, 3);
    top->setColumnStretch(4, 1);

    // These boxes stay out of the layouts and only carry values from the opener to Request. The
    // dialog is their parent and deletes them.
    auto hidden = [&](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        return box;
    };
    Text1 = hidden("Text1");
    Text2 = hidden("Text2");
    Text3 = hidden("Text3");
    Invautotr = hidden("Invautotr");
    Calling = hidden("Calling");

    TDBGrid1 = new DataGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    layout->addWidget(TDBGrid1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("For Amount : "), this));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    bottom->addWidget(Label6);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Total"), this));
    Text4 = new QLineEdit(QStringLiteral("0.00"), this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setAlignment(Qt::AlignRight);
    Text4->setEnabled(false);
    bottom->addWidget(Text4);
    layout->addLayout(bottom);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = new QPushButton(QStringLiteral("&Transfer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *b : {Command1, Command2}) {
        // A push button in a QDialog is otherwise an auto-default one, and Enter could press
        // Transfer while the user is only stepping through the grid.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(TDBGrid1, &DataGrid::keyDown, this, [this](int code, int shift) { TDBGrid1_KeyDown(code, shift); });
    // The model reports changes made by code as well as by the user. m_filling screens out those
    // made during a fill, and the column test lets only the tick column through.
    connect(TDBGrid1->model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &) {
        if (!m_filling && from.column() == Adv_Tick)
            Tick_Changed(from.row());
    });
    resize(620, 440);
}

// Binds the grid to Advance_Rows and sets up its columns. The count goes to zero first, so the
// grid ends up with exactly the columns added here, even when this runs twice.
void FrmParaTrans::Form_Load()
{
    TDBGrid1->setArray(&Advance_Rows);
    TDBGrid1->setGridColumnCount(0);
    struct Column_Def {
        const char *caption;
        int twips;
        bool shown;
    };
    // The order must follow Advance_Column, since the array and the grid are both indexed by its
    // values. The columns not shown carry the keys that Command1_Click hands back.
    const Column_Def columns[Adv_Columns] = {{"AGBILL", 900, true},  {"TR_Date", 1500, true}, {"Tr_No", 1500, true},
                                     {"Amount", 1500, true}, {"code", 0, false},       {"autotrno", 0, false},
                                     {"mtr_no", 0, false},   {"cheque", 0, false},     {"mauto", 0, false},
                                     {"TYPETRA", 0, false}};
    for (int c = 0; c < Adv_Columns; ++c) {
        TDBGrid1->addColumn(QString::fromLatin1(columns[c].caption), QString(), Twips(columns[c].twips));
        Grid_Column &col = TDBGrid1->column(c);
        col.visible = columns[c].shown;
        // Only the tick can be edited, so dates, amounts and keys return to Command1_Click as they
        // were loaded.
        col.locked = c != Adv_Tick;
    }
    TDBGrid1->column(Adv_Tick).checkBox = true;
    TDBGrid1->column(Adv_Tick).alignment = Qt::AlignCenter;
    TDBGrid1->column(Adv_Date).alignment = Qt::AlignCenter;
    TDBGrid1->column(Adv_Amount).numberFormat = QStringLiteral("0.00");
    TDBGrid1->column(Adv_Amount).figure = true;
    TDBGrid1->column(Adv_Amount).alignment = Qt::AlignRight | Qt::AlignVCenter;
    QFont bold = TDBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    TDBGrid1->horizontalHeader()->setFont(bold);
    TDBGrid1->applyColumns();
    TDBGrid1->reBind();
}

// Filling on show means that the hidden boxes are read at that moment. Whatever the opener sets
// has to be in them before exec().
void FrmParaTrans::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

Advance_Request FrmParaTrans::Request() const
{
    Advance_Request r;
    r.party = qint64(Leading_Number(Text1->text()));
    r.billNo = Text2->text();
    r.amount = Leading_Number(Text3->text());
    r.billKey = Invautotr->text();
    // Only an exact "S" makes a sale bill; an empty box or any other letter gives false.
    r.saleBill = Calling->text() == QLatin1String("S");
    return r;
}

// Reads the party and its lines for the current request and refills the grid. A party id without a
// ledger leaves the code label blank. When the read fails, the message is shown and the grid is
// rebuilt without rows, so lines of an earlier request do not stay on show.
void FrmParaTrans::Form_Activate()
{
    Set_Form_Controls(this, true, false, false);
    const Advance_Request request = Request();
    QVector<Advance_Line> lines;
    try {
        db::Recordset ledgers = Year_Conn.execute(QStringLiteral("select * from Master "));
        Label1->setText(ledgers.isEmpty() || !ledgers.find(QStringLiteral("AUTOTRNO = ") + QString::number(request.party))
                            ? QString()
                            : ledgers.text(QStringLiteral("AC_CODE")));
        lines = Advance_Lines(Year_Conn, request);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    Label2->setText(request.billNo);
    Label6->setText(Two_Places(request.amount));
    // Stays up until the grid is bound again. Otherwise loading a stored tick could pass for a
    // click, adding its amount to the total and writing the tick back to the database.
    m_filling = true;
    Advance_Rows.clear();
    Advance_Rows.redim(int(lines.size()), Adv_Columns);
    for (int r = 0; r < lines.size(); ++r) {
        const Advance_Line &l = lines[r];
        Advance_Rows.setValue(r, Adv_Tick, l.ticked ? 1 : 0);
        // Command1_Click parses this text with the same pattern. If the two differed,
        // QDate::fromString would return an invalid date and the lines would lose theirs.
        Advance_Rows.setValue(r, Adv_Date, l.date.toString(QStringLiteral("dd/MM/yyyy")));
        Advance_Rows.setValue(r, Adv_Tr_No, l.trNo);
        Advance_Rows.setValue(r, Adv_Amount, l.amount);
        Advance_Rows.setValue(r, Adv_Code, l.code);
        Advance_Rows.setValue(r, Adv_Voucher_Key, l.voucherKey);
        Advance_Rows.setValue(r, Adv_Mtr_No, l.mtrNo);
        Advance_Rows.setValue(r, Adv_Cheque, l.cheque);
        Advance_Rows.setValue(r, Adv_Line_Key, l.lineKey);
        Advance_Rows.setValue(r, Adv_Type, l.type);
    }
    TDBGrid1->reBind();
    m_filling = false;
}

// Carries a click into the running total and straight into the database, without waiting for
// Transfer. The total is adjusted and not summed anew: at 150.00, ticking a line of 50 gives
// 200.00 and clearing it gives 150.00 again.
void FrmParaTrans::Tick_Changed(int row)
{
    if (row < 0 || row >= Advance_Rows.rowCount())
        return;
    const bool ticked = Leading_Number(Cell_Text(Advance_Rows, row, Adv_Tick)) != 0;
    const double amount = Leading_Number(Cell_Text(Advance_Rows, row, Adv_Amount));
    Text4->setText(Two_Places(Leading_Number(Text4->text()) + (ticked ? amount : -amount)));
    try {
        Set_Advance_Tick(Year_Conn, Cell_Text(Advance_Rows, row, Adv_Line_Key), ticked);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
}

// Makes Enter step down the tick column and wrap at the end: with three rows, Enter on row 2 finds
// 3 < 3 false and goes to row 0. The key is swallowed so that the grid does not act on it too.
void FrmParaTrans::TDBGrid1_KeyDown(int keyCode, int)
{
    if (keyCode != 13 || Advance_Rows.rowCount() == 0)
        return;
    const int row = TDBGrid1->row();
    TDBGrid1->setCurrentCell(row + 1 < Advance_Rows.rowCount() ? row + 1 : 0, Adv_Tick);
    TDBGrid1->swallowKey();
}

// Rebuilds the lines from the grid and applies them. Lines without a tick go along too, with
// ticked false. An empty list closes the window without touching the database, and after a failure
// the window stays open with its ticks for another try.
bool FrmParaTrans::Command1_Click()
{
    QVector<Advance_Line> lines;
    for (int r = 0; r < Advance_Rows.rowCount(); ++r) {
        Advance_Line l;
        l.ticked = Leading_Number(Cell_Text(Advance_Rows, r, Adv_Tick)) != 0;
        l.date = QDate::fromString(Cell_Text(Advance_Rows, r, Adv_Date), QStringLiteral("dd/MM/yyyy"));
        l.trNo = Cell_Text(Advance_Rows, r, Adv_Tr_No);
        l.amount = Leading_Number(Cell_Text(Advance_Rows, r, Adv_Amount));
        l.code = qint64(Leading_Number(Cell_Text(Advance_Rows, r, Adv_Code)));
        l.voucherKey = Cell_Text(Advance_Rows, r, Adv_Voucher_Key);
        l.mtrNo = Cell_Text(Advance_Rows, r, Adv_Mtr_No);
        l.cheque = Cell_Text(Advance_Rows, r, Adv_Cheque);
        l.lineKey = Cell_Text(Advance_Rows, r, Adv_Line_Key);
        l.type = Cell_Text(Advance_Rows, r, Adv_Type);
        lines << l;
    }
    if (!lines.isEmpty()) {
        try {
            Apply_Advances(Year_Conn, Request(), lines);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
            return false;
        }
    }
    accept();
    return true;
}

// Closes without applying anything. Ticks were written as they were made, so this does not take
// them back.
void FrmParaTrans::Command2_Click()
{
    reject();
}

void Show_Advance_Transfer(QWidget *parent)
{
    // Pending is what the bill still lacks: 1000 billed with 400 received leaves 600. Bills that
    // come to zero or less are not offered.
    Show_Single_Pick({.sql = QStringLiteral("select a.autotrno, m.AC_CODE as Party, m.AC_NAME as Name, a.bill_no as Bill_No, "
                                            "a.bill_date as Bill_Date, (a.bill_amt-a.rec_amt) as Pending from a_mast a inner join "
                                            "Master m on m.autotrno = a.party where (a.bill_amt-a.rec_amt) > 0 "
                                            "order by m.AC_CODE, a.bill_date"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral("Select the bill the advances go to"),
                      .searchCol = 0,
                      .field1 = QStringLiteral("autotrno")});
    const QString key = Help_Value1.trimmed();
    // Help_Value1 is shared between the pick lists, so the key is taken out and the variable
    // emptied before anything else can read it.
    Help_Value1.clear();
    if (key.isEmpty())
        return;
    Pending_Bill bill;
    int purchase = 0;
    try {
        // The bill is read afresh by its key, so the amount handed over is the one stored now and
        // not the one the pick list showed. If it is no longer found, the function ends without
        // opening the window.
        bill = Bill_By_Key(Year_Conn, key);
        purchase = Year_Conn.scalar(QStringLiteral("select purcflag from a_mast where autotrno = '") + Year_Conn.escape(key) + '\'')
                       .toInt();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    if (!bill.found)
        return;
    FrmParaTrans w(parent);
    w.Text1->setText(QString::number(bill.party));
    w.Text2->setText(bill.billNo);
    w.Text3->setText(db::Sql_Number(bill.pending()));
    w.Invautotr->setText(bill.key);
    // A bill stored with purchase flag -1 is a purchase bill.
    w.Calling->setText(purchase == 0 ? QStringLiteral("S") : QStringLiteral("P"));
    // Both the boxes above and this call have to come before exec(), which shows the window and
    // thereby runs Form_Activate.
    w.Form_Load();
    w.exec();
}
