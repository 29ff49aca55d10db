/*
 * Lets the user pick one bill series of the open year and leaves its code in the global
 * Bill_Series. Show_Modal loads the rows, then lets Form_Activate settle the cases of no series
 * and one series, so the dialog runs its event loop only when there is a real choice. The ways out
 * pass through Close_Window, and the answer is read from Bill_Series, where empty means nothing
 * was chosen.
 */
#include "lookup/BillSrHelp.h"

#include "core/session.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QPushButton>
#include <QVBoxLayout>

BillSrHelp::BillSrHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BillSrHelp"));
    setWindowTitle(QStringLiteral("Series.."));
    setModal(true);
    TDBGrid1 = new DataGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->addColumn(QStringLiteral("Bill Sr"), QStringLiteral("SrNo"), 100);
    TDBGrid1->addColumn(QStringLiteral("Last No"), QStringLiteral("LastNo"), 100);
    TDBGrid1->column(0).locked = true;
    TDBGrid1->column(1).locked = true;
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Without this, Enter could press Cancel as the dialog's default button instead of choosing
    // the current row.
    Command1->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TDBGrid1);
    layout->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(TDBGrid1, &DataGrid::keyDown, this, [this](int code, int) {
        if (code == 13) {
            TDBGrid1->swallowKey();
            Choose_Current();
        }
    });
    connect(TDBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { Choose_Current(); });
}

QString Bill_Series_Missing_Message()
{
    return QStringLiteral("Bill Series Not found...") + QStringLiteral("\r\n")
        + QStringLiteral("Bill series are made in Master Entry > Trading Master > Bill Series.");
}

void Show_Bill_Sr_Help()
{
    BillSrHelp window;
    window.Show_Modal();
}

// Form_Load must come first, because Form_Activate decides by the row count it leaves in Series.
void BillSrHelp::Show_Modal()
{
    Form_Load();
    Form_Activate();
    if (Series.rowCount() > 1)
        exec();
}

void BillSrHelp::Form_Load()
{
    Set_Form_Controls(this, true, false, false, nullptr, true);
    Series.clear();
    try {
        // The descending order also decides which series is preselected, since the first row
        // becomes the current cell below.
        const db::Recordset rs = Year_Conn.execute(QStringLiteral("select * from Billsrno order by SrNo DESC"));
        const int sr = rs.fieldIndex(QStringLiteral("SrNo")), last = rs.fieldIndex(QStringLiteral("LastNo"));
        Series.redim(rs.recordCount(), 2);
        for (int i = 0; i < rs.recordCount(); ++i) {
            Series.setValue(i, 0, rs.valueAt(i, sr));
            Series.setValue(i, 1, rs.valueAt(i, last));
        }
    } catch (const std::exception &) {
        Series.clear(); // a list that cannot be read is shown empty
    }
    TDBGrid1->setArray(&Series);
    if (Series.rowCount() > 0)
        TDBGrid1->setCurrentCell(0, 0);
}

void BillSrHelp::Form_Activate()
{
    TDBGrid1->setFocus();
    if (Series.rowCount() == 0) {
        Msg_Box(Bill_Series_Missing_Message(), vbInformation, QStringLiteral("Velmora"));
        Bill_Series.clear();
        Close_Window();
    } else if (Series.rowCount() == 1) {
        Bill_Series = db::Recordset::toText(Series.value(0, 0));
        Close_Window();
    }
}

// A row without a code keeps the window open, because an empty Bill_Series would read as a cancel.
void BillSrHelp::Choose_Current()
{
    const int r = TDBGrid1->row();
    if (r < 0 || r >= Series.rowCount())
        return;
    const QString code = db::Recordset::toText(Series.value(r, 0));
    if (code.isEmpty())
        return;
    Bill_Series = code;
    Close_Window();
}

void BillSrHelp::Command1_Click()
{
    Bill_Series.clear();
    Close_Window();
}

// A choice closes through the base reject as well, so the dialog result doesn't tell it from a
// cancel. While m_ending is set, a nested reject() goes to the base class and not to
// Command1_Click, which would clear the series just chosen.
void BillSrHelp::Close_Window()
{
    m_ending = true;
    QDialog::reject();
    hide();
    m_ending = false;
}

void BillSrHelp::reject()
{
    // Esc or the close box: a cancel.
    if (m_ending)
        QDialog::reject();
    else
        Command1_Click();
}
