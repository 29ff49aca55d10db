/*
 * Lets the user browse, add, edit, delete and print the companies of the mycomp table in one
 * dialog. Its methods share the recordset AdComp, which holds sometimes all companies and
 * sometimes just one, and Current_Company_No, which says which company is meant whatever AdComp
 * holds. Add_Mode and Edit_Mode decide what Save, Cancel and the name check do; with neither set
 * the fields are locked. An edit first marks the row's Editing column and the return to the view
 * state clears that mark again. Checking and storing a whole company is left to Insert_Company and
 * Update_Company, which get the typed values from Values().
 */
#include "company/CompanyMast.h"

#include "company/CompanySet.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "core/textwidth.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Describes one text box and the mycomp column it shows. The index is the box's key in Text1 and
// the suffix of its object name; it says nothing about the place on the screen, which follows the
// order of the table below.
struct Box {
    int index;
    const char *label;
    // Labels and columns do not always match: box 8, labelled Vat No., shows Gst_No, while box 35,
    // labelled GST No, shows GSTNo. Values() keeps them apart as gstNo and gstin.
    const char *column;
    bool trimmed;
    // 0 means that the table itself sets no limit; Limit_Text_Box is still called for the box with
    // its column's name.
    int maxLength;
};

// In the order Tab and Enter visit them.
const Box Boxes[] = {
    {0, "Company Name", "Ac_name", true, 0},       {1, "CompanyAdderss", "Ac_add1", true, 0},
    {2, "", "Ac_add2", true, 0},                    {3, "", "Ac_add3", true, 0},
    {4, "", "Ac_add4", true, 0},                    {5, "Phone (Office) :", "Ac_phone1", false, 0},
    {6, "", "Ac_phone2", false, 0},                 {33, "", "Ac_phone3", false, 0},
    {12, "E-Mail   :", "Ac_email", true, 0},        {7, "Fax No   :", "Ac_fax", true, 0},
    {10, "PAN No  :", "Pan_No", true, 10},          {35, "GST No  :", "GSTNo", true, 15},
    {36, "Adhar No :", "AadharNo", true, 12},       {18, "State :", "HomeState", true, 0},
    {11, "TDS No :", "TDSNo", false, 0},            {8, "Vat No. :", "Gst_No", true, 0},
    {9, "C.St No. :", "Cst_No", true, 0},           {39, "Terms & Conditions :", "TCNo1", true, 0},
    {40, "", "TCNo2", true, 0},                     {41, "", "TCNo3", true, 0},
    {13, "", "TCNo4", true, 0},                     {14, "", "TCNo5", true, 0},
    {15, "", "TCNo6", true, 0},
};

// Escapes text for use inside a quoted SQL literal. The surrounding quotes are not added, so the
// caller writes them.
QString Q(const QString &text)
{
    return Common_Conn.escape(text);
}

} // namespace

