/*
 * Edits the FormMast tax classes, each with three tax parts, and works out their total percentage.
 * Tax_Class_Settings tells the generic master window about the table, queries and grid, and the
 * constructor binds the fields. From then on the overrides react to the user: leaving a flag opens
 * or shuts the parts after it, and a changed percentage or basis rewrites the Tot_Per label. The
 * percentages sit in txt 2 to 4 and the ledger codes in txt 8 to 10, so part i is always found by
 * a fixed offset. The code and usage settings are shared with the GST rate window.
 */
#include "masters/frmFormMaster.h"

#include "platform/decimalround.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// With p 10, q 20 and r 5, "Y" gives 35, while any other text, an empty one included, gives 10 + 2
// + 0.5 = 12.5. In the second case q and r are both percentages of p, not of each other.
double Calc_Tot_Per(double p, double q, double r, const QString &calculationOnBasic)
{
    if (calculationOnBasic.toUpper() == QLatin1String("Y"))
        return p + q + r;
    return p + p * q / 100 + p * r / 100;
}

// Here r is taken on the second part alone: 10, 20 and 5 give 10 + 2 + 0.1 = 12.1, where
// Calc_Tot_Per without the basis gives 12.5.
double Cascade_Tot_Per(double p, double q, double r)
{
    return p + p * q / 100 + (p * q / 100) * r / 100;
}

QString Tot_Per_Text(double total)
{
    // Rounding comes before the text is made, so the label never carries more than two decimals. A
    // total of 2.125 becomes 2.12, because the half goes to the even digit.
    const double rounded = Decimal_Digits_Value(Round_Decimal_Digits(total, 2, Half_Rule::Even), 2);
    return db::Sql_Number(rounded);
}

namespace {

// Master is joined three times because each tax part has its own ledger. The left joins keep a
// class in the list when a part has no ledger. The columns after autotrno must stay in the order
// of gridColumns in Tax_Class_Settings.
const char *const Class_List_Sql =
    "select FormMast.autotrno,Code,name,tflag1,tper1,tflag2,tper2,tflag3,tper3,m.ac_code,m1.ac_code,m2.ac_code,disp_name1,"
    "disp_name2,disp_name3,tot_per,ExciseFlg,Flat_CalcReq from FormMast left join master m on m.autotrno=party_autotrno left "
    "join master m1 on m1.autotrno=party_autotrno1 left join master m2 on m2.autotrno=party_autotrno2 order by autotrno";

// The number is the stored value, so "N" in cbo[4] is the ExciseFlg=0 by which the GST rate window
// selects its rows.
const QVector<QPair<QString, int>> Yes_No = {{QStringLiteral("Y"), 1}, {QStringLiteral("N"), 0}};

} // namespace

// Fills only what both windows have in common. Each caller adds its own usageSql, since the two
// kinds of row are referred to from different tables. Index 0 relies on both constructors making
// txt[0] the code box.
void Form_Mast_Code_And_Usage(Master_Settings &s)
{
    s.codeIndex = 0;
    s.codeColumn = QStringLiteral("code");
    s.codeNameColumn = QStringLiteral("name");
    s.codeModeFollowsEntry = true;
    s.duplicateText = QStringLiteral("Duplicate Code...");
    s.duplicateStyle = vbInformation;
    s.usageRefusal = [](const QString &usedIn) {
        return QStringLiteral("Record exist in ") + usedIn + QStringLiteral(" You Can't Delete Here.....");
    };
    s.usageStyle = vbOKOnly;
    s.usageBeforeQuestion = true;
}

