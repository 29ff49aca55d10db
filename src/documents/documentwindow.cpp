#include "documents/documentwindow.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/helpers.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "core/storeddate.h"
#include "core/textwidth.h"
#include "lookup/BillSrHelp.h"
#include "masters/editlock.h"
#include "platform/datalabel.h"
#include "platform/keyrules.h"
#include "platform/leavecheck.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "records/formsetup.h"
#include "records/numbering.h"
#include "records/posting.h"
#include "viewer/RepForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegularExpression>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QColor Focus_Colour(255, 192, 192);

// The connector's code for a session lost while a statement ran.
constexpr unsigned Session_Lost_Code = 2013;

std::function<void()> &Series_Picker()
{
    static std::function<void()> picker;
    return picker;
}

bool User_Move(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
}

QString Ledger_List_Sql(bool withBalance)
{
    return QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,c.CT_NAME as `Account Type`")
        + (withBalance ? QStringLiteral(",Cl_Bal as `Closing Balance`") : QString()) + QStringLiteral(" From master inner join ")
        + Common_Db_Name + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
}

} // namespace

Single_Pick Document_List(const QString &sql, const QString &heading)
{
    return {.sql = sql, .conn = QStringLiteral("MainConn"), .heading = heading, .searchCol = 1, .field1 = QStringLiteral("Autotrno")};
}