CompanyMast::CompanyMast(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompanyMast"));
    setWindowTitle(QStringLiteral("  Company Master"));
    // Two columns of fields over two rows of buttons: one column of them all
    // ran past the bottom of a 768-line screen. The focus still visits the
    // fields in the order they are made.
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("  Company Master"), this);
    title->setProperty("Tag", QStringLiteral("T"));
    outer->addWidget(title);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The lambda place() puts a caption and its control into the next grid row of the current
    // column pair. The first pair takes 14 boxes and the opening date, 15 rows; box 11 restarts at
    // row 0 of the second pair, which takes 9 boxes, the three lists and the check box, 13 rows.
    int row = 0, column = 0;
    auto place = [&](const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, this), row, column);
        grid->addWidget(w, row++, column + 1);
    };
    for (const Box &box : Boxes) {
        if (box.index == 11) { // the tax numbers and terms start the second column
            row = 0;
            column = 2;
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Text1_%1").arg(box.index));
        if (box.maxLength)
            edit->setMaxLength(box.maxLength);
        Limit_Text_Box(edit, QStringLiteral("mycomp"), QLatin1String(box.column));
        edit->installEventFilter(this);
        // The other methods reach boxes by these numbers, for instance box 0 for the name, so a
        // number removed from Boxes must also be removed there.
        Text1.insert(box.index, edit);
        place(QLatin1String(box.label), edit);
        // The date box is made directly after the e-mail box because Qt's default focus order is
        // the order of creation: e-mail, opening date, fax.
        if (box.index == 12) {
            DTPicker1 = new DatePicker(this);
            DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
            DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            place(QStringLiteral("Opening Date  :"), DTPicker1);
        }
    }
    list1 = new QComboBox(this);
    list1->setObjectName(QStringLiteral("list1"));
    list1->addItems(Company_Types);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Values() passes on the chosen index and not the text, for this list and for Combo3, so the
    // order of Posting_Styles carries meaning.
    Combo2->addItems(Posting_Styles);
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems(Posting_Styles);
    Check1 = new QCheckBox(QStringLiteral("No"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The signal comes only when the state really changes. The caption therefore starts as No,
    // matching the unchecked box, and CmdEdit_Click sets it again by itself.
    connect(Check1, &QCheckBox::toggled, this,
            [this](bool on) { Check1->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });
    place(QStringLiteral("Type of Company :"), list1);
    place(QStringLiteral("Kapat Posting :"), Combo2);
    place(QStringLiteral("TDS Posting :"), Combo3);
    place(QStringLiteral("Maintain Bill Series :"), Check1);
    for (int c : {1, 3})
        grid->setColumnStretch(c, 1);

    auto *moves = new QHBoxLayout;
    auto *commands = new QHBoxLayout;
    outer->addLayout(moves);
    outer->addLayout(commands);
    auto button = [&](QPushButton *&b, const char *name, const char *caption, QHBoxLayout *line) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        line->addWidget(b);
    };
    button(CmdFirst, "CmdFirst", "&First", moves);
    button(CmdPrev, "CmdPrev", "P&revious", moves);
    button(CmdNext, "CmdNext", "&Next", moves);
    button(CmdLast, "CmdLast", "&Last", moves);
    // While a company is being keyed the four move buttons are disabled, which makes this button
    // the next focus stop after Check1. Enter_To_Next relies on that when it sends the focus on to
    // Save.
    button(BtnRefresh, "BtnRefresh", "", moves);
    RecNo = new QLabel(QStringLiteral("Record No "), this);
    RecNo->setObjectName(QStringLiteral("RecNo"));
    moves->addWidget(RecNo, 1);
    button(CmdAdd, "CmdAdd", "&Add", commands);
    button(CmdEdit, "CmdEdit", "&Edit", commands);
    button(CmdDelete, "CmdDelete", "&Delete", commands);
    button(CmdSave, "CmdSave", "&Save", commands);
    button(CmdCancel, "CmdCancel", "&Cancel", commands);
    button(CmdView, "CmdView", "&View", commands);
    button(CmdPrint, "CmdPrint", "P&rint", commands);
    button(CmdExit, "CmdExit", "E&xit", commands);

    connect(CmdAdd, &QPushButton::clicked, this, &CompanyMast::CmdAdd_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &CompanyMast::CmdEdit_Click);
    connect(CmdSave, &QPushButton::clicked, this, &CompanyMast::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &CompanyMast::CmdCancel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &CompanyMast::CmdDelete_Click);
    connect(CmdView, &QPushButton::clicked, this, &CompanyMast::CmdView_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &CompanyMast::CmdPrint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &CompanyMast::CmdExit_Click);
    connect(CmdFirst, &QPushButton::clicked, this, &CompanyMast::CmdFirst_Click);
    connect(CmdPrev, &QPushButton::clicked, this, &CompanyMast::CmdPrev_Click);
    connect(CmdNext, &QPushButton::clicked, this, &CompanyMast::CmdNext_Click);
    connect(CmdLast, &QPushButton::clicked, this, &CompanyMast::CmdLast_Click);
    connect(BtnRefresh, &QPushButton::clicked, this, &CompanyMast::BtnRefresh_Click);
    // Enter moves on from the date and the three lists as from the text boxes.
    for (QWidget *w : {static_cast<QWidget *>(DTPicker1), static_cast<QWidget *>(list1), static_cast<QWidget *>(Combo2),
                       static_cast<QWidget *>(Combo3), static_cast<QWidget *>(Check1)})
        w->installEventFilter(this);

    Set_Form_Controls(this, true, false, false);
    try {
        Read_All();
        // Counted once, as the window opens. CmdSave_Click refreshes the open company's styles and
        // CmdExit_Click insists on a single company only when this count is above 0.
        m_yearRows = Common_Conn.execute(QStringLiteral("Select * from myyear")).recordCount();
        Set_View_State();
        Show_Company();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
}

// Replaces AdComp by all companies. Any former position is lost, so callers that want a certain
// company look it up again by AutoTrNo.
void CompanyMast::Read_All()
{
    AdComp = Common_Conn.execute(QStringLiteral("Select * from MyComp"));
}

// Copies AdComp's current row into the controls and takes Current_Company_No from it. Without a
// current row it changes nothing, so the controls and the number stay as they were.
void CompanyMast::Show_Company()
{
    if (AdComp.isEmpty() || AdComp.eof() || AdComp.bof())
        return;
    Current_Company_No = AdComp.value(QStringLiteral("AutoTrNo")).toInt();
    for (const Box &box : Boxes) {
        const QString text = AdComp.text(QLatin1String(box.column));
        Text1[box.index]->setText(box.trimmed ? text.trimmed() : text);
    }
    const QVariant opened = AdComp.value(QStringLiteral("Op_Date"));
    // A company stored without an opening date shows today's date.
    DTPicker1->setValue(opened.isValid() && !opened.isNull() ? opened : QVariant(QDate::currentDate()));
    const int type = list1->findText(AdComp.text(QStringLiteral("Ac_Type")));
    // findText answers -1 for a type that is not in the list, and setting that index would leave
    // the combo box with no selection at all.
    if (type >= 0)
        list1->setCurrentIndex(type);
    const QVariant kapat = AdComp.value(QStringLiteral("KapatStyle"));
    // Null is passed on separately, because the text alone would not tell a style never stored
    // from one stored empty. A negative answer is not applied. The TDS style below is handled the
    // same way.
    const int k = Style_Index(AdComp.text(QStringLiteral("KapatStyle")), !kapat.isValid() || kapat.isNull());
    if (k >= 0)
        Combo2->setCurrentIndex(k);
    const QVariant tds = AdComp.value(QStringLiteral("TdsStyle"));
    const int d = Style_Index(AdComp.text(QStringLiteral("TdsStyle")), !tds.isValid() || tds.isNull());
    if (d >= 0)
        Combo3->setCurrentIndex(d);
    Check1->setChecked(AdComp.value(QStringLiteral("MAINTAINSR")).toInt() != 0);
}

// Resets the controls for a new company. Check1 is left out: CmdAdd_Click unchecks it itself, and
// after a cancel the company shown next sets it.
void CompanyMast::Clear_Company_Controls()
{
    for (QLineEdit *edit : std::as_const(Text1))
        edit->clear();
    DTPicker1->setValue(QDate::currentDate());
    list1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
}

// Gathers the controls into one value for Insert_Company or Update_Company. The texts are passed
// as typed, without trimming, and nothing is checked here.
Company_Values CompanyMast::Values() const
{
    Company_Values v;
    v.name = Text1[0]->text();
    for (int i = 0; i < 4; ++i)
        v.address[i] = Text1[i + 1]->text();
    v.phone[0] = Text1[5]->text();
    v.phone[1] = Text1[6]->text();
    v.phone[2] = Text1[33]->text();
    v.fax = Text1[7]->text();
    v.email = Text1[12]->text();
    const QVariant date = DTPicker1->value();
    v.openingDate = date.isValid() ? date.toDate() : QDate::currentDate();
    v.gstNo = Text1[8]->text();
    v.cstNo = Text1[9]->text();
    v.panNo = Text1[10]->text();
    v.homeState = Text1[18]->text();
    v.gstin = Text1[35]->text();
    v.aadharNo = Text1[36]->text();
    // The box numbers in the order of the columns TCNo1 to TCNo6: box 39 gives terms[0] and box
    // 13, holding TCNo4, gives terms[3].
    const int terms[] = {39, 40, 41, 13, 14, 15};
    for (int i = 0; i < 6; ++i)
        v.terms[i] = Text1[terms[i]]->text();
    v.companyType = list1->currentText();
    v.maintainSeries = Check1->isChecked();
    v.kapatStyleIndex = Combo2->currentIndex();
    v.tdsStyleIndex = Combo3->currentIndex();
    v.tdsNo = Text1[11]->text();
    return v;
}

void CompanyMast::Set_Move_Buttons(bool first, bool prev, bool next, bool last)
{
    CmdFirst->setEnabled(first);
    CmdPrev->setEnabled(prev);
    CmdNext->setEnabled(next);
    CmdLast->setEnabled(last);
}

// Locks the fields and ends whatever entry was going on. It is the common way back after opening,
// saving, cancelling, deleting and a refused edit.
void CompanyMast::Set_View_State()
{
    for (QLineEdit *edit : std::as_const(Text1))
        edit->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(DTPicker1), static_cast<QWidget *>(list1),
                       static_cast<QWidget *>(Combo2), static_cast<QWidget *>(Combo3), static_cast<QWidget *>(Check1)})
        w->setEnabled(false);
    for (QPushButton *b : {CmdAdd, CmdEdit, CmdDelete, CmdView, CmdPrint, CmdExit})
        b->setEnabled(true);
    for (QPushButton *b : {CmdSave, CmdCancel, BtnRefresh})
        b->setEnabled(false);
    const bool rows = !AdComp.isEmpty();
    Set_Move_Buttons(rows, rows, rows, rows);
    // Only this window's own edit is ended here: a flag another workstation
    // set on the company now shown is that workstation's to clear.
    const bool wasEditing = Edit_Mode;
    // The modes are dropped before the database is touched, so a failing call still leaves the
    // window in its view state. That is why wasEditing has to be read first.
    Add_Mode = false;
    Edit_Mode = false;
    try {
        if (wasEditing && !Text1[0]->text().isEmpty() && Current_Company_No != 0)
            Set_Company_Editing(Current_Company_No, 0);
        if (rows)
            AdComp.requery();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
}

void CompanyMast::Set_Entry_State()
{
    for (QLineEdit *edit : std::as_const(Text1))
        edit->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(DTPicker1), static_cast<QWidget *>(list1),
                       static_cast<QWidget *>(Combo2), static_cast<QWidget *>(Combo3), static_cast<QWidget *>(Check1)})
        w->setEnabled(true);
    for (QPushButton *b : {CmdAdd, CmdEdit, CmdDelete, CmdView, CmdPrint})
        b->setEnabled(false);
    for (QPushButton *b : {CmdSave, CmdCancel, BtnRefresh, CmdExit})
        b->setEnabled(true);
    Set_Move_Buttons(false, false, false, false);
}

