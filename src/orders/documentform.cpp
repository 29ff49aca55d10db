/*
 * Runs the shared steps of a window that edits one header record with one grid of rows below it. A
 * derived constructor adds the header boxes, then hands its grid to Use_Grid, which stores the
 * grid's operations as callables; the overrides here call those callables when the document window
 * loads, empties, resets or saves. The callables are empty until Use_Grid has run, so no grid step
 * may come before it. The edit flag and the delete go through the order store, and its outcomes
 * are translated into the document window's own Edit_Flag values. Box 2 is reserved for the party
 * code and handled here; other boxes go to Field_Enter and Field_Left.
 */
#include "orders/documentform.h"

#include "core/helpers.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "masters/editlock.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Only the address of tables is kept, so the caller must pass one that outlives the window.
// Order_Tables() and Challan_Tables() qualify because they return function statics.
Document_Form_Settings::Document_Form_Settings(const QString &windowName, const QString &title, const Document_Tables &tables,
                                               const QString &countCaption, const QString &emptyCaption)
    : tables(&tables)
{
    // The parameters hide the members of the same name, hence this-> on these four.
    this->windowName = windowName;
    this->title = title;
    this->countCaption = countCaption;
    this->emptyCaption = emptyCaption;
    table = tables.header;
    newestSql = tables.newestSql;
    newestAfterDeleteSql = tables.newestAfterDeleteSql;
    countSql = tables.countSql;
    headerFrame = QStringLiteral("Frame1");
    errorsUntitled = true;
    editErrorStyle = vbOKOnly;
    // Nothing is posted: the flag alone marks the edit, and a save runs once.
    holdsEdits = false;
    saveAttempts = 1;
    cancelShowsNewest = true;
    refusedDeleteShowsNewest = false;
    altEntersNumber = false;
    dateInYear = false;
}

// ---- building ---------------------------------------------------------------

Document_Form::Document_Form(Document_Form_Settings settings, QWidget *parent)
    : Document_Window(settings, parent), m_settings(std::move(settings))
{
    // Body must exist before the derived constructor runs, since that is where the grid is added
    // to it.
    Body = new QVBoxLayout;
    Outer()->addLayout(Body, 1);
    Add_Record_Buttons();
    Finish_Building();
}

// column is the database column the box is bound to; column_ is the cell in the header's layout.
QLineEdit *Document_Form::Add_Box(int index, const QString &column, const QString &hint, const QString &caption, int row,
                                  int column_)
{
    QLineEdit *box = Box(index, Header(), column, hint);
    Place_At(caption, box, row, column_);
    return box;
}

MaskDateBox *Document_Form::Add_Date(int index, const QString &column, const QString &caption, int row, int column_)
{
    MaskDateBox *box = Date_Box(index, Header(), column);
    Place_At(caption, box, row, column_);
    return box;
}

// With the default row of -1 the label is bound but gets no place in the layout. That suits values
// which are saved but not displayed, such as lblPartyAuto.
QLabel *Document_Form::Add_Label(const char *name, const QString &column, const QString &hint, bool shown, int row, int column_,
                                 int span)
{
    QLabel *label = Bound_Label(Header(), QLatin1String(name), column, hint, shown);
    if (row >= 0)
        Header_Grid()->addWidget(label, row, column_, 1, span);
    return label;
}

