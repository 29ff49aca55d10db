#include "lookup/lookupwindow.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

const QString Blank_Date_Box = QStringLiteral("  /  /    ");

namespace {
constexpr int Twips_Per_Pixel = 15;

QPushButton *Make_Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *Make_Label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

LookupWindow::LookupWindow(const Lookup_Rules &rules, QWidget *parent) : QDialog(parent), m_rules(rules)
{
    setModal(true);
    FrMain = new QFrame(this);
    FrMain->setObjectName(QStringLiteral("FrMain"));
    TDBGrid1 = new DataGrid(FrMain);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setAllowAddNew(false);
    Label11 = Make_Label(this, "Label11");
    Label2 = Make_Label(this, "Label2");
    Label1 = Make_Label(this, "Label1");
    LblRec = Make_Label(this, "LblRec");
    LblSel = Make_Label(this, "LblSel");
    LblHint = Make_Label(this, "LblHint");
    LblHint->setText(QStringLiteral("<F5> Select All <F6> UnSelect All"));
    LblHint->setTextFormat(Qt::PlainText);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    MyDate = new QLineEdit(this);
    MyDate->setObjectName(QStringLiteral("MyDate"));
    MyDate->setInputMask(QStringLiteral("99/99/9999; "));
    MyNum1 = new QLineEdit(this);
    MyNum1->setObjectName(QStringLiteral("MyNum1"));
    MyNum1->hide();
    BtnList = Make_Button(this, "BtnList", QStringLiteral("&View"));
    CmdCancle = Make_Button(this, "CmdCancle", QStringLiteral("&Cancel"));
    CmdAdd = Make_Button(this, "CmdAdd", QStringLiteral("&Add"));
    CmdSearch = Make_Button(this, "CmdSearch", QStringLiteral("&Search"));
    CmdNext = Make_Button(this, "CmdNext", QStringLiteral("&Next"));
    CmdPrev = Make_Button(this, "CmdPrev", QStringLiteral("&Prev"));
    CmdNext->hide();
    CmdPrev->hide();
    FemKeys = new QFrame(this);
    FemKeys->setObjectName(QStringLiteral("FemKeys"));

    ask = new QMenu(QStringLiteral("Ask For"), this);
    ask->setObjectName(QStringLiteral("ask"));
    sortAction = ask->addAction(QStringLiteral("Ascending Sort"));
    sortAction->setObjectName(QStringLiteral("sort"));
    desortAction = ask->addAction(QStringLiteral("Descending Sort"));
    desortAction->setObjectName(QStringLiteral("Desort"));
    searchAction = ask->addAction(QStringLiteral("Search"));
    searchAction->setObjectName(QStringLiteral("search"));
    connect(sortAction, &QAction::triggered, this, [this] { Sort_Rows(false); });
    connect(desortAction, &QAction::triggered, this, [this] { Sort_Rows(true); });
    connect(searchAction, &QAction::triggered, this, [this] { Open_Search(Search_Col); });

    auto *frameLayout = new QVBoxLayout(FrMain);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(TDBGrid1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(Label1);
    searchRow->addWidget(Text1);
    searchRow->addWidget(MyDate);
    searchRow->addWidget(MyNum1);
    searchRow->addWidget(CmdSearch);
    searchRow->addWidget(CmdPrev);
    searchRow->addWidget(CmdNext);
    auto *counters = new QHBoxLayout;
    counters->addWidget(LblRec);
    counters->addWidget(LblSel);
    counters->addWidget(LblHint);
    counters->addStretch();
    counters->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FemKeys);
    buttons->addStretch();
    buttons->addWidget(CmdAdd);
    buttons->addWidget(BtnList);
    buttons->addWidget(CmdCancle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label11);
    layout->addWidget(FrMain, 1);
    layout->addLayout(searchRow);
    layout->addLayout(counters);
    layout->addLayout(buttons);

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(MyDate, &QLineEdit::textChanged, this, [this] { MyDate_Change(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { Find_Next(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { Find_Previous(); });
    connect(TDBGrid1, &DataGrid::keyDown, this, [this](int code, int shift) { Grid_KeyDown(code, shift); });
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (Has_Rows())
            Open_Menu_For(column, true);
    });
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { Show_Record_Counter(); });
}

void LookupWindow::Show_Modal()
{
    if (!Form_Load()) {
        Form_Activate(); // an empty list cancels at once
        return;
    }
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
    exec();
}

void LookupWindow::Form_Activate()
{
    if (!Has_Rows()) {
        Cancel_Window();
        return;
    }
    Search_Col = Sort_Col = Help_Search_Col;
    Open_Search(Search_Col);
}

void LookupWindow::Watch_Keys()
{
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

int LookupWindow::Shift_Of(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier) shift |= 1;
    if (m & Qt::ControlModifier) shift |= 2;
    if (m & Qt::AltModifier) shift |= 4;
    return shift;
}

int LookupWindow::Column_Width_Twips(int column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

void LookupWindow::Set_Column_Width_Twips(int column, int twips)
{
    if (column < 0 || column >= TDBGrid1->gridColumnCount())
        return;
    if (m_widths.size() < TDBGrid1->gridColumnCount())
        m_widths.resize(TDBGrid1->gridColumnCount());
    m_widths[column] = twips;
    TDBGrid1->column(column).width = twips / Twips_Per_Pixel;
}

int LookupWindow::Field_Type_At(int column) const
{
    if (column < 0 || column >= Lookup_Rs.fieldCount())
        return -1;
    return Lookup_Rs.fieldInfo(column).type;
}

Column_Class LookupWindow::Class_At(int column) const
{
    return Column_Class_Of(Field_Type_At(column), m_rules.wideNumbers);
}

QString LookupWindow::Column_Caption(int column) const
{
    return column >= 0 && column < TDBGrid1->gridColumnCount() ? TDBGrid1->column(column).caption : QString();
}

bool LookupWindow::Text_Passes(const QVariant &cell) const
{
    return Cell_Matches(cell, Text1->text(), m_rules.match, m_rules.emptyCellNeverMatches);
}

bool LookupWindow::Date_Passes(const QVariant &cell) const
{
    const QDate day = Date_Check::Parse(MyDate->displayText());
    return day.isValid() && Cell_Date(cell) == day;
}

void LookupWindow::Show_Not_Found()
{
    Msg_Box(QStringLiteral("Not Found ......!"), vbCritical);
}

int LookupWindow::Chosen_Field(int style, const QString &title)
{
    const int column = TDBGrid1->col();
    if (column >= 0 && column < Lookup_Rs.fieldCount())
        return column;
    Msg_Box(QStringLiteral("Select Any one Field"), style, title);
    TDBGrid1->setFocus();
    return -1;
}

void LookupWindow::Show_Search_Box(int column, bool fresh)
{
    switch (Class_At(column)) {
    case Column_Class::Text:
    case Column_Class::Number:
        Search_Kind = QStringLiteral("S");
        if (fresh)
            Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case Column_Class::Date:
        if (!m_rules.dateBox)
            break;
        Search_Kind = QStringLiteral("D");
        if (fresh)
            MyDate->setText(Blank_Date_Box);
        MyDate->show();
        MyDate->setFocus();
        break;
    default:
        break;
    }
    Label1->setText(QStringLiteral(" Search For ") + Column_Caption(column));
    Label1->show();
}

bool LookupWindow::Run_Open_Search()
{
    CmdSearch->setEnabled(false);
    if (Text1->isVisible() && !Text1->text().isEmpty())
        Search_String(QStringLiteral("MAIN"));
    if (MyDate->isVisible()) {
        if (!Date_Checker.IsDate(MyDate->displayText())) {
            Msg_Box(QStringLiteral("Invalid Date"));
            MyDate->setText(Blank_Date_Box);
            MyDate->setFocus();
            return false;
        }
        MyDate->setText(Date_Check::Parse(MyDate->displayText()).toString(QStringLiteral("dd/MM/yyyy")));
        Search_Date(QStringLiteral("MAIN"));
    }
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    Hide_Search_Boxes();
    Label1->setText(QString());
    return true;
}

void LookupWindow::Alt_S()
{
    const int column = Chosen_Field();
    if (column < 0)
        return;
    Search_Field_Type = QString::number(Field_Type_At(column));
    Search_Field_Name = Lookup_Rs.fieldInfo(column).name;
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    Label1->hide();
    Hide_Search_Boxes();
    Show_Search_Box(column, false);
    Search_Col = column;
}

void LookupWindow::Load_Full_Array()
{
    const int n = Lookup_Rs.recordCount(), m = Lookup_Rs.fieldCount();
    Full_Array.clear();
    Full_Array.redim(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            Full_Array.setValue(i, j, Lookup_Rs.valueAt(i, j));
    Lookup_Rs.setPosition(n);
}

Helpgrid_Width LookupWindow::Set_Helpgrid_Column(int column)
{
    Grid_Column &c = TDBGrid1->column(column);
    c.caption = Lookup_Rs.fieldInfo(column).name;
    const Helpgrid_Width w = Helpgrid_Column_Width(c.caption);
    Set_Column_Width_Twips(column, w.width);
    if (w.rightAligned)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.locked = true;
    c.visible = c.caption.toUpper().left(8) != QLatin1String("AUTOTRNO");
    return w;
}

void LookupWindow::Bind_List(bool filtered)
{
    Is_Filtered = filtered;
    TDBGrid1->setArray(filtered ? &Filter_Array : &Full_Array);
}

void LookupWindow::Show_Filtered(const std::function<bool(const QVariant &)> &passes)
{
    Build_Filter(Full_Array, Search_Col, passes, Filter_Array);
    Bind_List(true);
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Filter_Array.rowCount()));
    if (Filter_Array.rowCount() > 0)
        TDBGrid1->setCurrentCell(0, qMax(0, Search_Col));
}

bool LookupWindow::Search_String(const QString &callFrom)
{
    Search_Run = true;
    const int current = TDBGrid1->row();
    if (current < 0)
        return false;
    const int found = Find_Row(Shown_List(), Search_Col, callFrom, current,
                               [this](const QVariant &v) { return Text_Passes(v); });
    if (found >= 0) {
        TDBGrid1->setCurrentCell(found, qMax(0, Search_Col));
        Last_Not_Found = false;
    } else {
        Last_Not_Found = true;
        if (!Text1->text().isEmpty() || !m_rules.notFoundNeedsText)
            Show_Not_Found();
        TDBGrid1->setCurrentCell(TDBGrid1->row(), qMax(0, Search_Col));
    }
    return found >= 0;
}

void LookupWindow::Search_StringFLTR()
{
    Search_Run = true;
    if (Text1->text().isEmpty()) {
        Bind_List(false);
        return;
    }
    Show_Filtered([this](const QVariant &v) { return Text_Passes(v); });
}

bool LookupWindow::Search_Date(const QString &callFrom)
{
    if (!Date_Checker.IsDate(MyDate->displayText()))
        return false;
    Search_Run = true;
    const int current = TDBGrid1->row();
    if (current < 0)
        return false;
    const int found = Find_Row(Shown_List(), Search_Col, callFrom, current,
                               [this](const QVariant &v) { return Date_Passes(v); });
    if (found >= 0)
        TDBGrid1->setCurrentCell(found, qMax(0, Search_Col));
    else
        Show_Not_Found();
    TDBGrid1->setCurrentCell(TDBGrid1->row(), qMax(0, Search_Col));
    return found >= 0;
}

void LookupWindow::Search_DATEFLTR()
{
    Search_Run = true;
    if (!Date_Checker.IsDate(MyDate->displayText())) {
        if (Is_Filtered)
            Bind_List(false);
        return;
    }
    Show_Filtered([this](const QVariant &v) { return Date_Passes(v); });
}

void LookupWindow::Find_Step(const QString &callFrom)
{
    if (Search_Kind == QLatin1String("S"))
        Search_String(callFrom);
    else if (Search_Kind == QLatin1String("D"))
        Search_Date(callFrom);
}

void LookupWindow::Hide_Search_Boxes()
{
    Text1->hide();
    MyDate->hide();
    MyNum1->hide();
}

void LookupWindow::Close_Search()
{
    Label1->hide();
    Hide_Search_Boxes();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void LookupWindow::Sort_Rows(bool descending)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Close_Search();
    Sort_Col = Search_Col;
    Search_Field_Type = QString::number(Field_Type_At(Sort_Col));
    const int kind = Sort_Kind_Of(Class_At(Sort_Col), descending);
    if (kind >= 0 && Sort_Col < Full_Array.columnCount()) {
        const QVector<int> from = Full_Array.sortRows(Sort_Col, descending ? 1 : 0, kind);
        if (Is_Filtered)
            Relink_Filter(Filter_Array, from);
    }
    TDBGrid1->refresh();
    QApplication::restoreOverrideCursor();
}

QVector<Column_Look> LookupWindow::Column_Looks() const
{
    QVector<Column_Look> looks;
    for (int i = 0; i < TDBGrid1->gridColumnCount(); ++i)
        looks << Column_Look{TDBGrid1->column(i).visible, Column_Width_Twips(i), TDBGrid1->column(i).caption};
    return looks;
}

void LookupWindow::Step_Search_Column(bool next)
{
    const QVector<Column_Look> looks = Column_Looks();
    Key_Col = next ? Step_Column_Next(Key_Col, looks) : Step_Column_Prev(Key_Col, looks);
    Search_Col = Key_Col;
    Sort_Rows(false);
    Open_Search(Search_Col);
}

void LookupWindow::Toggle_Current_Tick()
{
    const int r = TDBGrid1->row();
    XArray &list = Shown_List();
    if (r < 0 || r >= list.rowCount() || list.columnCount() == 0)
        return;
    TDBGrid1->updateRow();
    TDBGrid1->setCellValue(r, 0, Toggled_Tick(list.value(r, 0)));
}

void LookupWindow::Tick_Key(int keyCode)
{
    XArray &list = Shown_List();
    if (list.rowCount() == 0)
        return;
    TDBGrid1->updateRow();
    if (keyCode == 116) {
        Set_All_Ticks(list, 1);
    } else if (keyCode == 117) {
        TDBGrid1->setCurrentCell(0, qMax(0, TDBGrid1->col()));
        Set_All_Ticks(list, 0);
    } else if (keyCode == 118) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int r = TDBGrid1->row();
        Block_Tick(list, r);
        TDBGrid1->setCurrentCell(r, qMax(0, TDBGrid1->col()));
        QApplication::restoreOverrideCursor();
    }
    TDBGrid1->refresh();
    Show_Tick_Count();
}

int LookupWindow::Show_Tick_Count()
{
    const int count = Count_Ticked(Shown_List());
    LblSel->setText(m_rules.tickCounterPrefix + QString::number(count));
    return count;
}

void LookupWindow::Copy_Back_If_Filtered()
{
    if (Is_Filtered)
        Copy_Ticks_Back(Filter_Array, Full_Array);
}

void LookupWindow::Show_Record_Counter()
{
    if (!Has_Rows() || TDBGrid1->row() < 0)
        return;
    LblRec->setText(QStringLiteral("Record :  ") + QString::number(TDBGrid1->row() + 1) + QStringLiteral("  Of  ")
                    + QString::number(Shown_List().rowCount()));
    if (!Is_Single_Pick())
        Show_Tick_Count();
}

int LookupWindow::Menu_X_Twips(int column) const
{
    int x = 100;
    for (int i = 0; i <= column; ++i)
        x += Column_Width_Twips(i);
    return x;
}

void LookupWindow::Open_Menu_For(int column, bool atPointer)
{
    Search_Col = column;
    const QPoint at = atPointer ? QCursor::pos()
                                : mapToGlobal(QPoint(Menu_X_Twips(column) / Twips_Per_Pixel,
                                                     FrMain->y() + 100 / Twips_Per_Pixel));
    ask->popup(at);
}

bool LookupWindow::Form_KeyDown(int keyCode, int shift)
{
    if (shift == 2 && (keyCode == 78 || keyCode == 80)) {
        Step_Search_Column(keyCode == 78);
        return true;
    }
    if (keyCode >= 116 && keyCode <= 118) {
        Grid_KeyDown(keyCode, 0);
        return true;
    }
    return false;
}

void LookupWindow::Text1_Change()
{
    const bool any = !Text1->text().isEmpty();
    CmdNext->setEnabled(any);
    CmdPrev->setEnabled(any);
    CmdSearch->setEnabled(!any);
    Search_String(QStringLiteral("MAIN"));
    if (m_rules.filterAsYouType)
        Search_StringFLTR();
}

void LookupWindow::Text1_Enter()
{
    if (Is_Single_Pick())
        BtnList->click();
    else
        Toggle_Current_Tick();
}

void LookupWindow::Text1_Esc()
{
    // A single pick answers one question: Esc there is "none of these", and
    // a list left open without its search box would take the next letters
    // nowhere and pick its current row on Return.
    if (Is_Single_Pick()) {
        Cancel_Window();
        return;
    }
    const int top = qMax(0, TDBGrid1->row());
    Text1->clear();
    Text1->hide();
    Label1->setText(QString());
    if (m_rules.filterAsYouType) {
        Copy_Back_If_Filtered();
        Bind_List(false);
    }
    if (top < Shown_List().rowCount())
        TDBGrid1->setCurrentCell(top, qMax(0, TDBGrid1->col()));
    TDBGrid1->setFocus();
}

void LookupWindow::MyDate_Change()
{
    Search_Run = false;
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
    CmdSearch->setEnabled(false);
    if (m_rules.filterAsYouType) {
        Search_Date(QStringLiteral("MAIN"));
        Search_DATEFLTR();
    }
}

void LookupWindow::MyDate_Enter()
{
    if (Search_Run)
        return;
    CmdSearch->setEnabled(true);
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
    Text1->clear();
    Search_String(QStringLiteral("MAIN"));
}

void LookupWindow::MyDate_Esc()
{
    if (Is_Single_Pick()) {
        Cancel_Window();
        return;
    }
    const int top = qMax(0, TDBGrid1->row());
    Text1->clear();
    if (MyDate->displayText().left(2).trimmed().size() > 0)
        MyDate->setText(Blank_Date_Box);
    MyNum1->clear();
    Text1->hide();
    Label1->setText(QString());
    MyDate->hide();
    MyNum1->hide();
    BtnList->setDefault(Is_Single_Pick());
    if (top < Shown_List().rowCount())
        TDBGrid1->setCurrentCell(top, qMax(0, TDBGrid1->col()));
    TDBGrid1->setFocus();
}

bool LookupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == TDBGrid1) {
            // The current cell while the grid has the focus, the whole row otherwise.
            TDBGrid1->setSelectionBehavior(in ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        } else if (watched == BtnList || watched == CmdCancle || watched == CmdSearch) {
            QPalette p = TDBGrid1->palette();
            p.setColor(QPalette::Highlight, in ? QColor(210, 221, 251) : QColor(255, 192, 255));
            TDBGrid1->setPalette(p);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    const int code = ke->key() == Qt::Key_Menu ? 93 : DataGrid::Key_Code(ke->key());
    const int shift = Shift_Of(ke->modifiers());
    if (Form_KeyDown(code, shift))
        return true;
    if (watched == TDBGrid1 && code == 93) {
        Open_Menu_For(qMax(0, TDBGrid1->col()), false);
        return true;
    }
    if (watched != Text1 && watched != MyDate)
        return false;
    const bool date = watched == MyDate;
    const int r = TDBGrid1->row();
    // Keys by name: some characters share the arrows' key codes.
    switch (ke->key()) {
    case Qt::Key_Up:
        if (r > 0)
            TDBGrid1->setCurrentCell(r - 1, qMax(0, TDBGrid1->col()));
        if (date)
            Last_Not_Found = false;
        return true;
    case Qt::Key_Down:
        if (r < Shown_List().rowCount() - 1)
            TDBGrid1->setCurrentCell(r + 1, qMax(0, TDBGrid1->col()));
        if (date)
            Last_Not_Found = false;
        return true;
    case Qt::Key_Right:
        Find_Next();
        return !date ? false : true;
    case Qt::Key_Left:
        Find_Previous();
        return !date ? false : true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (date)
            MyDate_Enter();
        else
            Text1_Enter();
        return true;
    case Qt::Key_Escape:
        if (date)
            MyDate_Esc();
        else
            Text1_Esc();
        return true;
    default:
        break;
    }
    if (!date && (ke->text() == QLatin1String("'") || ke->text() == QLatin1String("\"")))
        return true;
    return false;
}

void LookupWindow::End_Window(bool confirmed)
{
    m_confirmed = confirmed;
    m_ending = true;
    if (confirmed)
        QDialog::accept();
    else
        QDialog::reject();
    hide();
    m_ending = false;
}

void LookupWindow::keyPressEvent(QKeyEvent *event)
{
    const int code = event->key() == Qt::Key_Menu ? 93 : DataGrid::Key_Code(event->key());
    if (Form_KeyDown(code, Shift_Of(event->modifiers())))
        return;
    QDialog::keyPressEvent(event);
}

void LookupWindow::reject()
{
    // Esc on the window or its close box: the same as the Cancel button.
    if (m_ending)
        QDialog::reject();
    else
        Cancel_Window();
}