// Narrows AdComp to the current company. If its row is gone AdComp is empty and the number stays,
// so a following Show_Company does nothing.
void CompanyMast::Reload_Current_Company()
{
    AdComp = Common_Conn.execute(QStringLiteral("SELECT * from mycomp where autotrno= ") + QString::number(Current_Company_No));
    if (!AdComp.isEmpty())
        Current_Company_No = AdComp.value(QStringLiteral("AutoTrNo")).toInt();
}

// Runs each time the window becomes active and starts the first company when there is none. The
// mode tests matter because AdComp stays empty while that company is being keyed: without them,
// coming back from a message box would start the entry afresh.
void CompanyMast::Form_Activate()
{
    if (AdComp.isEmpty() && !Add_Mode && !Edit_Mode)
        CmdAdd_Click();
}

// Opens the fields for a new company. Set_Entry_State enables every control, so it has to come
// before Check1 is disabled for the first company, and the opening date is set after the clearing,
// which puts today's date there.
void CompanyMast::CmdAdd_Click()
{
    if (!Check_Rights(QStringLiteral("1.2.a")))
        return;
    Set_Entry_State();
    Read_All();
    Add_Mode = true;
    Edit_Mode = false;
    if (AdComp.isEmpty()) {
        // The first company is always stored without bill series.
        Check1->setEnabled(false);
    } else {
        Clear_Company_Controls();
        AdComp.moveFirst();
        // The figure is the count plus one, not the number the company will get: with companies 2,
        // 5 and 7 it shows 4.
        RecNo->setText(QStringLiteral("New Record : ") + QString::number(AdComp.recordCount() + 1));
    }
    const QDate start = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy"));
    // When the year's start date does not parse, 1 April of the current calendar year is proposed.
    DTPicker1->setValue(start.isValid() ? start : QDate(QDate::currentDate().year(), 4, 1));
    Text1[0]->setFocus();
    Check1->setChecked(false);
}

