#include "orders/documentform.h"
#include "records/formsetup.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "masters/editlock.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "records/fieldguard.h"
#include "core/textwidth.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor Focus_Colour(255, 192, 192);

QString Error_Text(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const db::DbError *>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- building ---------------------------------------------------------------

Document_Form::Document_Form(Document_Form_Settings settings, QWidget *parent) : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(m_settings.windowName);
    setWindowTitle(m_settings.title);
    auto *outer = new QVBoxLayout(this);
    LblTitle = new QLabel(m_settings.title, this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setProperty("Tag", QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LblTitle->setFont(big);
    outer->addWidget(LblTitle);

    m_header = new QGroupBox(this);
    m_header->setObjectName(QStringLiteral("Frame1"));
    m_fields = new QGridLayout(m_header);
    outer->addWidget(m_header);

    Body = new QVBoxLayout;
    outer->addLayout(Body, 1);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *buttons = new QHBoxLayout(frame);
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    LblREcNo = new QLabel(frame);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    buttons->addWidget(LblREcNo);
    outer->addWidget(frame);

    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { Navigate(1); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { Navigate(2); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { Navigate(3); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { Navigate(4); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { accept(); });
}

QLineEdit *Document_Form::Add_Box(int index, const QString &column, const QString &hint, const QString &caption, int row,
                                  int column_)
{
    auto *box = new QLineEdit(m_header);
    box->setObjectName(QStringLiteral("txt_%1").arg(index));
    Bind_Control(box, column, hint);
    if (hint.isEmpty())
        Limit_Text_Box(box, m_settings.tables->header, column);
    else if (Is_Number_Hint(hint))
        Bound_Figure_Box(box);
    box->installEventFilter(this);
    auto *label = new QLabel(caption, m_header);
    label->setBuddy(box);
    m_fields->addWidget(label, row, column_);
    m_fields->addWidget(box, row, column_ + 1);
    txt[index] = box;
    return box;
}

MaskDateBox *Document_Form::Add_Date(int index, const QString &column, const QString &caption, int row, int column_)
{
    auto *box = new MaskDateBox(m_header);
    box->setObjectName(QStringLiteral("MSK_%1").arg(index));
    Bind_Control(box, column);
    box->installEventFilter(this);
    auto *label = new QLabel(caption, m_header);
    label->setBuddy(box);
    m_fields->addWidget(label, row, column_);
    m_fields->addWidget(box, row, column_ + 1);
    MSK[index] = box;
    return box;
}

QLabel *Document_Form::Add_Label(const char *name, const QString &column, const QString &hint, bool shown, int row, int column_,
                                 int span)
{
    auto *label = new QLabel(m_header);
    label->setObjectName(QLatin1String(name));
    if (!column.isEmpty())
        Bind_Control(label, column, hint);
    label->setVisible(shown);
    if (row >= 0)
        m_fields->addWidget(label, row, column_, 1, span);
    return label;
}

void Document_Form::Add_Party(int row)
{
    Add_Box(2, QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code"), QStringLiteral("Party Code"), row, 0);
    auto *f10 = new QLabel(QStringLiteral("F10"), m_header);
    f10->setProperty("Tag", QStringLiteral("N"));
    m_fields->addWidget(f10, row, 2);
    lblPartyAuto = Add_Label("lblPartyAuto", QStringLiteral("PartyAuto"), QStringLiteral("num"), false);
    lblPartyAuto->setText(QStringLiteral("0"));
    lblPartyName = Add_Label("lblPartyName", QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Name"), true, row, 3, 2);
    lblPartyName->setText(QStringLiteral("PARTY NAME"));
    lblPartyName->setMinimumWidth(240);
}

// ---- loading and browsing ---------------------------------------------------

void Document_Form::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Grid_Setup();
    // The boxes stop at their columns' widths even before a first record loads.
    Limit_Form_Text(this, m_settings.tables->header);
    const QVariant newest = Year_Conn.scalar(m_settings.tables->newestSql);
    if (!newest.isValid() || newest.isNull()) {
        Record_Id = 0;
        Empty_State();
    } else {
        Record_Id = qint32(newest.toLongLong());
        Set_Form_Controls(this, false, true, false, &Grid_Array(), false);
        Set_Button_State(this, true, false, 0);
        Show_Record(Record_Id);
    }
    Show_Count();
}

void Document_Form::Empty_State()
{
    Set_Form_Controls(this, false, true, false, &Grid_Array(), true);
    Grid_Forget_Removed();
    Record_Shown();
    Set_Button_State(this, false, true, 0);
}

void Document_Form::Show_Count()
{
    LblREcNo->setText(m_settings.countCaption + QString::number(Year_Conn.scalar(m_settings.tables->countSql).toLongLong()));
}

bool Document_Form::Show_Record(qint32 id)
{
    qint32 found = id;
    const bool loaded = Load_Form_Record(this, m_settings.tables->header, found, Year_Conn);
    Grid_Load(id);
    Record_Shown();
    return loaded;
}

bool Document_Form::Show_Newest_Or_Empty()
{
    const QVariant newest = Year_Conn.scalar(m_settings.tables->newestAfterDeleteSql);
    if (!newest.isValid() || newest.isNull()) {
        Record_Id = 0;
        Empty_State();
        Show_Count();
        return false;
    }
    Record_Id = qint32(newest.toLongLong());
    Show_Record(Record_Id);
    Show_Count();
    return true;
}

void Document_Form::Navigate(int mode)
{
    if (mode != 4)
        Kept_Id = Record_Id;
    const qint32 reached = Move_Record(m_settings.tables->header, mode, Record_Id, Year_Conn, this, QString(), QString());
    // Nothing before the first or after the last: the window stays where it is.
    Record_Id = (reached == 0 && (mode == 2 || mode == 3)) ? Kept_Id : reached;
    Show_Record(Record_Id);
}

void Document_Form::CmdView_Click()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Show_Single_Pick(m_settings.view);
    QApplication::restoreOverrideCursor();
    if (Help_Value1.trimmed().isEmpty())
        return;
    Kept_Id = Record_Id;
    Record_Id = qint32(Number_Of(Help_Value1));
    Show_Record(Record_Id);
}

// ---- add, edit, save, cancel, delete ----------------------------------------

void Document_Form::CmdAdd_Click()
{
    Kept_Id = Record_Id;
    Record_Id = 0;
    Set_Button_State(this, false, false, 0);
    Is_Adding = true;
    Is_Editing = false;
    Set_Form_Controls(this, false, true, true, &Grid_Array(), true);
    Grid_Reset();
    Record_Shown();
    txt[0]->setText(Next_Number());
    Number_Box_For_Entry(true);
    MSK[0]->setMaskText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    MSK[0]->setFocus();
}

void Document_Form::CmdEdit_Click()
{
    if (Record_Id == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Edit_Start started = Edit_Start::Gone;
    try {
        started = Start_Document_Edit(*m_settings.tables, Record_Id);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(Error_Text(e), vbOKOnly, QString());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (started == Edit_Start::Held) {
        Show_Row_In_Use(Title());
        return;
    }
    if (started == Edit_Start::Gone) {
        // Another workstation deleted it meanwhile: there is nothing to edit.
        Show_Newest_Or_Empty();
        return;
    }
    Kept_Id = Record_Id;
    // The edit starts from what is stored now, not from what this screen
    // showed before another workstation saved its own changes.
    Show_Record(Record_Id);
    Grid_Forget_Removed();
    Set_Form_Controls(this, false, false, true);
    Number_Box_For_Entry(false);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    MSK[0]->setFocus();
}

void Document_Form::Entry_Ended()
{
    Is_Adding = false;
    Is_Editing = false;
    Grid_Forget_Removed();
}

bool Document_Form::CmdSave_Click()
{
    TDB1->updateRow();
    if (Grid_Refused())
        return false;
    if (!Check_Form_Text(this, m_settings.tables->header))
        return false;
    Before_Save();
    qint32 saved = 0;
    try {
        db::Transaction tx(Year_Conn);
        bool adding = Is_Adding;
        saved = Save_Form_Record(this, m_settings.tables->header, Is_Adding ? 0 : Record_Id, Year_Conn, adding);
        if (saved == 0)
            throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
        if (!Grid_Save(saved).ok())
            throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
        Grid_Saved(saved);
        tx.commit();
    } catch (const std::exception &) {
        // Nothing was written: what was keyed stays on screen, to be saved again or cancelled.
        Msg_Box(Save_Failed_Message(), vbCritical, QString());
        return false;
    }
    Record_Id = saved;
    Entry_Ended();
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Show_Record(Record_Id);
    Show_Count();
    CmdAdd->setFocus();
    return true;
}

bool Document_Form::CmdCancel_Click()
{
    if (Is_Editing) {
        // Only the flag goes back: the stored document stays as it was.
        try {
            End_Document_Edit(*m_settings.tables, Record_Id);
        } catch (const std::exception &e) {
            Msg_Box(Error_Text(e), vbCritical, QString());
            return false;
        }
    }
    Entry_Ended();
    Set_Form_Controls(this, false, true, false, &Grid_Array(), true);
    Set_Button_State(this, true, false, 0);
    Record_Id = Kept_Id;
    if (Record_Id == 0 || !Show_Record(Record_Id))
        Show_Newest_Or_Empty();
    else
        Show_Count();
    CmdAdd->setFocus();
    return true;
}

void Document_Form::CmdDelete_Click()
{
    const bool yes = Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) == vbYes;
    if (yes && Record_Id != 0) {
        Delete_Outcome outcome = Delete_Outcome::Gone;
        try {
            outcome = Delete_Document(*m_settings.tables, Record_Id);
        } catch (const std::exception &e) {
            Msg_Box(Error_Text(e), vbCritical, QString());
            return;
        }
        if (outcome == Delete_Outcome::Held) {
            Show_Row_In_Use(Title());
            return;
        }
        if (outcome == Delete_Outcome::Deleted)
            Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, Title());
    } else if (!m_settings.refusedDeleteShowsNewest) {
        return;
    }
    if (!Show_Newest_Or_Empty())
        LblREcNo->setText(m_settings.emptyCaption);
}

void Document_Form::done(int result)
{
    // No half-keyed document and no held edit flag is left behind; a cancel
    // that cannot give the flag back keeps the window open.
    if (In_Entry() && !CmdCancel_Click())
        return;
    QDialog::done(result);
}

void Document_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            QDialog::done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- header boxes -----------------------------------------------------------

void Document_Form::Focus_Next(QWidget *from)
{
    if (from)
        from->setFocus();
    focusNextChild();
}

bool Document_Form::Party_Lookup()
{
    Show_Single_Pick(m_settings.party);
    if (Help_Value1.trimmed().isEmpty())
        return false;
    lblPartyAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
    txt[2]->setText(Help_Value2);
    lblPartyName->setText(Help_Value3);
    return true;
}

bool Document_Form::Party_Known()
{
    const QString code = txt[2]->text().trimmed();
    const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("AC_Code"), code, QStringLiteral("Autotrno"));
    lblPartyAuto->setText(id.isEmpty() ? QStringLiteral("0") : id);
    if (Number_Of(id) == 0)
        return false;
    txt[2]->setText(code);
    lblPartyName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
    return true;
}

void Document_Form::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    if (index == 2) {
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
        Party_Lookup();
        return false;
    }
    return Field_Left(index);
}

bool Document_Form::Date_Validate()
{
    return Validate_Date_Field(MSK[0], m_settings.blankDateRefused, m_settings.dateInYear);
}

bool Document_Form::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const int txtIndex = txt.key(qobject_cast<QLineEdit *>(watched), -1);
    const int mskIndex = MSK.key(qobject_cast<MaskDateBox *>(watched), -1);
    const bool isBox = txtIndex >= 0 || mskIndex >= 0;
    if (!isBox)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (mskIndex >= 0) {
            if (enter) {
                Focus_Next(widget);
                return true;
            }
        } else {
            if (enter) {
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
                if (c == '\'' || c == '"')
                    return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        Set_Background(widget, Focus_Colour);
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && box->isEnabled())
            box->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        Set_Background(widget, Qt::white);
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->setCursorPosition(0);
        // Checks run when the user moves on inside the window, not when a
        // box or another window takes the focus, nor on the way to Cancel or Exit.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        const bool userMove = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
        if (!m_validating && In_Entry() && userMove && next != CmdCancel && next != CmdExit && widget->isEnabled()) {
            m_validating = true;
            const bool stays = txtIndex >= 0 ? !Txt_Validate(txtIndex) : !Date_Validate();
            m_validating = false;
            if (stays)
                widget->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}