Paged_List Bill_List_Pages(const QString &table, const QString &kind)
{
    QString where = kind.trimmed();
    if (where.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
        where = where.mid(6).trimmed();
    // Only a kind that names both its modes reads the index in its order;
    // any other list is read whole, as one sort is cheaper than one a page.
    static const QRegularExpression bothModes(QStringLiteral("^EntryMode\\s*=\\s*\\d+\\s+And\\s+BillMode\\s*=\\s*\\d+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!bothModes.match(where).hasMatch())
        return Paged_List();
    Paged_List list;
    // Named by their table: the page after a bill joins that bill again.
    list.sources = {table + QStringLiteral(".Autotrno"), table + QStringLiteral(".BillNo"), table + QStringLiteral(".BillDate"),
                    QStringLiteral("MASTER.Ac_Code"), QStringLiteral("MASTER.Ac_Name"), table + QStringLiteral(".NetAmount")};
    list.columns = list.sources.join(QLatin1Char(','));
    list.from = table + QStringLiteral(" inner join MASTER ON ") + table + QStringLiteral(".PartyAuto =MASTER.Autotrno");
    // Counted against the ledgers' keys gathered once (distinct keeps them
    // gathered) rather than a ledger looked up bill by bill: the same bills
    // with their party, at a third of the cost.
    list.countFrom = table + QStringLiteral(" inner join (select distinct Autotrno from MASTER) Pg_Parties on Pg_Parties.Autotrno = ")
        + table + QStringLiteral(".PartyAuto");
    list.where = where;
    list.keyTable = table;
    list.order = {QStringLiteral("BillDate"), QStringLiteral("BillNo"), QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"),
                  QStringLiteral("Autotrno")};
    list.keyColumn = 0;
    return list;
}

bool Into_Own_List(const QComboBox *combo)
{
    const QWidget *now = QApplication::focusWidget();
    const QWidget *list = combo ? combo->view() : nullptr;
    return now && list && (now == list || now->window() == list->window());
}

void Document_Window::Set_Series_Picker(std::function<void()> picker)
{
    Series_Picker() = std::move(picker);
}

// ---- building ---------------------------------------------------------------

Document_Window::~Document_Window()
{
    Forget_Lost_Action(this);
}

Document_Window::Document_Window(Document_Settings settings, QWidget *parent) : QDialog(parent), m_document(std::move(settings))
{
    setObjectName(m_document.windowName);
    setWindowTitle(m_document.windowTitle.isEmpty() ? m_document.title : m_document.windowTitle);
    m_outer = new QVBoxLayout(this);
    LblTitle = new QLabel(m_document.title, this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setProperty("Tag", QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LblTitle->setFont(big);
    m_outer->addWidget(LblTitle);

    if (m_document.headerFrame.isEmpty()) {
        m_headerParent = this;
        m_header = new QGridLayout;
        m_outer->addLayout(m_header);
    } else {
        auto *frame = new QGroupBox(this);
        frame->setObjectName(m_document.headerFrame);
        m_headerParent = frame;
        m_header = new QGridLayout(frame);
        m_outer->addWidget(frame);
    }
}

void Document_Window::Place(const QString &caption, QWidget *w, int cells)
{
    const int row = m_cell / m_flowColumns, column = (m_cell % m_flowColumns) * 2;
    if (!caption.isNull()) {
        auto *label = new QLabel(caption, m_headerParent);
        if (m_document.captionsNameBoxes)
            label->setBuddy(w);
        m_header->addWidget(label, row, column);
    }
    m_header->addWidget(w, row, column + 1, 1, m_wideSpans ? cells * 2 - 1 : cells);
    m_cell += cells;
    if (MSK.value(0) == w)
        m_dateName = caption;
    if (w->focusPolicy() != Qt::NoFocus)
        m_lastHeaderControl = w;
}

void Document_Window::Place_To_Row_End(QWidget *w)
{
    const int row = m_cell / m_flowColumns, column = (m_cell % m_flowColumns) * 2;
    m_header->addWidget(w, row, column, 1, m_flowColumns * 2 - column);
    m_cell = (row + 1) * m_flowColumns;
}

void Document_Window::Place_At(const QString &caption, QWidget *w, int row, int column, int span)
{
    auto *label = new QLabel(caption, m_headerParent);
    if (m_document.captionsNameBoxes)
        label->setBuddy(w);
    m_header->addWidget(label, row, column);
    m_header->addWidget(w, row, column + 1, 1, span);
    if (MSK.value(0) == w)
        m_dateName = caption;
}

QLineEdit *Document_Window::Box(int index, QWidget *parent, const QString &column, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt_%1").arg(index));
    Bind_Control(box, column, hint);
    // Text boxes hold what their column holds; lookups and numbers store no text.
    if (hint.isEmpty()) {
        Limit_Text_Box(box, m_document.table, column);
    } else if (Is_Number_Hint(hint)) {
        if (m_document.numbersRightAligned)
            box->setAlignment(Qt::AlignRight);
        if (m_document.figureGuard)
            Bound_Figure_Box(box);
    }
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, index] { Txt_Changed(index); });
    txt[index] = box;
    return box;
}

MaskDateBox *Document_Window::Date_Box(int index, QWidget *parent, const QString &column)
{
    auto *box = new MaskDateBox(parent);
    box->setObjectName(QStringLiteral("MSK_%1").arg(index));
    Bind_Control(box, column);
    box->installEventFilter(this);
    MSK[index] = box;
    return box;
}

QComboBox *Document_Window::Combo(const char *name, QWidget *parent, const QString &column, const QStringList &items,
                                  const QList<int> &data)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i)
        c->addItem(items.at(i), data.at(i));
    Bind_Control(c, column, QString(), 1);
    c->installEventFilter(this);
    // Return in the dropped list picks and moves on at once, as in the
    // masters; the window's own rule decides when the list drops.
    Drop_Down_On_Focus(c, [this, c] { Focus_Next(c); }, nullptr, false);
    return c;
}

QLabel *Document_Window::Bound_Label(QWidget *parent, const QString &name, const QString &column, const QString &hint, bool shown)
{
    QLabel *label = Data_Label(parent);
    label->setObjectName(name);
    Bind_Control(label, column, hint);
    label->setVisible(shown);
    if (!shown && m_document.hiddenLabelsOffScreen)
        label->setAttribute(Qt::WA_DontShowOnScreen);
    if (Is_Number_Hint(hint)) {
        // A figure is one word: it keeps its own width.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    label->setMinimumWidth(70);
    return label;
}

QLabel *Document_Window::Ledger_Labels(int index, QWidget *parent)
{
    const QString column = index == 1 ? QStringLiteral("AcAuto") : QStringLiteral("PartyAuto");
    const QString prefix = index == 1 ? QStringLiteral("lblAc") : QStringLiteral("lblParty");
    QLabel *id = Bound_Label(parent, prefix + QStringLiteral("Auto"), column, QStringLiteral("num"), false);
    QLabel *name = Bound_Label(parent, prefix + QStringLiteral("Name"), column, QStringLiteral("Master»Ac_Name"));
    name->setMinimumWidth(200);
    (index == 1 ? lblAcAuto : lblPartyAuto) = id;
    (index == 1 ? lblAcName : lblPartyName) = name;
    return name;
}

void Document_Window::Add_Quick_Ledger(const Quick_Ledger_Settings &settings)
{
    FrameSaleDtl = new Quick_Ledger_Frame(settings, this);
    m_outer->addWidget(FrameSaleDtl);
    FrameSaleDtl->Created = [this](qint64 id, const QString &name) {
        const bool account = New_Ledger_For_Account;
        (account ? lblAcAuto : lblPartyAuto)->setText(QString::number(id));
        (account ? lblAcName : lblPartyName)->setText(name);
        txt[account ? m_document.focusAfterNewAccount : m_document.focusAfterNewParty]->setFocus();
    };
    FrameSaleDtl->Cancelled = [this] {
        if (New_Ledger_For_Account && m_document.focusAfterCancelledAccount >= 0) {
            txt[m_document.focusAfterCancelledAccount]->setFocus();
            return;
        }
        const int box = New_Ledger_For_Account ? 1 : 2;
        Txt_F10(box);
        txt[box]->setFocus();
    };
}

void Document_Window::Add_Record_Buttons()
{
    QBoxLayout *row = nullptr;
    if (m_document.buttonFrame) {
        Frame2 = new QFrame(this);
        Frame2->setObjectName(QStringLiteral("Frame2"));
        row = new QHBoxLayout(Frame2);
    } else {
        row = new QHBoxLayout;
    }
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, row);
    LblREcNo = new QLabel(Frame2 ? static_cast<QWidget *>(Frame2) : this);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    row->addWidget(LblREcNo);
    if (Frame2)
        m_outer->addWidget(Frame2);
    else
        m_outer->addLayout(row);
    // An action whose fate could not be told is asked again before a new
    // document is begun, as before every other change.
    Connect_Record_Buttons(this, *this,
                           {.add = [this] {
                                if (Lost_Action_Resolved())
                                    CmdAdd_Click();
                            },
                            .edit = [this] { CmdEdit_Click(); },
                            .save = [this] { CmdSave_Click(); },
                            .cancel = [this] { CmdCancel_Click(); },
                            .remove = [this] { CmdDelete_Click(); },
                            .view = [this] { CmdView_Click(); },
                            .print = [this] { CmdPrint_Click(); },
                            .move = [this](int mode) { Navigate(mode); }});
}

void Document_Window::Finish_Building()
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// ---- small helpers ----------------------------------------------------------

double Document_Window::Value_Of(const QLabel *label) const
{
    return label ? Leading_Number(label->text()) : 0;
}

double Document_Window::Value_Of(int index) const
{
    return txt.contains(index) ? Leading_Number(txt[index]->text()) : 0;
}

void Document_Window::Focus_Next(QWidget *from)
{
    if (from)
        from->setFocus();
    focusNextChild();
}

void Document_Window::Show_Record_Count()
{
    LblREcNo->setText(m_document.countCaption + QString::number(Year_Conn.scalar(m_document.countSql).toLongLong()));
}

QString Document_Window::Ledger_Id(const QString &code) const
{
    return Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
}

QString Document_Window::Ledger_Field(const QString &id, const QString &column) const
{
    return Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, column);
}

