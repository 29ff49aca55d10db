/*
 * Lets the user edit, preview, store and select colour schemes. The dialog opens with a copy of
 * the session's colours in Working; a colour button changes one entry of it, picking a stored
 * scheme overwrites the entries that scheme holds, and both repaint the dialog and its sample
 * entry form through Preview_Colors. Save writes Working to the database under a name, as a name
 * row in setcolormain and a colour row in setcolorsub. Apply does not read Working: it marks the
 * stored scheme picked in the combo and reloads the session's colours, so edited colours must be
 * saved before they can be applied.
 */
#include "mainwin/FrmColorSet.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/olecolor.h"
#include "records/engine.h"
#include "schema/tables.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Ties a button to its colour. The button text becomes the widget's object name, which a click
// hands back for the lookup; the column text is both the setcolorsub column read on load and the
// key Colour_Slot takes. A new colour needs a row here, a branch in Colour_Slot and an assignment
// in CmdSave_Click.
struct Colour_Column {
    const char *button;
    const char *caption;
    const char *column; // as Save names it
};

// The fourteen colour buttons in the order they are read.
const Colour_Column Colour_Columns[] = {
    {"CmdTitle", "&Title", "Title"},
    {"CmdFrem", "&Frame", "Frame"},
    {"CmdTitleBack", "Title &Back", "TitleBack"},
    {"CmdFormBack", "F&orm Back", "FormBack"},
    {"CmdGridDeadArea", "&Grid Dead Area", "GridDeadArea"},
    {"CmdGridHeader", "Grid &Header", "GridHeader"},
    {"CmdCommandFore", "&Command Fore", "CommandFore"},
    {"CmdCommandBack", "Command &Back", "CommandBack"},
    {"CmdTextFore", "T&ext Fore", "TextFore"},
    {"CmdTextBack", "Text B&ack", "TextBack"},
    {"CmdTextBackGotFocus", "Text BackGot Fo&cus", "TextBackGotFocus"},
    {"CmdLabel", "&Label", "Label"},
    {"CmdGridOddRowColor", "Grid Odd &Row Color", "GridOddRowColor"},
    {"Cmdlabelback", "La&bel back", "labelback"},
};

// The working colour a column names; Frame is held as text.
qint64 *Colour_Slot(Color_Scheme_Values &c, const QString &column)
{
    // The match is exact, including case, so "labelback" must be spelled here as it is in
    // Colour_Columns.
    if (column == QLatin1String("Title")) return &c.Color_Title;
    if (column == QLatin1String("TitleBack")) return &c.Color_Title_Back;
    if (column == QLatin1String("FormBack")) return &c.Color_Form_Back;
    if (column == QLatin1String("GridDeadArea")) return &c.Color_Grid_Dead_Area;
    if (column == QLatin1String("GridHeader")) return &c.Color_Grid_Header;
    if (column == QLatin1String("CommandFore")) return &c.Color_Command_Fore;
    if (column == QLatin1String("CommandBack")) return &c.Color_Command_Back;
    if (column == QLatin1String("TextFore")) return &c.Color_Text_Fore;
    if (column == QLatin1String("TextBack")) return &c.Color_Text_Back;
    if (column == QLatin1String("TextBackGotFocus")) return &c.Color_Text_Back_Got_Focus;
    if (column == QLatin1String("Label")) return &c.Color_Label;
    if (column == QLatin1String("GridOddRowColor")) return &c.Color_Grid_Odd_Row;
    if (column == QLatin1String("labelback")) return &c.Color_Label_Back;
    // Reached for "Frame" and for unknown names. The callers dereference the result unchecked, so
    // they handle Frame first, and every other column in Colour_Columns must have a branch above.
    return nullptr;
}

// Changes one role on a copy of the widget's palette, so roles set by earlier calls survive; a
// label can get its text colour and its background in two calls.
void Set_Role(QWidget *w, QPalette::ColorRole role, qint64 colour)
{
    QPalette p = w->palette();
    p.setColor(role, Ole_Color(colour));
    w->setPalette(p);
}

// Uses whichever role the widget paints its background with, since that differs between widget
// types. Without the auto-fill flag a plain child widget would let its parent's background show
// through.
void Set_Back(QWidget *w, qint64 colour)
{
    Set_Role(w, w->backgroundRole(), colour);
    w->setAutoFillBackground(true);
}

