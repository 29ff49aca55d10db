#include "lookup/SelectedHelpXarray1.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace {
Lookup_Rules Ledger_Lookup_Rules()
{
    Lookup_Rules r;
    r.match = Match_Rule::Contains;
    r.emptyCellNeverMatches = true;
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

void SelectedHelpXarray1::Show_Modal()
{
    if (!Form_Load()) {
        Form_Activate();
        return;
    }
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
    exec();
}

void SelectedHelpXarray1::Make_Query()
{
    Query_Text = Help_Sql;
    Label11->setText(Help_Value1);
    Help_Value1.clear();
    Help_Value2.clear();
    Help_Value3.clear();
}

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
    Search_Field_Type = QString::number(Field_Type_At(qMax(0, TDBGrid1->col())));
    if (Lookup_Rs.recordCount() < 1) {
        Msg_Box(QStringLiteral("There is no Records In Table display ... "), vbInformation, QStringLiteral("Velmora"));
        resize(1, 1);
        return false;
    }
    Grid_Setting();
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Lookup_Rs.recordCount()));
    Label1->hide();
    Hide_Search_Boxes();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
    setWindowTitle(QStringLiteral(" Select From the Help  "));
    return true;
}

void SelectedHelpXarray1::Grid_Setting()
{
    const int n = Lookup_Rs.recordCount(), m = Lookup_Rs.fieldCount();
    Full_Array.clear();
    Full_Array.redim(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            Full_Array.setValue(i, j, Lookup_Rs.valueAt(i, j));
    Lookup_Rs.setPosition(n);
    TDBGrid1->setArray(nullptr);
    TDBGrid1->setGridColumnCount(m);
    m_widths = QVector<int>(m, 0);
    for (int j = 0; j < m; ++j) {
        Grid_Column &c = TDBGrid1->column(j);
        c.caption = Lookup_Rs.fieldInfo(j).name;
        c.locked = true;
        const Helpgrid_Width w = Helpgrid_Column_Width(c.caption);
        Set_Column_Width_Twips(j, w.width);
        if (w.rightAligned)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.visible = c.caption.toUpper().left(8) != QLatin1String("AUTOTRNO");
    }
    TDBGrid1->applyColumns();
    TDBGrid1->setArray(&Full_Array);
    BtnList->setDefault(true);
    TDBGrid1->setCurrentCell(0, m > 1 && !TDBGrid1->column(0).visible ? 1 : 0);
}

void SelectedHelpXarray1::Form_Activate()
{
    if (Lookup_Rs.recordCount() < 1) {
        CmdCancle_Click();
        return;
    }
    Search_Col = Help_Search_Col;
    Open_Search(Search_Col);
}

void SelectedHelpXarray1::Open_Box(int column, const QString &caption)
{
    switch (Class_At(column)) {
    case Column_Class::Text:
    case Column_Class::Number:
        Search_Kind = QStringLiteral("S");
        Text1->show();
        Text1->setFocus();
        break;
    default:
        break;
    }
    Label1->setText(QStringLiteral(" Search For ") + caption);
    Label1->show();
}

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
    if (Class_At(column) == Column_Class::Text || Class_At(column) == Column_Class::Number)
        Text1->clear();
    Open_Box(column, column >= 0 && column < TDBGrid1->gridColumnCount() ? TDBGrid1->column(column).caption : QString());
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
        const int column = Lookup_Rs.fieldIndex(field);
        if (column < 0)
            return;
        const QVariant v = Full_Array.value(row, column);
        value = v.isValid() && !v.isNull() ? db::Recordset::toText(v) : QString();
    };
    answer(Help_Field1, Help_Value1);
    answer(Help_Field2, Help_Value2);
    answer(Help_Field3, Help_Value3);
    Help_Field1.clear();
    Help_Field2.clear();
    Help_Field3.clear();
    End_Window(true);
}

void SelectedHelpXarray1::CmdCancle_Click()
{
    Help_Field1.clear();
    Help_Field2.clear();
    Help_Field3.clear();
    Help_Value1.clear();
    Help_Value2.clear();
    Help_Value3.clear();
    End_Window(false);
}

void SelectedHelpXarray1::CmdSearch_Click()
{
    if (!Has_Rows()) {
        Msg_Box(QStringLiteral("No Records to Search...."), vbInformation, QStringLiteral("Velmora"));
        return;
    }
    const int column = TDBGrid1->col();
    if (column < 0 || column >= Lookup_Rs.fieldCount()) {
        Msg_Box(QStringLiteral("Select Any one Field"));
        TDBGrid1->setFocus();
        return;
    }
    Search_Field_Type = QString::number(Field_Type_At(column));
    CmdSearch->setEnabled(false);
    if (Text1->isVisible() && !Text1->text().isEmpty())
        Search_String(QStringLiteral("MAIN"));
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
    Hide_Search_Boxes();
    Open_Box(column, TDBGrid1->column(column).caption);
}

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
        const int column = TDBGrid1->col();
        if (column < 0 || column >= Lookup_Rs.fieldCount()) {
            Msg_Box(QStringLiteral("Select Any one Field"));
            TDBGrid1->setFocus();
            return;
        }
        Search_Field_Type = QString::number(Field_Type_At(column));
        CmdPrev->setEnabled(true);
        CmdNext->setEnabled(true);
        Label1->hide();
        Hide_Search_Boxes();
        Open_Box(column, TDBGrid1->column(column).caption);
        Search_Col = column;
    }
}