// Claims the company before the fields open: the table is read afresh, the company is looked up by
// number, and its Editing column is set to 1. Edit_Mode is set only after that has succeeded.
void CompanyMast::CmdEdit_Click()
{
    if (!Check_Rights(QStringLiteral("1.2.b")))
        return;
    try {
        const qint32 number = Current_Company_No;
        Read_All();
        if (AdComp.isEmpty())
            return;
        AdComp.moveFirst();
        if (!AdComp.find(QStringLiteral("AutoTrNo = ") + QString::number(number))) {
            Msg_Box(QStringLiteral("Sorry....Entry Deleted By Another mUser......"), vbOKOnly, QString());
            Read_All();
            return;
        }
        // The Editing value just read goes along as the expected one, so a change made by someone
        // else in between is reported as an UpdateConflict and handled below.
        db::Update_Row_Checked(Common_Conn, QStringLiteral("mycomp"), QStringLiteral("AutoTrNo"), number,
                               {{QStringLiteral("Editing"), AdComp.value(QStringLiteral("Editing"))}},
                               {{QStringLiteral("Editing"), 1}});
    } catch (const db::DbError &e) {
        // Edit_Mode is still false here, so Set_View_State does not clear the Editing mark, which
        // belongs to the other user.
        if (e.kind() == db::ErrorKind::UpdateConflict) {
            Msg_Box(QStringLiteral("Sorry...Another mUser On the Same Entry............."), vbOKOnly, QString());
            Set_View_State();
            CmdEdit->setFocus();
        } else {
            Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
        }
        return;
    }
    Set_Entry_State();
    // An edit has to end by Save or Cancel, as these take the Editing mark off the row.
    // Set_Entry_State leaves Exit enabled, which holds for adding only.
    CmdExit->setEnabled(false);
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    Edit_Mode = true;
    Add_Mode = false;
    Text1[0]->setFocus();
}

