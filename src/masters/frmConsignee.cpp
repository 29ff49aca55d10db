/*
 * Describes the consignee list to the generic master window and lays out its four text boxes. The
 * settings name the table and the view query, the constructor binds each box to a column, and
 * Check_Fields is the one rule added on top.
 */
#include "masters/frmConsignee.h"

#include "platform/msgbox.h"

#include <QGridLayout>
#include <QLineEdit>

Master_Settings Consignee_Settings()
{
    Master_Settings s;
    s.table = QStringLiteral("Consignee");
    s.conn = QStringLiteral("Conn");
    s.name = QStringLiteral("frmConsignee");
    s.title = QStringLiteral("CONSIGNEE / CONSIGNOR MASTER");
    s.fieldArray = QStringLiteral("Text");
    s.printCaption = QStringLiteral("P&rint");
    s.viewSql = QStringLiteral("select Consignee.Autotrno,Name,Add1,Add2,add3 from Consignee ");
    s.viewHeading = QStringLiteral(" Consignee");
    s.print = Master_Settings::Print::Pending;
    s.escape = Master_Settings::Escape::Nothing;
    s.noRecordText = QStringLiteral("No Record");
    return s;
}

frmConsignee::frmConsignee(QWidget *parent) : Master_Window(Consignee_Settings(), parent)
{
    Place(Add_Text(0, QStringLiteral("Name")), 0, 0, QStringLiteral("Name"));
    Place(Add_Text(1, QStringLiteral("Add1")), 1, 0, QStringLiteral("Address"));
    Place(Add_Text(2, QStringLiteral("Add2")), 2, 0);
    Place(Add_Text(3, QStringLiteral("Add3")), 3, 0);
    // Add_Text fills txt, so this loop has to come after the four calls above.
    for (QLineEdit *box : txt)
        box->setMinimumWidth(360);
    Fields_Made();
}

bool frmConsignee::Check_Fields()
{
    // Only the name is required; the address lines may stay empty. The text is not trimmed, so
    // blanks count as filled.
    if (txt[0]->text().isEmpty())
        return Refuse(QStringLiteral("Please Insert Value In Name "), vbInformation, QStringLiteral("Velmora"), txt[0]);
    return true;
}
