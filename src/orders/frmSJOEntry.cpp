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
    Document_Form_Settings s;
    s.windowName = QStringLiteral("frmSJOEntry");
    s.title = QStringLiteral("SALES JOB ORDER");
    s.tables = &Order_Tables();
    s.countCaption = QStringLiteral("Total Record: ");
    s.emptyCaption = QStringLiteral("No Record");
    s.view = {.sql = QStringLiteral("SELECT PO_Main.Autotrno,PONO,PartyPONO as `Party Order No`,PODate,M.AC_NAME AS PARTYNAME From PO_Main"
                                    " INNER JOIN MASTER M ON M.AUTOTRNO=PO_Main.PARTYAUTO"),
              .conn = QStringLiteral("MainConn"),
              .heading = QStringLiteral("Sales Job Order"),
              .searchCol = 1,
              .field1 = QStringLiteral("Autotrno")};
    s.party = {.sql = QStringLiteral("SELECT Autotrno,Ac_Code,Ac_Name From Master"),
               .conn = QStringLiteral("MainConn"),
               .heading = QStringLiteral("L E D G E R   M A S T E R "),
               .searchCol = 2,
               .field1 = QStringLiteral("Autotrno"),
               .field2 = QStringLiteral("Ac_Code"),
               .field3 = QStringLiteral("Ac_Name")};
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
    Add_Box(4, QStringLiteral("Station"), QString(), QStringLiteral("Delivery Place"), 3, 0);
    Add_Box(3, QStringLiteral("Remark"), QString(), QStringLiteral("Remark"), 4, 0);

    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setMinimumHeight(240);
    Body->addWidget(TDB1);
    Lines = new Lines_Grid(TDB1, &Line_Array, Line_Layout_For(Line_Kind::Order), this);
    Lines->Is_Entry = [this] { return In_Entry(); };
    Lines->Document_Id = [this] { return qint64(Record_Id); };
}

void frmSJOEntry::Grid_Setup()
{
    Lines->Setup();
}

void frmSJOEntry::Grid_Reset()
{
    Lines->Reset();
}

void frmSJOEntry::Grid_Load(qint32 id)
{
    Lines->Load(id);
}

void frmSJOEntry::Grid_Forget_Removed()
{
    Lines->Removed_Ids.clear();
}

Grid_Save_Result frmSJOEntry::Grid_Save(qint32 id)
{
    return Lines->Save(id, Year_Conn);
}

QString frmSJOEntry::Next_Number()
{
    return Next_Job_Order_No();
}

void frmSJOEntry::Number_Box_For_Entry(bool)
{
    txt[0]->setEnabled(false);
}

bool frmSJOEntry::Field_Enter(int index)
{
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