// Checks the name when its box is left. A blank or duplicate name puts the focus back into the
// box, which is how eventFilter learns of the refusal, since it ignores the value returned here.
bool CompanyMast::Name_Leave()
{
    const QString name = Text1[0]->text();
    if (Company_Name_Blank(name)) {
        Text1[0]->setFocus();
        return false;
    }
    try {
        // Adding passes 0, since the new company has no number yet; editing passes its own number,
        // so that its stored name is not taken for a duplicate.
        if (Company_Name_Exists(name, Add_Mode ? 0 : Current_Company_No) && CmdSave->isEnabled()) {
            Text1[0]->clear();
            Msg_Box(QStringLiteral("Duplicate Name ........Enter Again......."), vbOKOnly, QString());
            Text1[0]->setFocus();
            return false;
        }
        if (Edit_Mode) {
            // A changed name is written at once, before the save.
            Common_Conn.exec(QStringLiteral("Update mycomp set Ac_Name = '") + Q(name)
                             + QStringLiteral("' where AutoTrNo = ") + QString::number(Current_Company_No));
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
        return false;
    }
    return true;
}

// Stores the typed company and shows it as it was stored. When Insert_Company answers 0 or
// Update_Company answers false, the method returns at once, so the mode and the typed values
// remain for another try.
void CompanyMast::CmdSave_Click()
{
    qint32 saved = 0;
    if (Add_Mode) {
        saved = Insert_Company(Values());
        if (saved == 0)
            return;
    } else if (Edit_Mode) {
        if (!Update_Company(Current_Company_No, Values()))
            return;
        saved = Current_Company_No;
    } else {
        return;
    }
    try {
        AdComp = Common_Conn.execute(QStringLiteral("select * From mycomp where AutoTrNo = ") + QString::number(saved));
        // This makes the saved company the current one, which Set_View_State needs below: after an
        // edit it clears the Editing mark of Current_Company_No.
        Show_Company();
        if (m_yearRows > 0)
            Refresh_Open_Company_Styles(saved);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
    Set_View_State();
}

// Drops the entry and moves to the company with the lowest number, not back to the one that was
// shown before.
void CompanyMast::CmdCancel_Click()
{
    const bool adding = Add_Mode;
    if (adding) {
        Clear_Company_Controls();
    } else if (Current_Company_No != 0) {
        try {
            Set_Company_Editing(Current_Company_No, 0);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
        }
    }
    Set_View_State();
    CmdFirst_Click();
}

void CompanyMast::CmdDelete_Click()
{
    if (!Check_Rights(QStringLiteral("1.2.d")))
        return;
    Read_All();
    if (AdComp.isEmpty())
        return;
    AdComp.moveFirst();
    if (Current_Company_No == 0 || !AdComp.find(QStringLiteral("AutoTrNo = ") + QString::number(Current_Company_No)))
        Current_Company_No = AdComp.value(QStringLiteral("AutoTrNo")).toInt();
    if (!Delete_Company(Current_Company_No))
        return;
    Read_All();
    // Current_Company_No still holds the deleted number, and the step back works from it: of 2, 5
    // and 7, deleting 5 shows 2, while deleting 2 finds nothing lower and shows 5. Set_View_State
    // comes last and enables all four move buttons again.
    CmdPrev_Click();
    Set_View_State();
}

void CompanyMast::CmdView_Click()
{
    if (!Check_Rights(QStringLiteral("1.2.c")))
        return;
    Read_All();
    Help_Sql = QStringLiteral("SELECT Ac_Name as CompanyName,concat(ac_add1,'-',ac_add2,' ',ac_add3) AS `COMPANY ADDRESS` from MyComp");
    Help_Conn = QStringLiteral("Conn");
    Help_Field1 = QStringLiteral("CompanyName");
    // The variable serves both ways: it goes in with the list's heading and is read afterwards as
    // the chosen name, empty when there is none.
    Help_Value1 = QStringLiteral(" C O M P A N Y   M A S T E R");
    Help_Search_Col = 0;
    Help_Kind = QStringLiteral("HELPGRID");
    Show_Selected_Help_Filter();
    if (Help_Value1.isEmpty() || AdComp.isEmpty())
        return;
    // The list hands back a name and no number, so the company is looked up by name. AdComp is
    // replaced only once a row has been found.
    db::Recordset found = Common_Conn.execute(QStringLiteral("select * from mycomp where ac_name='") + Q(Help_Value1)
                                              + QStringLiteral("' "));
    // A name that no longer exists leaves the company shown as it was.
    if (found.isEmpty())
        return;
    AdComp = found;
    Show_Company();
}

void CompanyMast::CmdPrint_Click()
{
    if (!Check_Rights(QStringLiteral("1.2.c")))
        return;
    Report_Key = QStringLiteral("Company");
    Reload_Current_Company();
    RepForm::Show_Report(this);
}

// Leaves for the company chooser. When years exist this needs exactly one company at hand: if the
// current one has been deleted elsewhere the count is 0, and adding starts instead of closing.
void CompanyMast::CmdExit_Click()
{
    Call_Code = Is_Admin ? 14 : 13;
    AdComp = Common_Conn.execute(Current_Company_No != 0
                                     ? QStringLiteral(" select * from mycomp where autotrno= ") + QString::number(Current_Company_No)
                                     : QStringLiteral(" select * from mycomp"));
    if (m_yearRows > 0 && AdComp.recordCount() != 1) {
        CmdAdd_Click();
        return;
    }
    // The chooser gets this dialog's parent as its owner, so it does not go away with the dialog,
    // and it deletes itself when closed.
    QWidget *owner = parentWidget();
    accept();
    auto *chooser = new CompanySet(owner);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->show();
}

void CompanyMast::No_Record()
{
    RecNo->setText(QStringLiteral("No Record  "));
}

// Loads a company by number for the move buttons. The label shows that number, which is not the
// position in the list.
void CompanyMast::Show_Company_No(qint32 company)
{
    Current_Company_No = company;
    Reload_Current_Company();
    Show_Company();
    RecNo->setText(QStringLiteral("Record : ") + QString::number(Current_Company_No));
}

// Shows the company whose number the statement yields. Min and max over an empty table give Null,
// which here means that there is no company; the false answer then keeps the callers from changing
// the move buttons.
bool CompanyMast::Show_End_Company(const QString &sql)
{
    const QVariant end = Common_Conn.scalar(sql);
    if (!end.isValid() || end.isNull()) {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbOKOnly, QString());
        No_Record();
        return false;
    }
    Show_Company_No(end.toInt());
    Entry_Mode.clear();
    return true;
}

void CompanyMast::CmdFirst_Click()
{
    if (Show_End_Company(QStringLiteral("select min(autotrno) from mycomp")))
        Set_Move_Buttons(false, false, true, true);
}

void CompanyMast::CmdLast_Click()
{
    if (Show_End_Company(QStringLiteral("select max(autotrno) as a1 from mycomp")))
        Set_Move_Buttons(true, true, false, false);
}

// Steps to the next higher number and fetches the limit anew each time, as other workstations may
// add or delete companies. With 2, 5 and 7, a step from 2 shows 5 and the next shows 7 and
// disables Next and Last.
void CompanyMast::CmdNext_Click()
{
    const QVariant highestValue = Common_Conn.scalar(QStringLiteral("select max(autotrno) as a1 from mycomp"));
    if (!highestValue.isValid() || highestValue.isNull()) {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbOKOnly, QString());
        No_Record();
        return;
    }
    const qint32 highest = highestValue.toInt();
    // Above the highest is possible too, when the company shown was the last one and has since
    // been deleted.
    if (Current_Company_No >= highest) {
        Msg_Box(QStringLiteral("Last record .."), vbOKOnly, QString());
        CmdNext->setEnabled(false);
        CmdLast->setEnabled(false);
        Reload_Current_Company();
        return;
    }
    // The next company above the current one, stepping over deleted numbers.
    const QVariant next = Common_Conn.scalar(QStringLiteral("select min(autotrno) from mycomp where autotrno > ")
                                             + QString::number(Current_Company_No));
    // The highest number stands in when no higher company is found any more, as when it was
    // deleted between the two queries.
    Show_Company_No((next.isValid() && !next.isNull()) ? next.toInt() : highest);
    const bool atEnd = Current_Company_No >= highest;
    Set_Move_Buttons(true, true, !atEnd, !atEnd);
}