// ---- loading and browsing ---------------------------------------------------

void Document_Window::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Grids_Setup();
    Is_Adding = false;
    Is_Editing = false;
    const QVariant newest = Year_Conn.scalar(m_document.newestSql);
    if (!newest.isValid() || newest.isNull()) {
        Record_Id = 0;
        Empty_State();
    } else {
        Record_Id = newest.toInt();
        Set_Form_Controls(this, false, true, false);
        Set_Button_State(this, true, false, 0);
        Show_Record(Record_Id);
    }
    Show_Record_Count();
    Browse_Ended();
}

void Document_Window::Empty_State()
{
    XArray *array = Entry_Array();
    Set_Form_Controls(this, false, true, false, array, array != nullptr);
    Grids_Emptied();
    Set_Button_State(this, false, true, 0);
}

bool Document_Window::Show_Record(qint32 id)
{
    Record_Showing();
    qint32 found = id;
    const bool loaded = Load_Form_Record(this, m_document.table, found, Year_Conn);
    Record_Loaded(id, loaded);
    if (loaded)
        m_unshownId = 0;
    return loaded;
}

bool Document_Window::Show_Stored_Record(qint32 id)
{
    // The loads take any failure for a document not found; a server gone
    // meanwhile is no answer about the document, and is raised as such.
    const quint64 before = Year_Conn.unreachableMet();
    const bool loaded = Show_Record(id);
    if (Year_Conn.unreachableMet() != before) {
        m_unshownId = id;
        throw db::DbError(db::ErrorKind::Connection, Session_Lost_Code,
                          db::Lost_Connection_Text(Year_Conn.params(),
                                                   QStringLiteral("the window was reading the %1 back.").arg(m_document.documentName),
                                                   db::Server_Seen::Unknown));
    }
    return loaded;
}

bool Document_Window::Show_Newest()
{
    const QVariant newest = Year_Conn.scalar(m_document.newestAfterDeleteSql);
    const bool found = newest.isValid() && !newest.isNull();
    if (found) {
        Record_Id = newest.toInt();
        // Whatever document was shown before (the first, say, now deleted),
        // every move is open again from the newest, as after a load.
        Set_Button_State(this, true, false, 0);
        Show_Record(Record_Id);
    } else {
        Record_Id = 0;
        Empty_State();
    }
    // A delete here or on another workstation changed how many there are.
    Show_Record_Count();
    return found;
}

void Document_Window::Navigate(int mode)
{
    if (mode != 4)
        Kept_Id = Record_Id;
    const qint32 reached = Move_Record(m_document.table, mode, Record_Id, Year_Conn, this, m_document.kindFilter);
    // Nothing before the first or after the last: the window stays where it is.
    Record_Id = (reached == 0 && (mode == 2 || mode == 3)) ? Kept_Id : reached;
    Show_Record(Record_Id);
}

void Document_Window::CmdView_Click()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Show_Single_Pick(m_document.view);
    QApplication::restoreOverrideCursor();
    if (!Help_Value1.trimmed().isEmpty()) {
        Kept_Id = Record_Id;
        Record_Id = qint32(Leading_Number(Help_Value1));
        Show_Record(Record_Id);
    }
    Browse_Ended();
}

// ---- add, edit, save, cancel, delete ----------------------------------------

void Document_Window::CmdAdd_Click()
{
    Kept_Id = Record_Id;
    Record_Id = 0;
    m_unsettledSaveId = 0;
    Set_Button_State(this, false, false, 0);
    Is_Adding = true;
    Is_Editing = false;
    XArray *array = Entry_Array();
    Set_Form_Controls(this, false, true, true, array, array != nullptr);
    Grids_Reset();
}

bool Document_Window::Number_From_Series()
{
    Bill_Series.clear();
    if (Series_Picker())
        Series_Picker()();
    else
        Show_Bill_Sr_Help();
    Add_Series = Bill_Series;
    if (Add_Series.isEmpty()) {
        // No series was chosen (or there is none): the Add is withdrawn, so
        // the window is as it was before it, Exit and Esc leave it and Add
        // starts again.
        CmdCancel_Click();
        CmdAdd->setFocus();
        return false;
    }
    txt[0]->setText(Get_Next_Bill_No(Add_Series));
    txt[0]->setReadOnly(true);
    return true;
}

