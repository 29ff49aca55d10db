/*
 * Edits the GST rates, which share the FormMast table with the tax classes and are told apart by
 * ExciseFlg=0. Gst_Rate_Settings puts that condition into the row filter, the view and the grid,
 * and the constructor makes one row of fields per tax. Enter then drives the work: on a percentage
 * it proposes the next one, on a ledger box it resolves what was typed or opens the list. Each
 * ledger is held as an id, a code and a name, which change together.
 */
#include "masters/frmFormMasterNew.h"

#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "masters/frmFormMaster.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const char *const Gst_List_Sql =
    "select FormMast.autotrno,Code,name,tper1,tper2,tper3,Tper4,m.ac_Name,m1.ac_Name,m2.ac_Name,m3.ac_Name,disp_name1,"
    "disp_name2,disp_name3,disp_name4 from FormMast left join master m on m.autotrno=party_autotrno left join master m1 on "
    "m1.autotrno=party_autotrno1 left join master m2 on m2.autotrno=party_autotrno2 left join master m3 on "
    "m3.autotrno=party_autotrno3 Where ExciseFlg=0 order by autotrno";

} // namespace

Master_Settings Gst_Rate_Settings()
{
    Master_Settings s;
    s.table = QStringLiteral("FormMast");
    s.name = QStringLiteral("frmFormMasterNew");
    s.title = QStringLiteral("GST Rate Master");
    // The leading blank is needed, because Newest_Row_Id appends its filter directly to the table
    // name. Without the filter, tax classes would be reached as if they were rates.
    s.rowFilter = QStringLiteral(" Where ExciseFlg=0");
    s.viewSql = QStringLiteral("Select Code,Name,TPer3, FormMast.Autotrno from FormMast Where ExciseFlg=0");
    s.viewHeading = QStringLiteral("Form Master Help");
    Form_Mast_Code_And_Usage(s);
    // These are mostly the line tables, where the tax-class window asks the entry heads: a GST
    // rate is looked for on each line. The fixed word in each branch says where a reference was
    // found.
    s.usageSql = [](const QString &id) {
        return QStringLiteral(" SELECT 'PURCHASE' FROM PUR_SUB WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'SALE' FROM INV_SUB WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'CREDIT' FROM CR_SUB WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'DEBIT' FROM DB_SUB WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'ITEMMASTER' FROM ITEMMASTER WHERE TAXAUTO=") + id;
    };
    s.busyTitle = QString();
    s.print = Master_Settings::Print::Nothing;
    s.focusColour = 0xFED6D9;
    s.gridSql = QString::fromLatin1(Gst_List_Sql);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Fourteen headings follow the columns of Gst_List_Sql after its autotrno, so both must be
    // changed together.
    s.gridColumns = {{QStringLiteral("Code"), 1000},          {QStringLiteral("Name"), 2800},
                     {QStringLiteral("CGST %"), 1100, right}, {QStringLiteral("SGST %"), 1100, right},
                     {QStringLiteral("IGST %"), 1100, right}, {QStringLiteral("Cess %"), 1100, right},
                     {QStringLiteral("CGST A/C"), 1500},      {QStringLiteral("SGST A/C"), 1500},
                     {QStringLiteral("IGST A/C"), 1500},      {QStringLiteral("Cess A/C"), 1500},
                     {QStringLiteral("Display Name1"), 1200}, {QStringLiteral("Display Name2"), 1200},
                     {QStringLiteral("Display Name3"), 1200}, {QStringLiteral("Display Name4"), 1200}};
    return s;
}