// Steps to the next lower number. Unlike CmdNext_Click it gives no message at the end: from the
// lowest company it shows that one again and disables First and Previous.
void CompanyMast::CmdPrev_Click()
{
    const QVariant lowestValue = Common_Conn.scalar(QStringLiteral("select min(autotrno) as a1  from mycomp"));
    if (!lowestValue.isValid() || lowestValue.isNull()) {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbInformation, QStringLiteral("Velmora"));
        No_Record();
        return;
    }
    const qint32 lowest = lowestValue.toInt();
    const QVariant prev = Common_Conn.scalar(QStringLiteral("select max(autotrno) from mycomp where autotrno < ")
                                             + QString::number(Current_Company_No));
    Show_Company_No((prev.isValid() && !prev.isNull()) ? prev.toInt() : lowest);
    const bool atStart = Current_Company_No <= lowest;
    Set_Move_Buttons(!atStart, !atStart, true, true);
}

void CompanyMast::BtnRefresh_Click()
{
    const qint32 remembered = Current_Company_No;
    try {
        Read_All();
        if (AdComp.isEmpty()) {
            Msg_Box(QStringLiteral("No Data Found"), vbOKOnly, QString());
            return;
        }
        AdComp.moveFirst();
        // The remembered company is shown again from the fresh rows; when it has been deleted
        // meanwhile, the first one takes its place.
        if (AdComp.find(QStringLiteral("AutoTrNo = ") + QString::number(remembered)))
            Show_Company();
        else
            CmdFirst_Click();
        Msg_Box(QStringLiteral("Refresh Data Completed !!!!!"), vbOKOnly, QString());
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
}

void CompanyMast::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends this event when the window loses activation as well, so the second test keeps
    // Form_Activate to the gaining side.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Enter's next stop. While a company is being keyed the last box leads to
// Save: the caption-less Refresh beside the record number would put the
// company shown back over what was typed.
void CompanyMast::Enter_To_Next()
{
    focusNextChild();
    if ((Add_Mode || Edit_Mode) && QApplication::focusWidget() == BtnRefresh && CmdSave->isEnabled())
        CmdSave->setFocus(Qt::TabFocusReason);
}

// Handles Enter, the focus colours, the name check and the refused keys for the text boxes, the
// date, the lists and the check box. Answering true swallows the event; whatever is not handled
// goes on to the dialog.
bool CompanyMast::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !qobject_cast<QLineEdit *>(watched)) {
        // The date box, the lists and the check box: without this the dialog
        // would take Enter for its default button and the focus would stay put.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Enter_To_Next();
            return true;
        }
    }
    // The date box and the lists show the focus in the boxes' colour, so the
    // clerk sees which list a key will change.
    if ((watched == DTPicker1 || watched == list1 || watched == Combo2 || watched == Combo3)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Mark_List_Focus(static_cast<QWidget *>(watched), QColor(217, 214, 254), event->type() == QEvent::FocusIn);
    // Null for the date, the lists and the check box, so the branches below apply to text boxes
    // only.
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        box->setStyleSheet(QStringLiteral("background-color: rgb(217, 214, 254)"));
        box->selectAll();
    } else if (box && event->type() == QEvent::FocusOut) {
        box->setStyleSheet(QStringLiteral("background-color: white"));
        // A box losing the focus because Save has just disabled it is not the
        // clerk leaving it: the name just stored would count as its own duplicate.
        if (box == Text1.value(0) && box->isEnabled() && (Add_Mode || Edit_Mode) && QApplication::focusWidget() != CmdCancel) {
            // Going to Cancel skips this check, because a blank name would otherwise pull the
            // focus back and keep the clerk from giving up the entry. The lambda answers true in
            // either case; the refusal shows in where Name_Leave has put the focus.
            Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this] {
                Name_Leave();
                return true;
            });
            // The name box already has the focus again, so the event that reports its loss is out
            // of date and must not reach it.
            if (Has_Focus_Back(box))
                return true;
        }
    } else if (box && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Enter_To_Next();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        const QString typed = key->text();
        // Text boxes of the system refuse the two quote characters.
        if (typed == QLatin1String("'") || typed == QLatin1String("\""))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