void Document_Window::Number_Box_For_Entry(bool adding)
{
    if (!adding)
        txt[0]->setReadOnly(true);
}

Edit_Flag Document_Window::Start_Edit(qint32 id)
{
    // The flag is read and taken under the row's lock, and the posting
    // taken back with it: all of it, or none.
    // Run again from the start when the server breaks a deadlock with it.
    Edit_Flag flag = Edit_Flag::Missing;
    Run_Action(Year_Conn, [&] {
        flag = Read_Edit_Flag(m_document.table, id);
        if (flag == Edit_Flag::Free) {
            Take_Back(id);
            Set_Edit_Flag(m_document.table, id, true);
            Hold_Edit(Year_Conn, m_document.table, id, m_document.windowName);
        }
    });
    return flag;
}

void Document_Window::CmdEdit_Click()
{
    if (Record_Id == 0 || !Lost_Action_Resolved())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Edit_Flag flag = Edit_Flag::Missing;
    const qint32 id = Record_Id;
    const auto opened = [this, id] {
        if (In_Entry())
            return;
        // Moved on meanwhile, or never shown since an action stored it:
        // brought to the document held, as stored.
        if (Record_Id != id || m_unshownId == id) {
            Server_Asked();
            Record_Id = id;
            Show_Stored_Record(id);
        }
        Edit_Shown();
    };
    Told_Action told = Told(Action_Kind::Edit, Shown_Document(), [opened](bool started) {
        if (started)
            opened();
    });
    told.carriedOut = [&] { return flag == Edit_Flag::Free; };
    // Once its start is stored, the window is in Edit: now, or before its
    // next change when the server went right after the start.
    told.shown = opened;
    Action_Done done;
    try {
        done = Run_Told_Action(Year_Conn, [&] { flag = Start_Edit(id); }, told);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), m_document.editErrorStyle, Error_Title());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (flag == Edit_Flag::Held) {
        if (!Own_Edit_Resumed(id))
            Show_Row_In_Use(Title(), Edit_Holder_Text(Year_Conn, m_document.table, Record_Id));
        return;
    }
    if (flag == Edit_Flag::Missing) {
        // Another workstation deleted it meanwhile: show what there is now.
        if (m_document.missingEditShowsNewest)
            Show_Newest();
        return;
    }
    if (!done.told.isEmpty())
        Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation, Title());
}

// The document held in Edit by this run through this kind of window, its
// start stored and never shown (the server gone right after it, the window
// closed meanwhile), and shown by no other window of this run: its edit
// goes on, nothing taken out again.
bool Document_Window::Own_Edit_Resumed(qint32 id)
{
    for (const Document_Window *window : Open_Windows_Of<Document_Window>())
        if (window != this && window->Record_Id == id && window->m_document.table == m_document.table)
            return false;
    try {
        if (!Edit_Held_Here(Year_Conn, m_document.table, id, m_document.windowName))
            return false;
        Edit_Shown();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), m_document.editErrorStyle, Error_Title());
    }
    return true;
}

// The document whose edit has started, open for changes.
void Document_Window::Edit_Shown()
{
    Kept_Id = Record_Id;
    Edit_Starting();
    Set_Form_Controls(this, false, false, true);
    Number_Box_For_Entry(false);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    Edit_Started();
    MSK[0]->setFocus();
}

bool Document_Window::Lost_Action_Resolved()
{
    // Once it happened, the window is where that action left it.
    const Action_Fate fate = Settle_Lost_Action(Year_Conn, this);
    return fate == Action_Fate::None || fate == Action_Fate::Not_Happened;
}

QString Document_Window::Shown_Document() const
{
    const QString number = txt[0]->text().trimmed();
    return number.isEmpty() ? m_document.documentName : m_document.documentName + QLatin1Char(' ') + number;
}

Told_Action Document_Window::Told(Action_Kind kind, const QString &document, std::function<void(bool)> settled)
{
    return Told_For(this, kind, document, std::move(settled));
}

// The entry done: the stored document shown as a Save leaves it.
void Document_Window::Saved_Entry_Shown(qint32 id)
{
    Saved_Entry_Left(id);
    Show_Stored_Record(Record_Id);
    Show_Record_Count();
    CmdAdd->setFocus();
}

void Document_Window::Saved_Entry_Left(qint32 id)
{
    if (!In_Entry())
        return;
    Record_Id = id;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Entry_Ended();
}