// The text form of a colour for the SQL in CmdSave_Click: the number after Ole_Signed, in decimal.
QString Stored(qint64 colour)
{
    return QString::number(Ole_Signed(colour));
}

} // namespace

// The colour picker, held in a replaceable function. It takes the current colour as its starting
// point and answers false, with the value unchanged, when the user cancels; callers also test that
// a function is set at all.
std::function<bool(qint64 *colour)> FrmColorSet::Colour_Dialog = [](qint64 *colour) {
    QColor chosen = QColorDialog::getColor(Ole_Color(*colour));
    // QColorDialog answers an invalid colour when it is cancelled.
    if (!chosen.isValid())
        return false;
    *colour = Ole_Value(chosen);
    return true;
};

FrmColorSet::FrmColorSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColorSet"));
    setWindowTitle(QStringLiteral("Colour Scheme"));
    setModal(true);
    auto *layout = new QGridLayout(this);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Text typed into the box must not become an item: items carry the scheme's Autotrno as their
    // data, and a typed one would have none.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(Combo1, 0, 0, 1, 2);

    auto *buttons = new QGridLayout;
    int i = 0;
    for (const Colour_Column &c : Colour_Columns) {
        auto *b = new QPushButton(QString::fromLatin1(c.caption), this);
        b->setObjectName(QString::fromLatin1(c.button));
        Colour_Buttons.insert(b->objectName(), b);
        // Two buttons to a row: the fifth (i = 4) lands in row 2, column 0, and the fourteenth (i
        // = 13) in row 6, column 1.
        buttons->addWidget(b, i / 2, i % 2);
        const QString name = b->objectName();
        // The name is captured by value because the slot runs long after this loop's local has
        // gone.
        connect(b, &QPushButton::clicked, this, [this, name] { Colour_Button_Click(name); });
        ++i;
    }
    layout->addLayout(buttons, 1, 0);

    // The sample entry layout: grey bordering buttons, then the frame.
    FrmLayOut = new QGroupBox(this);
    FrmLayOut->setObjectName(QStringLiteral("FrmLayOut"));
    auto *sample = new QGridLayout(FrmLayOut);
    auto *strip = new Color_Shape(FrmLayOut);
    strip->setObjectName(QStringLiteral("Shape1"));
    // The "T" tag marks the title parts of the sample; Preview_Colors gives widgets with that tag
    // the title colours instead of the ordinary ones.
    Bind_Control(strip, QStringLiteral("T"));
    auto *stripLayout = new QHBoxLayout(strip);
    auto *titleLabel = new QLabel(QStringLiteral("Sales Bill"), strip);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    Bind_Control(titleLabel, QStringLiteral("T"));
    auto *titleLabel2 = new QLabel(QStringLiteral("Entry"), strip);
    titleLabel2->setObjectName(QStringLiteral("Label2"));
    Bind_Control(titleLabel2, QStringLiteral("T"));
    stripLayout->addWidget(titleLabel);
    stripLayout->addWidget(titleLabel2);
    sample->addWidget(strip, 0, 0, 1, 4);
    auto *strip2 = new Color_Shape(FrmLayOut);
    strip2->setObjectName(QStringLiteral("Shape2"));
    Bind_Control(strip2, QStringLiteral("T"));
    strip2->setFixedHeight(4);
    sample->addWidget(strip2, 1, 0, 1, 4);
    auto *dateLabel = new QLabel(QStringLiteral("Date : -"), FrmLayOut);
    dateLabel->setObjectName(QStringLiteral("Label3"));
    MaskEdBox1 = new MaskDateBox(FrmLayOut);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    auto *billLabel = new QLabel(QStringLiteral("Bill No"), FrmLayOut);
    billLabel->setObjectName(QStringLiteral("Label4"));
    auto *txt0 = new QLineEdit(QStringLiteral("1"), FrmLayOut);
    txt0->setObjectName(QStringLiteral("txt_0"));
    auto *partyLabel = new QLabel(QStringLiteral("Party Name"), FrmLayOut);
    partyLabel->setObjectName(QStringLiteral("Label5"));
    auto *txt1 = new QLineEdit(QStringLiteral("Cash"), FrmLayOut);
    txt1->setObjectName(QStringLiteral("txt_1"));
    sample->addWidget(dateLabel, 2, 0);
    sample->addWidget(MaskEdBox1, 2, 1);
    sample->addWidget(billLabel, 2, 2);
    sample->addWidget(txt0, 2, 3);
    sample->addWidget(partyLabel, 3, 0);
    sample->addWidget(txt1, 3, 1, 1, 3);
    TDB1 = new DataGrid(FrmLayOut);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    sample->addWidget(TDB1, 4, 0, 1, 4);
    auto *inner = new QGroupBox(FrmLayOut);
    inner->setObjectName(QStringLiteral("Frame2"));
    auto *innerLayout = new QHBoxLayout(inner);
    // These sample buttons have no click handler; they are there to show the command colour.
    for (const char *caption : {"&First", "&Last", "&View", "&Delete", "E&xit"})
        innerLayout->addWidget(new QPushButton(QString::fromLatin1(caption), inner));
    sample->addWidget(inner, 5, 0, 1, 4);
    // Not tagged "T", so Preview_Colors fills this strip with the dead-area colour, unlike the two
    // strips at the top.
    auto *foot = new Color_Shape(FrmLayOut);
    foot->setObjectName(QStringLiteral("Shape3"));
    foot->setFixedHeight(6);
    sample->addWidget(foot, 6, 0, 1, 4);

    auto *layoutCaption = new QPushButton(QStringLiteral("Entry Layout"), this);
    layoutCaption->setObjectName(QStringLiteral("Command1"));
    // A disabled button serves as the heading over the sample.
    layoutCaption->setEnabled(false);
    auto *right = new QVBoxLayout;
    right->addWidget(layoutCaption);
    right->addWidget(FrmLayOut);
    layout->addLayout(right, 1, 1);

    auto *actions = new QHBoxLayout;
    CmdApplay = new QPushButton(QStringLiteral("&Apply"), this);
    CmdApplay->setObjectName(QStringLiteral("CmdApplay"));
    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdQuit = new QPushButton(QStringLiteral("E&xit"), this);
    CmdQuit->setObjectName(QStringLiteral("CmdQuit"));
    CmdCancle = new QPushButton(QStringLiteral("&Cancle"), this);
    CmdCancle->setObjectName(QStringLiteral("CmdCancle"));
    for (QPushButton *b : {CmdApplay, CmdSave, CmdQuit, CmdCancle})
        actions->addWidget(b);
    layout->addLayout(actions, 2, 0, 1, 2);

    connect(CmdSave, &QPushButton::clicked, this, &FrmColorSet::CmdSave_Click);
    connect(CmdApplay, &QPushButton::clicked, this, &FrmColorSet::CmdApplay_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &FrmColorSet::CmdQuit_Click);
    // The activated signal comes from the user's choice and not from setCurrentIndex or a refill,
    // so FillCombo and the reset below do not load a scheme over Working.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &FrmColorSet::Combo1_Click);

    // Load.
    MaskEdBox1->setMaskText(Year_Start_Date);
    // A copy, so trying out colours leaves the session's scheme as it is.
    Working = Color_Scheme;
    // Owned by this dialog and not by the grid; the destructor detaches and deletes it.
    m_sample = new XArray;
    m_sample->redim(3, 4);
    const char *rows[3][4] = {{"101", "Teak Log", "B-01", "12"}, {"102", "Sal Plank", "B-02", "40"},
                              {"103", "Pine Batten", "B-03", "75"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m_sample->setValue(r, c, QString::fromLatin1(rows[r][c]));
    for (const char *caption : {"R.Code", "R.Name", "Batch No", "Qty"})
        TDB1->addColumn(QString::fromLatin1(caption));
    TDB1->setArray(m_sample);
    // Must come after all the widgets are built, because it colours the children it finds at that
    // moment.
    Preview_Colors();
    FillCombo();
    // Filling an empty combo makes its first item current. Index -1 undoes that, so no scheme
    // counts as picked, and the prompt is set afterwards because clearing the index also clears
    // the edit text.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("Select Scheme"));
}

FrmColorSet::~FrmColorSet()
{
    // The grid is a child widget and is destroyed only after this body, by the base class, so it
    // must let go of the array before the array is deleted.
    TDB1->setArray(nullptr);
    delete m_sample;
}

void FrmColorSet::FillCombo()
{
    // Each item shows the scheme's name and carries its Autotrno, which Combo1_Click and
    // CmdApplay_Click read back as the key.
    Combo1->clear();
    db::Recordset rs = Common_Conn.execute(QStringLiteral("Select Autotrno,Name from setcolormain Order by Name"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        Combo1->addItem(rs.text(QStringLiteral("Name")), rs.value(QStringLiteral("Autotrno")));
}

void FrmColorSet::gRIDsETTING()
{
    // Makes the sample grid inert, so the user can't edit or select in it. The odd-row colour is
    // set here and not with the other grid colours, which is why Preview_Colors ends by calling
    // this.
    TDB1->setEnabled(false);
    TDB1->setAllowUpdate(false);
    TDB1->setAllowAddNew(false);
    TDB1->setSelectionMode(QAbstractItemView::NoSelection);
    TDB1->setShowGrid(false);
    TDB1->setOddRowColor(Ole_Color(Working.Color_Grid_Odd_Row));
}

void FrmColorSet::Preview_Colors()
{
    const Color_Scheme_Values &c = Working;
    // findChildren does not include the dialog itself, so its background is set separately.
    Set_Back(this, c.Color_Form_Back);
    // The search is recursive and also finds widgets inside other widgets, such as a combo's line
    // edit. Each widget takes the first branch that matches its type, so a specific type has to be
    // tested before a base class of it.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString tag = Control_Tag(w);
        if (qobject_cast<Color_Shape *>(w)) {
            Set_Back(w, tag == QLatin1String("T") ? c.Color_Title_Back : c.Color_Grid_Dead_Area);
        } else if (qobject_cast<QLabel *>(w)) {
            if (tag == QLatin1String("T")) {
                // Title labels reverse the strip they lie on: the strip is filled with
                // Color_Title_Back, the label with Color_Title, and its text is drawn in
                // Color_Title_Back.
                Set_Back(w, c.Color_Title);
                Set_Role(w, QPalette::WindowText, c.Color_Title_Back);
            } else if (tag != QLatin1String("N")) {
                // Any tag but "T" and "N" gets the ordinary label colours; a label tagged "N"
                // keeps its own.
                Set_Role(w, QPalette::WindowText, c.Color_Label);
                Set_Back(w, c.Color_Label_Back);
            }
        } else if (auto *grid = qobject_cast<DataGrid *>(w)) {
            grid->setDeadAreaBackColor(Ole_Color(c.Color_Grid_Dead_Area));
            grid->setHeadBackColor(Ole_Color(c.Color_Grid_Header));
            grid->setGridBackColor(Ole_Color(c.Color_Text_Back));
            grid->setEditBackColor(Ole_Color(c.Color_Text_Back_Got_Focus));
        } else if (qobject_cast<QPushButton *>(w)) {
            Set_Role(w, QPalette::Button, c.Color_Command_Back);
        } else if (qobject_cast<MaskDateBox *>(w)) {
            // masked edit boxes keep their colours here
        } else if (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())) {
            // The line edit inside an editable combo does not get here; the combo's own branch
            // below sets the same two colours on the combo.
            Set_Role(w, QPalette::Base, c.Color_Text_Back);
            Set_Role(w, QPalette::Text, c.Color_Text_Fore);
        } else if (qobject_cast<QGroupBox *>(w)) {
            if (tag == QLatin1String("T"))
                Set_Back(w, c.Color_Title);
            else if (tag != QLatin1String("N"))
                Set_Back(w, c.Color_Text_Back);
        } else if (qobject_cast<QComboBox *>(w)) {
            Set_Role(w, QPalette::Base, c.Color_Text_Back);
            Set_Role(w, QPalette::Text, c.Color_Text_Fore);
        }
    }
    gRIDsETTING();
}

// Finds the column for the clicked button's object name, offers its current colour to
// Colour_Dialog and keeps the answer in Working. A name not in Colour_Columns does nothing.
void FrmColorSet::Colour_Button_Click(const QString &control)
{
    QString column;
    for (const Colour_Column &c : Colour_Columns)
        if (control == QLatin1String(c.button))
            column = QString::fromLatin1(c.column);
    if (column.isEmpty())
        return;
    if (column == QLatin1String("Frame")) {
        // Frame is text in the scheme, so it is converted to a number for the dialog and back;
        // text that is not a number starts the dialog at 0.
        qint64 colour = Working.Color_Frame.toLongLong();
        if (Colour_Dialog && Colour_Dialog(&colour))
            Working.Color_Frame = QString::number(colour);
    } else {
        // Cannot be null here: Frame was dealt with above and the other names in the table each
        // have a slot.
        qint64 *slot = Colour_Slot(Working, column);
        // The dialog works on a local copy, which reaches Working only when the answer is true.
        qint64 colour = *slot;
        if (Colour_Dialog && Colour_Dialog(&colour))
            *slot = colour;
    }
    Preview_Colors();
}

// Loads the picked scheme's colours into Working and shows them; the session's scheme is not
// changed. A scheme with no colour row leaves both Working and the preview as they were.
void FrmColorSet::Combo1_Click(int index)
{
    if (index < 0)
        return;
    db::Recordset rs = Common_Conn.execute(QStringLiteral("Select * from setcolorSub Where MainAuto = ")
                                           + QString::number(Combo1->itemData(index).toLongLong()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        for (const Colour_Column &c : Colour_Columns) {
            const QString column = QString::fromLatin1(c.column);
            // A column left empty keeps the working colour rather than turning black.
            bool ok = false;
            // The whole trimmed text must be a number: " 255 " gives 255, while "" or "12a" clears
            // ok and the column is skipped.
            const qint64 v = db::Recordset::toText(rs.value(column)).trimmed().toLongLong(&ok);
            if (!ok)
                continue;
            if (column == QLatin1String("Frame"))
                Working.Color_Frame = QString::number(v);
            else
                *Colour_Slot(Working, column) = v;
        }
        Preview_Colors();
    }
}

// Asks for a name until it is new or the user agrees to overwrite, then writes Working under it.
// After the loop, `existing` decides the path: empty means insert a new scheme, otherwise it holds
// the Autotrno of the one to update.
void FrmColorSet::CmdSave_Click()
{
    QString name;
    QString existing;
    for (;;) {
        // The name box holds what the scheme's row can: a longer name would be
        // stored cut and never found again by the check below.
        name = Input_Box(QStringLiteral("Enter Scheme Name "), QStringLiteral("Scheme Name "), QStringLiteral("Scheme 1"),
                         schema::Declared_Width(QStringLiteral("setcolorMain"), QStringLiteral("Name")));
        // An empty answer ends the save with nothing written.
        if (name.isEmpty())
            return;
        try {
            // Both sides are upper-cased, so "scheme 1" finds a stored "Scheme 1". On an overwrite
            // the name row is not rewritten and keeps its stored spelling.
            existing = Get_Field_Value(QStringLiteral("setcolorMain"), Common_Conn, QStringLiteral("Ucase(Name)"),
                                       name.toUpper(), QStringLiteral("Autotrno"));
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbCritical);
            return;
        }
        if (existing.isEmpty())
            break;
        const int answer = Msg_Box(QStringLiteral("Scheme Name Already Exist Want To Update It "), vbYesNoCancel);
        if (answer == vbYes)
            break;
        // The remaining answer, No, goes round the loop and asks for another name.
        if (answer == vbCancel)
            return;
    }
    const Color_Scheme_Values &c = Working;
    // One SET list serves both the new and the existing scheme. The values need no escaping, as
    // Stored yields nothing but a decimal number; the typed name does go through escape. The
    // columns must match those in Colour_Columns, since Combo1_Click reads the scheme back by
    // them.
    const QString assignments = QStringLiteral("Title = '") + Stored(c.Color_Title) + QStringLiteral("',")
        + QStringLiteral("TitleBack = '") + Stored(c.Color_Title_Back) + QStringLiteral("',")
        + QStringLiteral("FormBack = '") + Stored(c.Color_Form_Back) + QStringLiteral("',")
        + QStringLiteral("GridDeadArea = '") + Stored(c.Color_Grid_Dead_Area) + QStringLiteral("',")
        + QStringLiteral("Frame = '") + Stored(c.Color_Frame.toLongLong()) + QStringLiteral("',")
        + QStringLiteral("GridHeader = '") + Stored(c.Color_Grid_Header) + QStringLiteral("',")
        + QStringLiteral("CommandFore = '") + Stored(c.Color_Command_Fore) + QStringLiteral("',")
        + QStringLiteral("CommandBack = '") + Stored(c.Color_Command_Back) + QStringLiteral("',")
        + QStringLiteral("TextFore = '") + Stored(c.Color_Text_Fore) + QStringLiteral("',")
        + QStringLiteral("TextBack = '") + Stored(c.Color_Text_Back) + QStringLiteral("',")
        + QStringLiteral("TextBackGotFocus = '") + Stored(c.Color_Text_Back_Got_Focus) + QStringLiteral("',")
        + QStringLiteral("Label = '") + Stored(c.Color_Label) + QStringLiteral("',")
        + QStringLiteral("labelback = '") + Stored(c.Color_Label_Back) + QStringLiteral("',")
        + QStringLiteral("GridoddRowColor = '") + Stored(c.Color_Grid_Odd_Row) + QStringLiteral("'");
    try {
        // The name row, the colour row and the colours belong together: commit is reached only if
        // every statement succeeded, so a new scheme is not committed without its colours.
        db::Transaction tx(Common_Conn);
        QString where;
        if (existing.isEmpty()) {
            Common_Conn.exec(QStringLiteral("Insert into setcolorMain (Autotrno,Name) Values (NULL,'")
                             + Common_Conn.escape(name) + QStringLiteral("')"));
            // Must be read before the next insert on this connection, after which last_insert_id()
            // answers the colour row's number instead.
            const qint64 mainAuto = Common_Conn.scalar(QStringLiteral("Select last_insert_id()")).toLongLong();
            // The row starts with just its link to the scheme; the shared update below fills in
            // the colours.
            Common_Conn.exec(QStringLiteral("Insert into setcolorsub (Autotrno,MAinAuto) Values (NULL,")
                             + QString::number(mainAuto) + ')');
            const qint64 subAuto = Common_Conn.scalar(QStringLiteral("Select last_insert_id()")).toLongLong();
            where = QStringLiteral(" Where Autotrno = ") + QString::number(subAuto);
        } else {
            const qint64 mainAuto = existing.toLongLong();
            // A scheme whose colour row has gone gets one again, so the save is not lost.
            if (Common_Conn.scalar(QStringLiteral("Select count(*) from setcolorsub Where MainAuto = ")
                                   + QString::number(mainAuto)).toLongLong() == 0)
                Common_Conn.exec(QStringLiteral("Insert into setcolorsub (Autotrno,MAinAuto) Values (NULL,")
                                 + QString::number(mainAuto) + ')');
            where = QStringLiteral(" Where MainAuto = ") + QString::number(mainAuto);
        }
        // Both branches have set the where clause by now; without it this would recolour every
        // stored scheme.
        Common_Conn.exec(QStringLiteral("Update setcolorsub set ") + assignments + where);
        tx.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
        return;
    }
    Msg_Box(QStringLiteral("Scheme Save"), vbInformation, QStringLiteral("Velmora"));
    // Refills the list so a new name can be picked. This does not emit activated, so Working keeps
    // the colours just saved.
    FillCombo();
}

// Makes the picked stored scheme the selected one, by its Sel flag, and reloads the session's
// colours.
void FrmColorSet::CmdApplay_Click()
{
    const int index = Combo1->currentIndex();
    // The box is editable, so its text can differ from the item last picked. Both must agree: the
    // opening prompt has index -1 and is refused, and so is a picked "Scheme 1" whose text was
    // then changed to "Scheme 2".
    if (index < 0 || Combo1->currentText() != Combo1->itemText(index)) {
        Msg_Box(QStringLiteral("Please Select Colour Schem to Apply.."), vbOKOnly);
        return;
    }
    try {
        db::Transaction tx(Common_Conn);
        // Clearing comes first, since the other way round it would wipe the new mark too. Within
        // one transaction, a failure between the two updates does not commit a state with no
        // scheme selected.
        Common_Conn.exec(QStringLiteral("Update setcolorMAin set Sel = 0 "));
        Common_Conn.exec(QStringLiteral("Update setcolorMAin set Sel = 1 Where Autotrno = ")
                         + QString::number(Combo1->itemData(index).toLongLong()));
        tx.commit();
        // Runs after the commit, so that it reads the new selection. A database error here is
        // still reported, but the selection is already stored.
        Load_Color_Scheme();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
        return;
    }
    Msg_Box(QStringLiteral("Scheme Changed .."), vbInformation, QStringLiteral("Velmora"));
}

void FrmColorSet::CmdQuit_Click()
{
    // Closes with the Accepted result and saves nothing; colours changed since the last save exist
    // only in Working.
    accept();
}