void Document_Form::Add_Party(int row)
{
    // The index must stay 2: Txt_Enter, Txt_F10, Txt_Validate and Party_Known all address the
    // party box by that number.
    Add_Box(2, QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code"), QStringLiteral("Party Code"), row, 0);
    auto *f10 = new QLabel(QStringLiteral("F10"), Header());
    f10->setProperty("Tag", QStringLiteral("N"));
    Header_Grid()->addWidget(f10, row, 2);
    lblPartyAuto = Add_Label("lblPartyAuto", QStringLiteral("PartyAuto"), QStringLiteral("num"), false);
    // "0" stands for no party, the same text Party_Known writes for an unknown code.
    lblPartyAuto->setText(QStringLiteral("0"));
    lblPartyName = Add_Label("lblPartyName", QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Name"), true, row, 3, 2);
    lblPartyName->setText(QStringLiteral("PARTY NAME"));
    lblPartyName->setMinimumWidth(240);
}

db::Connection &Document_Form::Document_Connection()
{
    return Year_Conn;
}

// ---- the document window's steps --------------------------------------------

void Document_Form::Grids_Setup()
{
    m_setup();
    // The boxes stop at their columns' widths even before a first record loads.
    Limit_Form_Text(this, m_settings.tables->header);
}

void Document_Form::Grids_Emptied()
{
    // The removed ids are dropped together with the rows they came from, so they don't linger into
    // the next document.
    m_forgetRemoved();
    Record_Shown();
}

void Document_Form::Grids_Reset()
{
    m_reset();
    Record_Shown();
}

void Document_Form::Record_Loaded(qint32 id, bool)
{
    m_load(id);
    Record_Shown();
}

void Document_Form::CmdAdd_Click()
{
    // Read before the base step starts the new entry, because the proposed date is worked out from
    // the one that was on the screen.
    const QString shownDate = MSK[0]->maskText();
    Document_Window::CmdAdd_Click();
    txt[0]->setText(Next_Number());
    Number_Box_For_Entry(true);
    MSK[0]->setMaskText(Proposed_Entry_Date_Text(shownDate));
    MSK[0]->setFocus();
}

// Gone falls to the default and becomes Missing; Free means this window now has the flag.
Edit_Flag Document_Form::Start_Edit(qint32 id)
{
    switch (Start_Document_Edit(*m_settings.tables, id)) {
    case Edit_Start::Started: return Edit_Flag::Free;
    case Edit_Start::Held: return Edit_Flag::Held;
    default: return Edit_Flag::Missing;
    }
}

void Document_Form::Edit_Starting()
{
    // The edit starts from what is stored now, not from what this screen
    // showed before another workstation saved its own changes; never from
    // a screen emptied because the server could not be reached.
    Year_Conn.scalar(QStringLiteral("select 1"));
    Show_Record(Record_Id);
    // Cleared after the reload, so the edit begins with no row marked as removed.
    m_forgetRemoved();
}

bool Document_Form::Save_Checks()
{
    // The grid's current row is finished first, so that the checks see it. Before_Save comes last,
    // when neither check has refused, and may therefore rely on rows that Grid_Refused has already
    // settled.
    TDB1->updateRow();
    if (Grid_Refused() || !Check_Form_Text(this, m_settings.tables->header))
        return false;
    Before_Save();
    return true;
}

void Document_Form::Store_With_Header(qint32 id)
{
    // A failed grid save is turned into an exception, so Grid_Saved is skipped and the save can't
    // carry on as if the rows were stored.
    if (!m_save(id).ok())
        throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
    Grid_Saved(id);
}

Document_Window::Entry_Undo Document_Form::Undo_Entry()
{
    // Only the flag goes back: the stored document stays as it was.
    if (Is_Editing)
        End_Document_Edit(*m_settings.tables, Record_Id);
    return Entry_Undo::Undone;
}

Edit_Flag Document_Form::Delete_Stored(qint32 id)
{
    switch (Delete_Document(*m_settings.tables, id)) {
    case Delete_Outcome::Deleted: return Edit_Flag::Free;
    case Delete_Outcome::Held: return Edit_Flag::Held;
    default: return Edit_Flag::Missing;
    }
}

// ---- header boxes -----------------------------------------------------------

bool Document_Form::Party_Lookup()
{
    // The base version is named explicitly: this class's own Txt_F10(2) calls Party_Lookup and
    // would recurse without end. A blank Help_Value1 afterwards counts as nothing chosen.
    Document_Window::Txt_F10(2);
    return !Help_Value1.trimmed().isEmpty();
}

bool Document_Form::Party_Known()
{
    const QString code = txt[2]->text().trimmed();
    const QString id = Ledger_Id(code);
    // Written before the test, so an unknown code leaves "0" here and not the id of the party
    // entered earlier.
    lblPartyAuto->setText(id.isEmpty() ? QStringLiteral("0") : id);
    if (Number_Of(id) == 0)
        return false;
    txt[2]->setText(code);
    lblPartyName->setText(Ledger_Field(id, QStringLiteral("Ac_Name")));
    return true;
}

void Document_Form::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    if (index == 2) {
        // The lookup opens only when the typed code is not a known party; the focus moves on if
        // either one succeeds.
        if (Party_Known() || Party_Lookup())
            Focus_Next(box);
        return;
    }
    if (Field_Enter(index))
        Focus_Next(box);
}

void Document_Form::Txt_F10(int index)
{
    if (index == 2)
        Party_Lookup();
}

bool Document_Form::Txt_Validate(int index)
{
    if (index == 2) {
        if (Party_Known())
            return true;
        // The answer is false even when a party is picked, so the focus stays and the code is
        // checked again when the box is next left.
        Party_Lookup();
        return false;
    }
    return Field_Left(index);
}