bool Document_Window::CmdSave_Click()
{
    // An action before it whose fate was not known: it may be stored already.
    if (!Lost_Action_Resolved())
        return false;
    if (!Save_Checks())
        return false;
    const bool newDocument = Is_Adding;
    const QString shownNo = txt[0]->text().trimmed();
    QString number = shownNo;
    qint32 saved = 0;
    QString editLost; // what ended the edit, when something did
    // The id the save wrote, for a save whose fate is told only later.
    const auto savedId = std::make_shared<qint32>(0);
    Told_Action told;
    told.kind = Action_Kind::Save;
    told.owner = this;
    // Once stored, the entry ends: shown again, or left as keyed when the
    // server cannot show it now.
    told.shown = [this, savedId] {
        if (In_Entry())
            Saved_Entry_Shown(*savedId);
    };
    told.unshown = [this, savedId] {
        Saved_Entry_Left(*savedId);
        CmdAdd->setFocus();
    };
    told.document = [&] {
        return number.isEmpty() ? QStringLiteral("this ") + m_document.documentName : m_document.documentName + QLatin1Char(' ') + number;
    };
    told.lookUp = [&] {
        return newDocument ? QStringLiteral("%1 %2 in the window's View list").arg(m_document.documentName, number)
                           : QStringLiteral("%1 %2 (View): whether it shows what was keyed").arg(m_document.documentName, number);
    };
    Action_Done done;
    // A save of this add whose fate could not be told may have stored it:
    // found in the books, it is shown, and never stored a second time.
    if (newDocument && m_unsettledSaveId != 0) {
        const qint32 id = m_unsettledSaveId;
        try {
            if (Entry_Stored(id)) {
                m_unsettledSaveId = 0;
                *savedId = id;
                number = shownNo;
                done = Stored_Before(told, Year_Conn.params());
                Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation,
                        m_document.saveErrorsTitled ? m_document.messageTitle : QString());
                return true;
            }
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbCritical, m_document.saveErrorsTitled ? m_document.messageTitle : QString());
            return false;
        }
        m_unsettledSaveId = 0;
    }
    try {
        // Run again from the start when the server breaks a deadlock with it.
        done = Run_Told_Action(
            Year_Conn,
            [&] {
                // The number is taken now, under the series' row lock: another
                // window may have saved the number proposed at Add meanwhile.
                if (newDocument && !Add_Series.isEmpty()) {
                    const QString taken = Take_Bill_No(Add_Series, shownNo, m_document.table, Record_Id);
                    number = taken.isEmpty() ? shownNo : taken;
                    txt[0]->setText(number);
                }
                // An edit put back meanwhile as a dead workstation's would be posted twice.
                if (!newDocument && m_document.holdsEdits && !Edit_Still_Held(Year_Conn, m_document.table, Record_Id)) {
                    editLost = Edit_Lost_Message(Year_Conn, m_document.table, Record_Id);
                    throw db::DbError(db::ErrorKind::Other, 0, editLost);
                }
                // However the save was reached, the document is stored only
                // with a date its date box takes.
                if (MSK.contains(0))
                    Refuse_Stored_Date(MSK[0]->maskText(),
                                       {.name = m_dateName.isEmpty() ? QStringLiteral("Date") : m_dateName,
                                        .blankAllowed = !m_document.blankDateRefused,
                                        .anyYear = !m_document.dateInYear});
                bool adding = Is_Adding;
                saved = Save_Form_Record(this, m_document.table, Save_Target(), Year_Conn, adding);
                if (saved == 0)
                    throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
                *savedId = saved;
                Store_With_Header(saved);
                // The series moves with the stored bill, never without it.
                if (newDocument && !Add_Series.isEmpty())
                    Record_Bill_No_Used(Add_Series, number);
                if (!newDocument && m_document.holdsEdits)
                    Release_Edit(Year_Conn, m_document.table, saved);
            },
            told, m_document.saveAttempts);
    } catch (const std::exception &e) {
        if (number != shownNo)
            txt[0]->setText(shownNo);
        // Nothing was written: the document stays on screen to be saved again or cancelled.
        if (const auto *lost = dynamic_cast<const Lost_Action *>(&e)) {
            // What it wrote, asked for at the next Save should its fate stay untold.
            if (lost->unknown() && newDocument)
                m_unsettledSaveId = *savedId;
            Msg_Box(lost->text(), vbCritical, m_document.saveErrorsTitled ? m_document.messageTitle : QString());
            return false;
        }
        if (const auto *refused = dynamic_cast<const Date_Refused *>(&e)) {
            Msg_Box(refused->text(), vbInformation, Application_Title);
            if (MSK.contains(0) && MSK[0]->isEnabled() && MSK[0]->isVisible())
                MSK[0]->setFocus();
            return false;
        }
        const auto *error = dynamic_cast<const db::DbError *>(&e);
        if (error && error->text() == Bill_Below_Received_Message) {
            Msg_Box(Bill_Below_Received_Message, vbExclamation, QString());
            return false;
        }
        // Entries another workstation held: who held them, and that nothing was stored.
        if (error && Is_Lock_Conflict(*error)) {
            Msg_Box(error->text(), vbExclamation, m_document.saveErrorsTitled ? m_document.messageTitle : QString());
            return false;
        }
        Msg_Box(!editLost.isEmpty() ? editLost : Save_Failed_Message(), vbCritical,
                m_document.saveErrorsTitled ? m_document.messageTitle : QString());
        return false;
    }
    if (number != shownNo)
        Show_Bill_No_Moved(shownNo, number);
    Saved();
    if (!done.told.isEmpty())
        Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation,
                m_document.saveErrorsTitled ? m_document.messageTitle : QString());
    return true;
}

bool Document_Window::Entry_Stored(qint32 id)
{
    return Year_Conn.scalar(QStringLiteral("select count(*) from %1 where autotrno = %2").arg(m_document.table).arg(id)).toInt() > 0;
}

void Document_Window::Entry_Ended()
{
    m_unsettledSaveId = 0;
    Is_Adding = false;
    Is_Editing = false;
    Add_Series.clear();
    txt[0]->setReadOnly(false);
    Entry_Closed();
}

