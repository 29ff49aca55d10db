/*
 * Builds the job order's header and its grid of order lines, and adds the few rules that differ
 * from the shared document window. The order number is proposed by the store and can't be typed
 * over, while the customer's own order number must be filled in. Loading, saving and deleting run
 * through the base class, which reaches the lines by way of Use_Grid. The grid reports no totals,
 * so Record_Shown keeps its empty default.
 */
#include "orders/frmSJOEntry.h"

#include "core/session.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

Document_Form_Settings Order_Settings()
{
    Document_Form_Settings s(QStringLiteral("frmSJOEntry"), QStringLiteral("SALES JOB ORDER"), Order_Tables(), QStringLiteral("Total Record: "),
                             QStringLiteral("No Record"));
    // An order whose PARTYAUTO has no MASTER row is absent from this list because of the inner
    // join.
    s.view = Document_List(QStringLiteral("SELECT PO_Main.Autotrno,PONO,PartyPONO as `Party Order No`,PODate,M.AC_NAME AS PARTYNAME"
                                          " From PO_Main INNER JOIN MASTER M ON M.AUTOTRNO=PO_Main.PARTYAUTO"),
                           QStringLiteral("Sales Job Order"));
    // searchCol and the three fields refer to the columns of this select, so a change to the
    // select must be matched in them.
    s.partyPick = {.sql = QStringLiteral("SELECT Autotrno,Ac_Code,Ac_Name From Master"),
                   .conn = QStringLiteral("MainConn"),
                   .heading = QStringLiteral("L E D G E R   M A S T E R "),
                   .searchCol = 2,
                   .field1 = QStringLiteral("Autotrno"),
                   .field2 = QStringLiteral("Ac_Code"),
                   .field3 = QStringLiteral("Ac_Name")};
    s.documentName = QStringLiteral("sales job order");
    s.blankDateRefused = true;
    s.dateInYear = false;
    return s;
}

} // namespace

frmSJOEntry::frmSJOEntry(QWidget *parent) : Document_Form(Order_Settings(), parent)
{
    Add_Box(0, QStringLiteral("PONo"), QString(), QStringLiteral("Order NO"), 0, 0);
    Add_Date(0, QStringLiteral("PODate"), QStringLiteral("Order Date"), 0, 3);
    Add_Box(1, QStringLiteral("PartyPONO"), QString(), QStringLiteral("Party Order No"), 1, 0);
    Add_Party(2);
    // Box 4 stands above box 3 on the screen. The hooks go by index and not by row, so moving a
    // box must not renumber it.
    Add_Box(4, QStringLiteral("Station"), QString(), QStringLiteral("Delivery Place"), 3, 0);
    Add_Box(3, QStringLiteral("Remark"), QString(), QStringLiteral("Remark"), 4, 0);

    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setMinimumHeight(240);
    Body->addWidget(TDB1);
    Lines = new Lines_Grid(TDB1, &Line_Array, Line_Layout_For(Line_Kind::Order), this);
    // Both callables read the window's state at the moment of the call, so they stay right when
    // another order is shown.
    Lines->Is_Entry = [this] { return In_Entry(); };
    Lines->Document_Id = [this] { return qint64(Record_Id); };
    Use_Grid(Lines, &Line_Array);
}

QString frmSJOEntry::Next_Number()
{
    return Next_Job_Order_No();
}

void frmSJOEntry::Number_Box_For_Entry(bool)
{
    // Disabled for an add as well as an edit. That stops typing only: CmdAdd_Click can still set
    // the proposed number with setText.
    txt[0]->setEnabled(false);
}

bool frmSJOEntry::Field_Enter(int index)
{
    // Holds the focus when Enter is pressed on a blank party order number; spaces alone count as
    // blank. Field_Left makes the same test for leaving the box by other means.
    if (index == 1 && txt[1]->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("Please Fill Party PONO"), vbOKOnly, QString());
        return false;
    }
    return true;
}

bool frmSJOEntry::Field_Left(int index)
{
    if (index == 1 && txt[1]->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("Please Enter Party PO No"), vbOKOnly, QString());
        return false;
    }
    return true;
}

void frmSJOEntry::CmdPrint_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Msg_Box(QStringLiteral("Work In Progress...."), vbOKOnly, QString());
    QApplication::restoreOverrideCursor();
}
