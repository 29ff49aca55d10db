/*
 * Builds the challan's header, its grid of pieces and the totals below, and supplies the checks
 * and figures a challan needs around the shared save. Before a save each piece is matched to a
 * length range, and the first one without a range stops it. Once they pass, the cubic feet total
 * goes into the hidden TotQty label, and after the rows are stored those still without a range are
 * deleted. Printing prepares the data for the document shown and then opens the report window.
 */
#include "orders/frmDeliveryEnt.h"

#include "core/rounding.h"
#include "core/session.h"
#include "invoices/prints.h"
#include "platform/msgbox.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The longest challan number that passes without a word.
const int Longest_Delivery_No = 10;

Document_Form_Settings Challan_Settings()
{
    Document_Form_Settings s(QStringLiteral("frmDeliveryEnt"), QStringLiteral("Delivery Challan Entry"), Challan_Tables(),
                             QStringLiteral("Total Records: "), QStringLiteral("Total Records: 0"));
    s.messageTitle = QStringLiteral("Brantwell");
    s.documentName = QStringLiteral("delivery challan");
    // The inner join leaves out a challan whose PartyAuto matches no MASTER row, for example one
    // stored with party 0.
    s.view = Document_List(QStringLiteral("select Delivery_main.Autotrno,DeliveryNo,DeliveryDate,MASTER.Ac_Code,MASTER.Ac_Name"
                                          " from Delivery_main inner join MASTER ON Delivery_main.PartyAuto =MASTER.Autotrno"
                                          " order by dELIVERYnO,DeliveryDate"),
                           QStringLiteral(" I N V O I C E   E N T R Y  "));
    // These three are set after the constructor has run, as it puts its own defaults in place; the
    // last two reverse them.
    s.blankDateRefused = false;
    s.dateInYear = true;
    s.refusedDeleteShowsNewest = true;
    return s;
}

// Keeps both decimals for the total labels: 12.5 is shown as 12.50.
QString Two_Places(double value)
{
    return Format_Number(value, QStringLiteral("0.00"));
}

} // namespace

frmDeliveryEnt::frmDeliveryEnt(QWidget *parent) : Document_Form(Challan_Settings(), parent)
{
    Add_Box(0, QStringLiteral("DeliveryNo"), QString(), QStringLiteral("DC No"), 0, 0);
    Add_Date(0, QStringLiteral("DeliveryDate"), QStringLiteral("DC Date"), 0, 3);
    Add_Party(1);
    Add_Box(3, QStringLiteral("VehicleNo"), QString(), QStringLiteral("Vehicle No"), 2, 0);
    // Given no row, so it isn't laid out; Before_Save fills it with the total to be stored.
    TotQty = Add_Label("TotQty", QStringLiteral("TotQty"), QStringLiteral("num"), false);

    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setMinimumHeight(240);
    Body->addWidget(TDB1);
    auto *totals = new QHBoxLayout;
    auto *legend = new QLabel(QStringLiteral("*  Means F10"), this);
    legend->setProperty("Tag", QStringLiteral("N"));
    totals->addWidget(legend);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total Qty"), this));
    lblTotalpiece = new QLabel(QStringLiteral("0.00"), this);
    lblTotalpiece->setObjectName(QStringLiteral("lblTotalpiece"));
    lblTotalpiece->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalpiece->setMinimumWidth(70);
    totals->addWidget(lblTotalpiece);
    totals->addWidget(new QLabel(QStringLiteral("Total CFT"), this));
    lblTotalCFT = new QLabel(QStringLiteral("0.00"), this);
    lblTotalCFT->setObjectName(QStringLiteral("lblTotalCFT"));
    lblTotalCFT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalCFT->setMinimumWidth(70);
    totals->addWidget(lblTotalCFT);
    Body->addLayout(totals);

    Pieces = new Pieces_Grid(TDB1, &Piece_Array, Piece_Layout_For(Pieces_Kind::Challan_Sizes), this);
    // The grid asks through these callables each time, so it follows the window from document to
    // document without being told of a change.
    Pieces->Is_Entry = [this] { return In_Entry(); };
    Pieces->Document_Id = [this] { return qint64(Record_Id); };
    Pieces->Totals_Shown = [this](const Piece_Totals &t) {
        lblTotalpiece->setText(Two_Places(t.quantity));
        lblTotalCFT->setText(Two_Places(t.cft));
    };
    // Comes after Pieces is created, because Use_Grid copies the pointer into its callables.
    Use_Grid(Pieces, &Piece_Array);
}

bool frmDeliveryEnt::Grid_Refused()
{
    // Only rows with nothing in them are left out; any other row is stored
    // with its range, or the save is refused on it.
    const Piece_Layout &l = Pieces->layout();
    // The result is a row index, so 0 is a real row with no range and only a negative value means
    // that none was found. The call may also change the rows and the removed ids, which is why the
    // grid is bound again and the totals are redrawn before the result is tested.
    const int unranged = Settle_Piece_Ranges(l, Piece_Array, Pieces->Removed_Ids);
    TDB1->reBind();
    Pieces->Show_Totals();
    if (unranged < 0)
        return false;
    Msg_Box(l.noRangeMessage, vbInformation, QString());
    // Puts the user on the length of the refused row, the value its range depends on.
    TDB1->setCurrentCell(unranged, l.length);
    TDB1->setFocus();
    return true;
}

// Runs after Grid_Refused, so the total already reflects the settled rows. Halves round away from
// zero: 0.125 becomes 0.13. Sql_Number is used and not Two_Places because the text is bound for a
// column.
void frmDeliveryEnt::Before_Save()
{
    // The challan's quantity is its cubic feet, as the total below the grid shows them.
    TotQty->setText(db::Sql_Number(Round_Half_Away(Pieces->Totals().cft, 2)));
}

void frmDeliveryEnt::Grid_Saved(qint32 id)
{
    // Has to follow the grid's save, since it looks for the rows in the table. It shares the
    // save's transaction, so the rows and this clean-up are committed together.
    Remove_Unranged_Pieces(id);
}

void frmDeliveryEnt::Record_Shown()
{
    Pieces->Show_Totals();
}

QString frmDeliveryEnt::Next_Number()
{
    return Next_Delivery_No();
}

void frmDeliveryEnt::Number_Box_For_Entry(bool adding)
{
    // The flag is set here and not cleared again. An add before the first edit leaves the number
    // open to typing; an add after one shows the proposed number read-only.
    if (!adding)
        m_numberReadOnly = true;
    txt[0]->setReadOnly(m_numberReadOnly);
}

bool frmDeliveryEnt::Field_Left(int index)
{
    // Only the number box is checked here; the party box is dealt with by the base class and
    // doesn't reach this method.
    if (index != 0)
        return true;
    const QString number = txt[0]->text().trimmed();
    if (number.isEmpty()) {
        Msg_Box(QStringLiteral("Please fill PO No"), vbOKOnly, QString());
        return false;
    }
    if (number.size() > Longest_Delivery_No) {
        // A word only: the number itself is kept.
        Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than 10)"), vbOKOnly, QString());
        return false;
    }
    return true;
}

void frmDeliveryEnt::CmdPrint_Click()
{
    // An id of 0 means there is no stored document to print.
    if (Record_Id == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Prepare_Challan_Print(Record_Id);
    } catch (const std::exception &e) {
        // Override cursors stack, so each way out must restore exactly once. Here it comes before
        // the message, so that the wait cursor isn't shown over it.
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        return;
    }
    QApplication::restoreOverrideCursor();
    RepForm::Show_Report(this);
}