void Document_Window::Put_Back_Edit()
{
    // The stored document is unchanged: it is posted again as it stands.
    Run_Action(Year_Conn, [&] {
        // Put back already as a dead workstation's: nothing left to undo.
        if (Edit_Still_Held(Year_Conn, m_document.table, Record_Id)) {
            Post(Record_Id);
            Set_Edit_Flag(m_document.table, Record_Id, false);
            Release_Edit(Year_Conn, m_document.table, Record_Id);
        }
    });
}

Document_Window::Entry_Undo Document_Window::Undo_Entry()
{
    // A new document was never written before its Save: there is nothing to remove.
    if (Is_Editing && Record_Id != 0)
        Put_Back_Edit();
    return Entry_Undo::Undone;
}

bool Document_Window::CmdCancel_Click()
{
    // An action before it whose fate was not known: giving up the entry
    // would remove what may be stored.
    if (!Lost_Action_Resolved())
        return false;
    const qint32 id = Record_Id;
    const bool editing = Is_Editing;
    const QString number = txt[0]->text();
    Entry_Undo undone = Entry_Undo::Undone;
    Told_Action told = Told(Action_Kind::Cancel, (editing ? QStringLiteral("the edit of ") : QStringLiteral("the new ")) + Shown_Document(),
                            [this, id, editing](bool cancelled) {
                                if (cancelled && In_Entry() && Record_Id == id && Is_Editing == editing)
                                    Cancel_Shown();
                            });
    told.carriedOut = [&] { return undone == Entry_Undo::Undone; };
    // Once stored, the entry ends: the document shown as it was, or the
    // window out of its entry when the server cannot show it now.
    told.shown = [this] {
        Server_Asked();
        Cancel_Shown();
    };
    told.unshown = [this, editing, number] { Cancel_Left(editing, number); };
    Action_Done done;
    try {
        done = Run_Told_Action(Year_Conn, [&] { undone = Undo_Entry(); }, told);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, Error_Title());
        return false;
    }
    if (undone == Entry_Undo::Found_Saved) {
        // A save told as lost reached the server after all: the document stays, as saved.
        const QString document = Shown_Document();
        try {
            Saved_Entry_Shown(Record_Id);
        } catch (const db::DbError &) {
            // Out of the entry all the same, on the document; Edit shows it first.
        }
        Msg_Box(Sentence(document)
                    + QStringLiteral(" is in the books: its save reached the server after all, so Cancel leaves it as it "
                                     "was saved."),
                vbInformation, Title());
        return true;
    }
    if (!done.told.isEmpty())
        Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation, Title());
    return true;
}

// Asked before a step after an action shows the document: the read that
// shows it takes a server it cannot reach for a document not found.
void Document_Window::Server_Asked()
{
    Year_Conn.scalar(QStringLiteral("select 1"));
}

// The window once an add or an edit is given up while the server cannot
// show the document: out of the entry, nothing keyed shown as stored, on
// the document it was on (its number kept), which Edit shows as stored
// before it opens it.
void Document_Window::Cancel_Left(bool editing, const QString &number)
{
    Entry_Ended();
    XArray *array = Entry_Array();
    Set_Form_Controls(this, false, true, false, array, array != nullptr);
    Grids_Emptied();
    Record_Id = Kept_Id;
    if (Record_Id == 0) {
        Empty_State();
        return;
    }
    Set_Button_State(this, true, false, 0);
    if (editing)
        txt[0]->setText(number);
    m_unshownId = Record_Id;
}

// The window once an add or an edit is given up: the document shown before it.
void Document_Window::Cancel_Shown()
{
    Entry_Ended();
    XArray *array = Entry_Array();
    Set_Form_Controls(this, false, true, false, array, array != nullptr);
    Set_Button_State(this, true, false, 0);
    Record_Id = Kept_Id;
    if (Record_Id != 0 && Show_Stored_Record(Record_Id)) {
        if (m_document.cancelShowsNewest) {
            Show_Record_Count();
            CmdAdd->setFocus();
        }
        return;
    }
    if (Record_Id != 0 && m_document.cancelTellsLost)
        Msg_Box(QStringLiteral("Cannot Display Record !!! ") + QStringLiteral("\r\n") + QStringLiteral(" Some serious problem occured !!! "),
                vbCritical, Title());
    if (m_document.cancelShowsNewest) {
        Show_Newest();
        CmdAdd->setFocus();
        return;
    }
    Record_Id = 0;
    Empty_State();
}

Edit_Flag Document_Window::Delete_Stored(qint32 id)
{
    Edit_Flag flag = Edit_Flag::Missing;
    Run_Action(Year_Conn, [&] {
        flag = Read_Edit_Flag(m_document.table, id);
        if (flag == Edit_Flag::Free)
            Remove_Stored(id);
    });
    return flag;
}