Master_Settings Tax_Class_Settings()
{
    Master_Settings s;
    s.table = QStringLiteral("FormMast");
    s.name = QStringLiteral("frmFormMaster");
    s.title = QStringLiteral("FORM MASTER");
    s.viewSql = QStringLiteral(
        "Select Code,Name,Tot_Per as Total,m.ac_code as `Stax A/C`,m1.ac_code as `Surcharge A/C`,m2.ac_code as `Other A/C`,"
        "FormMast.Autotrno from FormMast left join master m on m.autotrno=party_autotrno left join master m1 on "
        "m1.autotrno=party_autotrno1 left join master m2 on m2.autotrno=party_autotrno2");
    s.viewHeading = QStringLiteral("Form Master Help");
    Form_Mast_Code_And_Usage(s);
    s.duplicateTitle = QStringLiteral("Velmora");
    // Each branch returns a fixed word for every row that refers to this id, so the result names
    // the kinds of entry that use the class. No rows means that none of the three tables refers to
    // it.
    s.usageSql = [](const QString &id) {
        return QStringLiteral(" SELECT 'SALE' FROM INV_MAST WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'PURCHASE' FROM PUR_MAST WHERE TAXAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'ITEMMASTER' FROM ITEMMASTER WHERE TAXAUTO=") + id;
    };
    s.addRights = QStringLiteral("1.2.9.1");
    s.editRights = QStringLiteral("1.2.9.2");
    s.printRights = QStringLiteral("1.2.9.4");
    s.print = Master_Settings::Print::Report;
    s.reportKey = QStringLiteral("FormMas");
    s.formatNumbersOnLeave = true;
    s.gridSql = QString::fromLatin1(Class_List_Sql);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter, centre = Qt::AlignCenter;
    // Seventeen headings stand for the eighteen columns of Class_List_Sql, whose leading autotrno
    // has none. A column added to one has to be added at the same place in the other.
    s.gridColumns = {{QStringLiteral("Code"), 1000},
                     {QStringLiteral("Name"), 2800},
                     {QStringLiteral("Stax Y/N"), 800, centre, true},
                     {QStringLiteral("Stax %"), 800, right},
                     {QStringLiteral("Surcharge Y/N"), 1100, centre, true},
                     {QStringLiteral("Surcharge %"), 1100, right},
                     {QStringLiteral("Other Y/N"), 900, centre, true},
                     {QStringLiteral("Other %"), 900, right},
                     {QStringLiteral("Stax A/C"), 1000},
                     {QStringLiteral("Surcharge A/C"), 1000},
                     {QStringLiteral("Other A/C"), 1000},
                     {QStringLiteral("Display Name1"), 1500},
                     {QStringLiteral("Display Name2"), 1500},
                     {QStringLiteral("Display Name3"), 1500},
                     {QStringLiteral("Total %"), 1000},
                     {QStringLiteral("Excise Y/N"), 1100, centre, true},
                     {QStringLiteral("Calc On Basic Y/N"), 1100, centre, true}};
    return s;
}