frmFormMasterNew::frmFormMasterNew(QWidget *parent) : Master_Window(Gst_Rate_Settings(), parent)
{
    Place(Add_Text(0, QStringLiteral("Code"), QString(), 10), 0, 0, QStringLiteral("Code"));
    Place(Add_Text(1, QStringLiteral("Name"), QString(), 100), 1, 0, QStringLiteral("Name"), 4);
    Fields->addWidget(new QLabel(QStringLiteral("GST Per"), this), 2, 1);
    Fields->addWidget(new QLabel(QStringLiteral("Display Name"), this), 2, 2);
    Fields->addWidget(new QLabel(QStringLiteral("Ledger Name"), this), 2, 3);
    // A tax's row: percentage, display name, ledger; made in the order Enter walks.
    struct Tax { const char *caption, *percent, *display, *ledger; int percentBox, displayBox; };
    // The cess uses boxes 11, 12 and 13, outside the runs 2 to 4, 5 to 7 and 8 to 10 of the other
    // taxes. Its indexes therefore cannot be computed from the row and are listed here and in
    // Ledger_Box.
    const Tax taxes[4] = {{"CGST %", "TPer1", "Disp_Name1", "Party_Autotrno", 2, 5},
                          {"SGST %", "TPer2", "Disp_Name2", "Party_Autotrno1", 3, 6},
                          {"IGST %", "TPer3", "Disp_Name3", "Party_Autotrno2", 4, 7},
                          {"Cess %", "TPer4", "Disp_Name4", "Party_Autotrno3", 11, 12}};
    for (int i = 0; i < 4; ++i) {
        const Tax &t = taxes[i];
        const int row = 3 + i;
        Place(Add_Text(t.percentBox, QLatin1String(t.percent), QStringLiteral("DEC½0.00"), 5), row, 0, QLatin1String(t.caption));
        Fields->addWidget(Add_Text(t.displayBox, QLatin1String(t.display), QString(), 100), row, 2);
        // The box shows the ledger's name and ACName its code, the reverse of the tax-class
        // window. Ledger_Lookup has to fill them the same way round.
        Fields->addWidget(Add_Text(Ledger_Box[i], QLatin1String(t.ledger), QStringLiteral("Master»Ac_Name")), row, 3);
        AC_Auto[i] = Add_Label(QStringLiteral("AC_Auto_%1").arg(i), QLatin1String(t.ledger), QStringLiteral("num"), false);
        ACName[i] = Add_Label(QStringLiteral("ACName_%1").arg(i), QLatin1String(t.ledger), QStringLiteral("Master»Ac_Code"));
        ACName[i]->setMinimumWidth(80);
        Fields->addWidget(ACName[i], row, 4);
        Fields->addWidget(new QLabel(QStringLiteral("F10"), this), row, 5);
    }
    // A new rate is a GST rate whatever default the table's column has.
    Add_Label(QStringLiteral("lblExciseFlg"), QStringLiteral("ExciseFlg"), QStringLiteral("num"), false);
    Fields_Made();
}

bool frmFormMasterNew::Check_Fields()
{
    struct Need { int box; const char *message; };
    // The checks run in screen order and stop at the first empty box, which is handed to Refuse. A
    // typed 0 passes, as only emptiness is tested, and the cess is not asked for at all.
    for (const Need &n : {Need{0, "Please Fill Form Code . . . "}, Need{1, "Please Fill Form Desc . . . "},
                          Need{2, "Please Fill CGST Value . . . "}, Need{3, "Please Fill SGST Value . . . "},
                          Need{4, "Please Fill IGST Value . . . "}})
        if (txt[n.box]->text().isEmpty())
            return Refuse(QLatin1String(n.message), vbInformation, QStringLiteral("Velmora"), txt[n.box]);
    return true;
}

bool frmFormMasterNew::Field_Enter(int index)
{
    // The usual split: SGST as CGST, IGST their sum; the user may change either.
    if (index == 2) {
        const double cgst = Leading_Number(txt[2]->text());
        // A CGST of 9 puts 9 into SGST, and Enter there puts 9 + 9 = 18 into IGST. A zero leaves
        // the next box as it is, so an IGST typed for a rate without CGST and SGST is not
        // overwritten.
        if (cgst != 0)
            txt[3]->setText(Plain_Number_Text(cgst));
    } else if (index == 3) {
        const double sgst = Leading_Number(txt[3]->text());
        if (sgst != 0)
            txt[4]->setText(Plain_Number_Text(Leading_Number(txt[2]->text()) + sgst));
    }
    for (int i = 0; i < 4; ++i)
        if (index == Ledger_Box[i]) {
            const QString typed = txt[index]->text();
            if (typed.isEmpty() || typed == QLatin1String("0")) {
                // "0" stands for no ledger; the code and name are cleared with it so that the
                // three fields agree.
                AC_Auto[i]->setText(QStringLiteral("0"));
                ACName[i]->clear();
                txt[index]->clear();
            } else {
                Resolve_Typed_Ledger(i);
            }
        }
    return true;
}

void frmFormMasterNew::Resolve_Typed_Ledger(int tax)
{
    // What the clerk typed is what is saved: a tax ledger's code or name.
    Master_Window::Resolve_Typed_Ledger(txt[Ledger_Box[tax]], AC_Auto[tax], ACName[tax], QStringLiteral("Ct_Code=18"), false,
                                        [this, tax] { Ledger_Lookup(tax); });
}

void frmFormMasterNew::Field_F10(int index)
{
    for (int i = 0; i < 4; ++i)
        if (index == Ledger_Box[i])
            Ledger_Lookup(i);
}

void frmFormMasterNew::Ledger_Lookup(int tax)
{
    // The three picked values come back in Help_Value1 to Help_Value3, in the order of field1 to
    // field3: id, code, name.
    Show_Single_Pick({.sql = QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master Where Ct_Code=18"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral("Help Of Ledger Master With Ledger Account Code/Name"),
                      .searchCol = 2,
                      .field1 = QStringLiteral("autotrno"),
                      .field2 = QStringLiteral("AC_CODE"),
                      .field3 = QStringLiteral("AC_NAME")});
    // Without a picked id nothing is written, and the ledger already held stays complete.
    if (Help_Value1.trimmed().isEmpty())
        return;
    AC_Auto[tax]->setText(Help_Value1);
    ACName[tax]->setText(Help_Value2);
    txt[Ledger_Box[tax]]->setText(Help_Value3);
}