void Document_Window::CmdDelete_Click()
{
    if (!Lost_Action_Resolved())
        return;
    const bool yes = Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) == vbYes;
    if (yes && Record_Id != 0) {
        Edit_Flag flag = Edit_Flag::Missing;
        const qint32 id = Record_Id;
        const QString document = Shown_Document();
        Told_Action told = Told(Action_Kind::Delete, document, [this, id](bool deleted) {
            if (deleted && Record_Id == id && !In_Entry())
                Deleted_Shown();
        });
        told.lookUp = [document] { return document + QStringLiteral(" in the window's View list"); };
        told.carriedOut = [&] { return flag == Edit_Flag::Free; };
        // Once stored, the newest document shown; the window emptied when
        // the server cannot show it now.
        told.shown = [this] { Deleted_Shown(); };
        told.unshown = [this] { Deleted_Left(); };
        Action_Done done;
        try {
            done = Run_Told_Action(Year_Conn, [&] { flag = Delete_Stored(id); }, told);
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Error_Title());
            return;
        }
        // A document another user is editing has its posting taken back and
        // would be stored again by his Save: it stays.
        if (flag == Edit_Flag::Held) {
            Show_Row_In_Use(Title(), Edit_Holder_Text(Year_Conn, m_document.table, Record_Id));
            return;
        }
        if (flag == Edit_Flag::Free) {
            Msg_Box(done.told.isEmpty() ? QStringLiteral(" Record Deleted ") : done.told,
                    done.unshown ? vbExclamation : vbInformation, Title());
            return;
        }
    } else if (!m_document.refusedDeleteShowsNewest) {
        return;
    }
    Deleted_Shown();
}

// The window once the document on screen is deleted and the server cannot
// show another now: empty, as a year without documents.
void Document_Window::Deleted_Left()
{
    Record_Id = 0;
    Empty_State();
    Browse_Ended();
}

// The window once the document on screen is deleted (or the delete refused
// where that shows the newest): the newest document.
void Document_Window::Deleted_Shown()
{
    if (!Show_Newest() && !m_document.emptyCaption.isEmpty())
        LblREcNo->setText(m_document.emptyCaption);
    Browse_Ended();
}

void Document_Window::done(int result)
{
    // An edit whose start is stored and not yet shown is brought into Edit
    // first, so that closing gives it up as any edit.
    if (Lost_Show_Pending(this))
        Lost_Action_Resolved();
    // No half-keyed document, taken-back posting or held edit flag is left behind.
    if (In_Entry() && !CmdCancel_Click())
        return;
    QDialog::done(result);
}

void Document_Window::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            QDialog::done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Document_Window::Show_Document_Print(const std::function<void(qint32)> &prepare)
{
    if (Record_Id == 0)
        return;
    try {
        prepare(Record_Id);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, Error_Title());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RepForm::Show_Report(this);
    QApplication::restoreOverrideCursor();
}

// ---- the account and party boxes --------------------------------------------

void Document_Window::Entry_Type_Ledgers(const QString &srNo)
{
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * From EntryType where SrNo='") + srNo + '\'');
    if (rs.isEmpty())
        return;
    auto ledger = [&](const char *column, QLabel *id, QLineEdit *code, QLabel *name) {
        const QVariant v = rs.valueAt(0, rs.fieldIndex(QLatin1String(column)));
        const QString ledgerId = (!v.isValid() || v.isNull()) ? QStringLiteral("0") : db::Recordset::toText(v);
        id->setText(ledgerId);
        if (!name)
            return;
        code->setText(Ledger_Field(ledgerId, QStringLiteral("Ac_Code")));
        name->setText(Ledger_Field(ledgerId, QStringLiteral("Ac_Name")));
    };
    ledger("AcAuto", lblAcAuto, txt.value(1), lblAcName);
    ledger("PartyAuto", lblPartyAuto, txt.value(2), lblPartyName);
}

void Document_Window::Offer_New_Ledger(int index)
{
    // A user refused the ledger master picks a ledger instead, as with No.
    if (Msg_Box(QStringLiteral("Do You Want to Create New Ledger..."), vbInformation | vbYesNo, QString()) != vbYes
        || !Open_Quick_Ledger(index == 1))
        Txt_F10(index);
}