frmFormMaster::frmFormMaster(QWidget *parent) : Master_Window(Tax_Class_Settings(), parent)
{
    // The engine fills the fields in the order they are made: both flags
    // the total depends on before the percentages, the stored total last,
    // so a loaded row shows its own total.
    Place(Add_Text(0, QStringLiteral("Code"), QString(), 10), 0, 0, QStringLiteral("Code *"));
    Place(Add_Text(1, QStringLiteral("Name"), QString(), 100), 1, 0, QStringLiteral("Name *"), 3);
    // ExciseFlg is bound although the user never sees it, because Percentage_Changed picks its
    // formula by it. cbo[3] is never made and stays null.
    cbo[4] = Add_Combo(QStringLiteral("cbo_4"), QStringLiteral("ExciseFlg"), Yes_No);
    cbo[4]->setVisible(false);
    cbo[4]->setAttribute(Qt::WA_DontShowOnScreen);
    cbo[5] = Add_Combo(QStringLiteral("cbo_5"), QStringLiteral("Flat_CalcReq"), Yes_No);
    struct Part { const char *flagCaption, *flagColumn, *percentCaption, *percentColumn, *display; int flag, percent, shown; };
    // The last three numbers of a row are the indexes of the flag combo, percentage box and
    // display name box. The second part, for example, is cbo[1], txt[3] and txt[6].
    const Part parts[3] = {{"STax Y/N", "TFlag1", "Stax %", "TPer1", "Disp_Name1", 0, 2, 5},
                           {"Surcharge Y/N", "TFlag2", "Surcharge %", "TPer2", "Disp_Name2", 1, 3, 6},
                           {"Higher ES Y/N", "TFlag3", "Higher ES %", "TPer3", "Disp_Name3", 2, 4, 7}};
    for (int i = 0; i < 3; ++i) {
        const Part &p = parts[i];
        const int row = 2 + i;
        cbo[p.flag] = Add_Combo(QStringLiteral("cbo_%1").arg(p.flag), QLatin1String(p.flagColumn), Yes_No);
        Place(cbo[p.flag], row, 0, QLatin1String(p.flagCaption));
        Place(Add_Text(p.percent, QLatin1String(p.percentColumn), QStringLiteral("DEC½0.00"), 5), row, 2,
              QLatin1String(p.percentCaption));
        Place(Add_Text(p.shown, QLatin1String(p.display), QString(), 100), row, 4, QStringLiteral("Display Name %1").arg(i + 1));
        txt[p.shown]->setMinimumWidth(160);
        // textChanged also fires when code sets or clears the box, so loading a row and shutting a
        // part in Flag_Left recompute the total too.
        connect(txt[p.percent], &QLineEdit::textChanged, this, [this] { Percentage_Changed(); });
    }
    const char *ledgerCaptions[3] = {"Stax A/C", "Surcharge A/C", "Higher ES A/C"};
    const char *ledgerColumns[3] = {"Party_Autotrno", "Party_Autotrno1", "Party_Autotrno2"};
    for (int i = 0; i < 3; ++i) {
        const int row = 5 + i;
        // Box, hidden label and name label are all bound to the same column: the box shows the
        // ledger's code, AC_Auto keeps its id and ACName its name. Whatever changes one must
        // change the other two, or the screen shows a different ledger from the one saved.
        Place(Add_Text(8 + i, QLatin1String(ledgerColumns[i]), QStringLiteral("Master»Ac_Code")), row, 0,
              QLatin1String(ledgerCaptions[i]));
        AC_Auto[i] = Add_Label(QStringLiteral("AC_Auto_%1").arg(i), QLatin1String(ledgerColumns[i]), QStringLiteral("num"), false);
        ACName[i] = Add_Label(QStringLiteral("ACName_%1").arg(i), QLatin1String(ledgerColumns[i]), QStringLiteral("Master»Ac_Name"));
        Fields->addWidget(ACName[i], row, 2, 1, 3);
        Fields->addWidget(new QLabel(QStringLiteral("F10"), this), row, 5);
    }
    Place(cbo[5], 8, 0, QStringLiteral("Calculation on Basic"));
    Tot_Per = Add_Label(QStringLiteral("Tot_Per"), QStringLiteral("Tot_Per"), QStringLiteral("NUM"));
    Fields->addWidget(new QLabel(QStringLiteral("Total %"), this), 8, 2);
    Fields->addWidget(Tot_Per, 8, 3);
    // Tab order as on the screen: each part's flag, percentage and name, the
    // ledgers, then the basis.
    QWidget *order[] = {txt[0], txt[1], cbo[0], txt[2], txt[5], cbo[1], txt[3], txt[6], cbo[2],
                        txt[4], txt[7], txt[8], txt[9], txt[10], cbo[5]};
    // setTabOrder puts its second widget right after its first, so the pairs have to be linked
    // from front to back.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Fields_Made();
}

// With 10, 20 and 5, excise "N" shows 12.1 by the cascade. Excise "Y" shows 35 when the basis in
// cbo[5] is "Y" and 12.5 when it is "N".
void frmFormMaster::Percentage_Changed()
{
    const double p = Leading_Number(txt[2]->text()), q = Leading_Number(txt[3]->text()), r = Leading_Number(txt[4]->text());
    const QString excise = cbo[4]->currentText();
    if (excise == QLatin1String("N"))
        Tot_Per->setText(Tot_Per_Text(Cascade_Tot_Per(p, q, r)));
    else if (excise == QLatin1String("Y"))
        Tot_Per->setText(Tot_Per_Text(Calc_Tot_Per(p, q, r, cbo[5]->currentText())));
    // With no excise entry the label keeps what it shows.
}

// Works from the basis alone, without asking cbo[4] as Percentage_Changed does.
void frmFormMaster::Basic_Left()
{
    Tot_Per->setText(Tot_Per_Text(Calc_Tot_Per(Leading_Number(txt[2]->text()), Leading_Number(txt[3]->text()),
                                               Leading_Number(txt[4]->text()), cbo[5]->currentText())));
}

