/*
 * Runs a query supplied by the caller in a short-lived modal window and returns up to three fields
 * of the chosen row. Form_Load takes the SQL and heading through Make_Query, picks the database
 * and lets Grid_Setting load Full_Array and lay out one column per field. BtnList_Click uses the
 * grid row directly as the Full_Array row, so the two must stay in step.
 */
#include "lookup/SelectedHelpXarray1.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace {
// With Contains, typing ash finds Cash, while a blank cell is set not to match.
Lookup_Rules Ledger_Lookup_Rules()
{
    Lookup_Rules r;
    r.match = Match_Rule::Contains;
    r.emptyCellNeverMatches = true;
    r.dateBox = false;
    return r;
}
} // namespace

SelectedHelpXarray1::SelectedHelpXarray1(QWidget *parent) : LookupWindow(Ledger_Lookup_Rules(), parent)
{
    setObjectName(QStringLiteral("SelectedHelpXarray1"));
    CmdCancle->setText(QStringLiteral("E&xit"));
    CmdAdd->hide();
    FemKeys->hide();
    LblSel->hide();
    LblHint->hide();
    connect(BtnList, &QPushButton::clicked, this, [this] { BtnList_Click(); });
    connect(CmdCancle, &QPushButton::clicked, this, [this] { CmdCancle_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    Watch_Keys();
}

void Show_Selected_Help_Xarray1()
{
    SelectedHelpXarray1 window;
    window.Show_Modal();
}

void SelectedHelpXarray1::Make_Query()
{
    // The heading comes in through Help_Value1, which also carries the answer, so it must be read
    // before the values are cleared.
    Query_Text = Help_Sql;
    Label11->setText(Help_Value1);
    Clear_Help_Values();
}

// Returns false after a message when the query finds nothing, and throws when Help_Conn names no
// known database.
bool SelectedHelpXarray1::Form_Load()
{
    m_confirmed = false;
    Make_Query();
    // This window reads "MAIN" as the common database, unlike the common lookup.
    const QString selector = Help_Conn.toUpper();
    db::Connection *conn = nullptr;
    if (selector == QLatin1String("MAIN") || selector == QLatin1String("CONN"))
        conn = &Common_Conn;
    else if (selector == QLatin1String("YEAR"))
        conn = &Year_Conn;
    if (!conn)
        throw std::runtime_error("The lookup has no connection for \"" + Help_Conn.toStdString() + "\"");
    Lookup_Rs = conn->execute(Query_Text);
    // The grid may have no current cell yet, so a negative column is raised to 0.
    Search_Field_Type = QString::number(Field_Type_At(qMax(0, TDBGrid1->col())));
    if (Lookup_Rs.recordCount() < 1) {
        Msg_Box(QStringLiteral("There is no Records In Table display ... "), vbInformation, QStringLiteral("Velmora"));
        resize(1, 1);
        return false;
    }
    Grid_Setting();
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Lookup_Rs.recordCount()));
    Close_Search();
    setWindowTitle(QStringLiteral(" Select From the Help  "));
    return true;
}

// Column count and widths come from the query. The array is detached while the columns change and
// attached again once they are applied.
void SelectedHelpXarray1::Grid_Setting()
{
    const int m = Lookup_Rs.fieldCount();
    Load_Full_Array();
    TDBGrid1->setArray(nullptr);
    TDBGrid1->setGridColumnCount(m);
    m_widths = QVector<int>(m, 0);
    for (int j = 0; j < m; ++j)
        Set_Helpgrid_Column(j);
    TDBGrid1->applyColumns();
    TDBGrid1->setArray(&Full_Array);
    BtnList->setDefault(true);
    // Starts in column 1 when the first column is hidden and there is a second one.
    TDBGrid1->setCurrentCell(0, m > 1 && !TDBGrid1->column(0).visible ? 1 : 0);
}

// Stepping stays off until a search has been run, and is set again at the end because
// Show_Search_Box comes in between.
void SelectedHelpXarray1::Open_Search(int column)
{
    Search_Col = column;
    if (TDBGrid1->row() >= 0 && column >= 0 && column < TDBGrid1->gridColumnCount())
        TDBGrid1->setCurrentCell(TDBGrid1->row(), column);
    Search_Field_Type = QString::number(Field_Type_At(column));
    CmdPrev->setEnabled(false);
    CmdNext->setEnabled(false);
    Hide_Search_Boxes();
    Label1->setText(QString());
    TDBGrid1->clearSelection();
    Show_Search_Box(column, true);
    CmdSearch->setEnabled(true);
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void SelectedHelpXarray1::BtnList_Click()
{
    const int row = TDBGrid1->row();
    auto answer = [&](const QString &field, QString &value) {
        if (field.isEmpty() || row < 0)
            return;
        // Looked up by field name in the recordset, not by caption. An unknown name leaves the
        // value as Make_Query cleared it, and a null cell gives an empty string.
        const int column = Lookup_Rs.fieldIndex(field);
        if (column < 0)
            return;
        const QVariant v = Full_Array.value(row, column);
        value = v.isValid() && !v.isNull() ? db::Recordset::toText(v) : QString();
    };
    answer(Help_Field1, Help_Value1);
    answer(Help_Field2, Help_Value2);
    answer(Help_Field3, Help_Value3);
    // Comes after the answers, which still need the field names.
    Clear_Help_Fields();
    End_Window(true);
}

// Clearing the values as well means that a cancelled lookup hands back no answer.
void SelectedHelpXarray1::CmdCancle_Click()
{
    Clear_Help_Fields();
    Clear_Help_Values();
    End_Window(false);
}

void SelectedHelpXarray1::CmdSearch_Click()
{
    if (!Has_Rows()) {
        Msg_Box(QStringLiteral("No Records to Search...."), vbInformation, QStringLiteral("Velmora"));
        return;
    }
    const int column = Chosen_Field();
    if (column < 0)
        return;
    Search_Field_Type = QString::number(Field_Type_At(column));
    if (Run_Open_Search())
        Show_Search_Box(column, false);
}

// Return confirms and Esc cancels; both are swallowed first so the grid does not act on them too.
// Without rows no key is handled here.
void SelectedHelpXarray1::Grid_KeyDown(int keyCode, int shift)
{
    if (!Has_Rows())
        return;
    if (keyCode == 13) {
        TDBGrid1->swallowKey();
        BtnList_Click();
    } else if (keyCode == 27) {
        TDBGrid1->swallowKey();
        CmdCancle_Click();
    } else if (keyCode == 83 && shift == 4) {
        Alt_S();
    }
}