void Document_Window::Txt_F10(int index)
{
    if ((index != 1 || !lblAcAuto) && (index != 2 || !lblPartyAuto))
        return;
    Single_Pick pick;
    if (index == 1) {
        pick = {.sql = Ledger_List_Sql(false), .conn = QStringLiteral("MainConn"),
                .heading = QStringLiteral("    L E D G E R   M A S T E R   H E L P     "), .searchCol = m_document.accountSearchCol,
                .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Ac Code"), .field3 = QStringLiteral("Ac Name")};
    } else if (m_document.partyPick.sql.isEmpty()) {
        // The common database's name is known once a year is open.
        pick = {.sql = Ledger_List_Sql(true), .conn = QStringLiteral("MainConn"), .heading = QStringLiteral("<------ Party Help ------->"),
                .searchCol = m_document.partySearchCol, .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Ac Code"),
                .field3 = QStringLiteral("Ac Name")};
    } else {
        pick = m_document.partyPick;
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Show_Single_Pick(pick);
    QApplication::restoreOverrideCursor();
    if (Help_Value1.trimmed().isEmpty())
        return;
    (index == 1 ? lblAcAuto : lblPartyAuto)->setText(QString::number(qint64(Leading_Number(Help_Value1))));
    txt[index]->setText(Help_Value2);
    (index == 1 ? lblAcName : lblPartyName)->setText(Help_Value3);
}

void Document_Window::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    const QString code = box->text().trimmed();
    if (index == 1 && lblAcAuto) {
        if (code.isEmpty()) {
            Txt_F10(1);
            return;
        }
        if (m_document.trimsCodes)
            box->setText(code);
        const QString id = Ledger_Id(code);
        lblAcAuto->setText(id);
        if (Leading_Number(id) == 0) {
            if (m_document.quickLedgerForAccount)
                Offer_New_Ledger(1);
            else
                Txt_F10(1);
            return;
        }
        lblAcName->setText(Ledger_Field(id, QStringLiteral("Ac_Name")));
        Account_Known(id);
        Focus_Next(box);
        return;
    }
    if (index == 2 && lblPartyAuto) {
        if (code.isEmpty()) {
            if (m_document.emptyPartyClearsId)
                lblPartyAuto->setText(QStringLiteral("0"));
            Txt_F10(2);
            return;
        }
        if (m_document.trimsCodes)
            box->setText(code);
        const QString id = Ledger_Id(code);
        lblPartyAuto->setText(id);
        lblPartyName->setText(Ledger_Field(id, QStringLiteral("Ac_Name")));
        if (m_document.partyFillsPlaceOfSupply && txt.contains(10))
            txt[10]->setText(Ledger_Field(id, QStringLiteral("F_State")));
        if (Leading_Number(id) != 0)
            Focus_Next(box);
        else
            Offer_New_Ledger(2);
        return;
    }
    Focus_Next(box);
}

bool Document_Window::Txt_Validate(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box || (index == 1 && !lblAcAuto) || (index == 2 && !lblPartyAuto) || (index != 1 && index != 2))
        return true;
    if (FrameSaleDtl && FrameSaleDtl->Showing())
        return true;
    const QString code = box->text().trimmed();
    if (code.isEmpty()) {
        Txt_F10(index);
        return false;
    }
    if (m_document.trimsCodes)
        box->setText(code);
    const QString id = Ledger_Id(code);
    (index == 1 ? lblAcAuto : lblPartyAuto)->setText(id);
    (index == 1 ? lblAcName : lblPartyName)->setText(Ledger_Field(id, QStringLiteral("Ac_Name")));
    if (Leading_Number(id) == 0) {
        Txt_Enter(index);
        return false;
    }
    return index == 1 || Party_Left(id);
}

bool Document_Window::Date_Validate(int index)
{
    return Validate_Date_Field(MSK[index], index == 0 && m_document.blankDateRefused, m_document.dateInYear);
}

// ---- the quick new-ledger frame ---------------------------------------------

bool Document_Window::Open_Quick_Ledger(bool forAccount)
{
    New_Ledger_For_Account = forAccount;
    return FrameSaleDtl->Open(txt[forAccount ? 1 : 2], forAccount);
}

bool Document_Window::Cmd_OK_Click()
{
    return FrameSaleDtl->OK_Click();
}

void Document_Window::Cmd_Cancel_Click()
{
    FrameSaleDtl->Cancel_Click();
}

void Document_Window::Group_Enter()
{
    FrameSaleDtl->Group_Enter();
}

void Document_Window::Show_Group_Help()
{
    FrameSaleDtl->Show_Group_Help();
}

// ---- keys and focus ---------------------------------------------------------

bool Document_Window::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const int txtIndex = txt.key(qobject_cast<QLineEdit *>(watched), -1);
    const int mskIndex = MSK.key(qobject_cast<MaskDateBox *>(watched), -1);
    auto *combo = qobject_cast<QComboBox *>(watched);
    const bool isBox = txtIndex >= 0 || mskIndex >= 0;
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (txtIndex >= 0) {
            Box_Key(txtIndex);
            if (enter || (txtIndex == 0 && ke->key() == Qt::Key_Alt && m_document.altEntersNumber)) {
                Txt_Enter(txtIndex);
                return true;
            }
            if (ke->key() == Qt::Key_F10) {
                Txt_F10(txtIndex);
                return true;
            }
            const QString typed = ke->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                const QChar c = typed.at(0);
                if (Is_Number_Hint(Control_Hint(widget)))
                    return !(c.isDigit() || c == ' ' || c == '-' || c == '.');
                return c == '\'' || c == '"';
            }
        } else if ((mskIndex >= 0 || combo) && enter) {
            Focus_Next(widget);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (isBox) {
            Set_Background(widget, Focus_Colour);
            if (auto *box = qobject_cast<QLineEdit *>(watched); box && box->isEnabled())
                box->selectAll();
        } else if (combo) {
            // The list with the focus shows it as the boxes do.
            Mark_List_Focus(combo, Focus_Colour, true);
            if (m_document.comboListFollowsFocus && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                && combo->isEnabled())
                combo->showPopup(); // the list opens as the user reaches it and closes as he leaves
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (combo) {
            // The list taking the focus as it opens is not the user leaving.
            if (reason != Qt::PopupFocusReason && !Into_Own_List(combo)) {
                Mark_List_Focus(combo, Focus_Colour, false);
                if (m_document.comboListFollowsFocus)
                    combo->hidePopup();
            }
        } else if (isBox) {
            Set_Background(widget, Qt::white);
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                box->setCursorPosition(0);
            // Checks run when the user moves on inside the window, not when a
            // box or another window takes the focus, nor on the way to Cancel or Exit.
            QWidget *next = QApplication::focusWidget();
            if (In_Entry() && User_Move(reason) && next != CmdCancel && next != CmdExit && widget->isEnabled()) {
                Run_Leave_Check(widget, static_cast<QFocusEvent *>(event),
                                [&] { return txtIndex >= 0 ? Txt_Validate(txtIndex) : Date_Validate(mskIndex); });
                if (Has_Focus_Back(widget))
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