// A later part cannot stand without the one before it, so "N" empties and disables everything that
// follows. Clearing a filled percentage fires its textChanged, which brings the total up to date
// without a call here.
void frmFormMaster::Flag_Left(int flag)
{
    const bool no = cbo[flag]->currentText() == QLatin1String("N");
    auto shut = [](QLineEdit *box) {
        box->clear();
        box->setEnabled(false);
    };
    auto setNo = [](QComboBox *c) {
        c->setCurrentText(QStringLiteral("N"));
        c->setEnabled(false);
    };
    switch (flag) {
    case 0:
        if (no) {
            for (int i : {2, 3, 4})
                shut(txt[i]);
            // Setting a combo from code does not run Flag_Left for it, which is why this case
            // shuts boxes 3 and 4 itself.
            setNo(cbo[1]);
            setNo(cbo[2]);
        } else {
            for (int i : {2, 3, 4})
                txt[i]->setEnabled(true);
            cbo[1]->setEnabled(true);
            cbo[2]->setEnabled(true);
            // The second flag is set to "Y" whenever the first is left with anything but "N",
            // while the third keeps its value and is only enabled.
            cbo[1]->setCurrentText(QStringLiteral("Y"));
        }
        break;
    case 1:
        if (no) {
            shut(txt[3]);
            shut(txt[4]);
            setNo(cbo[2]);
        } else {
            txt[3]->setEnabled(true);
            txt[4]->setEnabled(true);
            cbo[2]->setEnabled(true);
        }
        break;
    case 2:
        if (no)
            shut(txt[4]);
        else
            txt[4]->setEnabled(true);
        break;
    default:
        break;
    }
}

void frmFormMaster::Set_Add_Defaults()
{
    cbo[0]->setCurrentText(QStringLiteral("Y"));
    cbo[1]->setCurrentText(QStringLiteral("N"));
    cbo[2]->setCurrentText(QStringLiteral("N"));
    // A new class starts with ExciseFlg 1, which keeps it out of the GST rate list. Together with
    // the "Y" basis below, its total starts as the plain sum of the percentages.
    cbo[4]->setCurrentText(QStringLiteral("Y"));
    cbo[5]->setCurrentText(QStringLiteral("Y"));
}

bool frmFormMaster::Check_Fields()
{
    if (txt[0]->text().isEmpty())
        return Refuse(QStringLiteral("Please Fill Form Code . . . "), vbInformation, QStringLiteral("Velmora"), txt[0]);
    if (txt[1]->text().isEmpty())
        return Refuse(QStringLiteral("Please Fill Form Desc . . . "), vbInformation, QStringLiteral("Velmora"), txt[1]);
    return true;
}

bool frmFormMaster::Field_Enter(int index)
{
    if (index >= 8 && index <= 10) {
        const QString typed = txt[index]->text();
        // An empty box or a "0" means no ledger. The id is set to "0" rather than emptied, and the
        // name and box are cleared so that no old ledger stays on screen.
        if (typed.isEmpty() || typed == QLatin1String("0")) {
            AC_Auto[index - 8]->setText(QStringLiteral("0"));
            ACName[index - 8]->clear();
            txt[index]->clear();
        } else {
            // A ledger typed by its code (or name) is the ledger saved, as a
            // pick from the list is.
            const int part = index - 8;
            // The lookup goes along as a callback for a text that cannot be resolved directly.
            // part is captured by value, since the local is gone if the callback runs later.
            Resolve_Typed_Ledger(txt[index], AC_Auto[part], ACName[part], QString(), true, [this, part] { Ledger_Lookup(part); });
        }
    }
    return true;
}

void frmFormMaster::Field_F10(int index)
{
    if (index >= 8 && index <= 10)
        Ledger_Lookup(index - 8);
}

void frmFormMaster::Field_Left(int index)
{
    // This runs even if the text did not change, so leaving a percentage of a loaded row replaces
    // its stored total with the computed one.
    if (index >= 2 && index <= 4)
        Percentage_Changed();
}

void frmFormMaster::Combo_Left(QComboBox *combo)
{
    if (combo == cbo[5])
        Basic_Left();
    for (int flag : {0, 1, 2})
        if (combo == cbo[flag])
            Flag_Left(flag);
}

void frmFormMaster::Ledger_Lookup(int part)
{
    // The list covers the whole of Master, unlike the GST window's, which is limited to one
    // Ct_Code. The id goes to the hidden label, the code to the box and the name to the label
    // beside it.
    Pick_Into(QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master"),
              QStringLiteral("Help Of Ledger Master With Ledger Account Code/Name"), QStringLiteral("AC_CODE"),
              QStringLiteral("AC_NAME"), AC_Auto[part], txt[8 + part], ACName[part], 1, QStringLiteral("autotrno"));
}
