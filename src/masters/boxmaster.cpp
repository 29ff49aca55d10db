/*
 * Builds a one-record window from its settings and routes its keys, focus changes and button
 * clicks to virtual methods that the derived window supplies. The constructor creates the boxes
 * and buttons, and installs the window as event filter on each box, so a box's keys reach
 * eventFilter first and only what is left over goes on to keyPressEvent. The position of a field
 * in the settings is the index used throughout, in Text1, in Captions and in the Box_ methods.
 * Entry_Mode and the Can_ flags are not members of the class, so they are not kept per window.
 */
#include "masters/boxmaster.h"

#include "core/helpers.h"
#include "core/session.h"
#include "platform/leavecheck.h"
#include "records/engine.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor Focus_Colour(255, 192, 192);

} // namespace

// The settings are moved into m_settings, so the body must read the member: the parameter has been
// emptied by then.
Box_Master::Box_Master(Box_Master_Settings settings, QWidget *parent) : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(m_settings.name);
    setWindowTitle(m_settings.title);
    auto *outer = new QVBoxLayout(this);
    Band = new QLabel(m_settings.band, this);
    Band->setObjectName(m_settings.bandName);
    Band->setAlignment(Qt::AlignCenter);
    QFont big = Band->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Band->setFont(big);
    if (m_settings.bandIsTitle)
        Bind_Control(Band, QStringLiteral("T"));
    outer->addWidget(Band);

    Fields = new QGridLayout;
    outer->addLayout(Fields);
    for (int i = 0; i < m_settings.fields.size(); ++i) {
        const Box_Master_Field &field = m_settings.fields.at(i);
        auto *caption = new QLabel(field.caption, this);
        caption->setObjectName(field.labelName);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (field.maxLength > 0)
            box->setMaxLength(field.maxLength);
        // Without the filter the box would handle its own keys and focus, and Box_Enter, Box_F10
        // and Box_Left would not be called.
        box->installEventFilter(this);
        Fields->addWidget(caption, i, 0);
        Fields->addWidget(box, i, 1);
        Captions << caption;
        Text1 << box;
    }
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    outer->addWidget(Label4);

    auto button = [this](const QString &name, QBoxLayout *row) {
        static const QMap<QString, const char *> captions = {
            {"BtnFirst", "&First"}, {"BtnPrev", "&Previous"}, {"BtnNext", "&Next"}, {"BtnLast", "&Last"},
            {"BtnAdd", "&Add"},     {"BtnEdit", "&Edit"},     {"BtnSave", "&Save"}, {"btnCancel", "&Cancel"},
            {"BtnDelete", "&Delete"}, {"btnView", "&View"},   {"BtnList", "P&rint"}, {"BtnExit", "E&xit"}};
        auto *b = new QPushButton(QString::fromUtf8(captions.value(name)), this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
        // one of them. With this off, Enter on a button is passed up to keyPressEvent, where
        // enterClicksButtons decides.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    auto *moves = new QHBoxLayout;
    auto *records = new QHBoxLayout;
    auto makeMoves = [&] {
        BtnFirst = button(QStringLiteral("BtnFirst"), moves);
        BtnPrev = button(QStringLiteral("BtnPrev"), moves);
        BtnNext = button(QStringLiteral("BtnNext"), moves);
        BtnLast = button(QStringLiteral("BtnLast"), moves);
    };
    // Goes through the names in the settings' order and stores each new button in the member of
    // the same name. The list must include BtnSave, because keyPressEvent asks that button whether
    // it is enabled.
    auto makeRecords = [&] {
        QPushButton **targets[] = {&BtnAdd, &BtnEdit, &BtnSave, &btnCancel, &BtnDelete, &btnView, &BtnList, &BtnExit};
        const char *names[] = {"BtnAdd", "BtnEdit", "BtnSave", "btnCancel", "BtnDelete", "btnView", "BtnList", "BtnExit"};
        for (const QString &name : m_settings.records)
            for (int i = 0; i < 8; ++i)
                if (name == QLatin1String(names[i]))
                    *targets[i] = button(name, records);
    };
    // Qt's default tab order follows the order in which widgets are created, so this choice moves
    // the focus only. The rows on screen stay as they are, since the moves layout is added first
    // in both cases.
    if (m_settings.recordsBeforeMoves) {
        makeRecords();
        makeMoves();
    } else {
        makeMoves();
        makeRecords();
    }
    outer->addLayout(moves);
    outer->addLayout(records);

    // The mode is captured by value because the loop variable changes: mode 3 takes at(2),
    // BtnNext, and its click calls Navigate(3). The clicks come after construction, so the virtual
    // calls reach the derived window's methods.
    for (int mode = 1; mode <= 4; ++mode)
        connect(QList<QPushButton *>{BtnFirst, BtnPrev, BtnNext, BtnLast}.at(mode - 1), &QPushButton::clicked, this,
                [this, mode] { Navigate(mode); });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAdd_Click(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEdit_Click(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSave_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDelete_Click(); });
    connect(btnView, &QPushButton::clicked, this, [this] { btnView_Click(); });
    connect(BtnList, &QPushButton::clicked, this, [this] { BtnList_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { accept(); });
}

bool Box_Master::In_Entry() const
{
    return Entry_Mode == QLatin1String("ADD") || Entry_Mode == QLatin1String("EDIT");
}

// ---- states -------------------------------------------------------------------

void Box_Master::Clear_Entry()
{
    for (QLineEdit *box : Text1)
        box->clear();
}

void Box_Master::Entry_Allow()
{
    for (QLineEdit *box : Text1)
        box->setEnabled(true);
}

// A disabled box takes neither the focus nor keys, so the entry handling in eventFilter rests
// while a record is only shown.
void Box_Master::Entry_NotAllow()
{
    for (QLineEdit *box : Text1)
        box->setEnabled(false);
}

void Box_Master::White_Boxes()
{
    for (QLineEdit *box : Text1)
        Set_Background(box, Qt::white);
}

// Sets the flags alone. The buttons are not enabled or disabled here, and it is the state of
// BtnSave, not Can_Save, that the Escape key goes by.
void Box_Master::View_Rights(bool hasRow)
{
    Can_Add = Can_View = Can_List = Can_Exit = true;
    Can_Edit = Can_Delete = hasRow;
    Can_Save = Can_Cancel = false;
}

void Box_Master::Entry_Rights()
{
    Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Exit = false;
    Can_Save = Can_Cancel = true;
}

void Box_Master::Show_Record_Number(bool hasRow, const QString &lead, qint64 number)
{
    // Without a row the lead and the number are ignored, so a caller may pass anything for them.
    Label4->setText(hasRow ? lead + QString::number(number) : QStringLiteral("No Record  "));
}

// ---- keys ---------------------------------------------------------------------

void Box_Master::keyPressEvent(QKeyEvent *event)
{
    // An enabled Save button is taken as the sign of an entry under way, and Escape then does
    // nothing. Returning in both cases keeps the key from QDialog, whose own handling would close
    // the window and lose the entry.
    if (event->key() == Qt::Key_Escape) {
        if (!BtnSave->isEnabled())
            reject();
        return;
    }
    // Enter pressed in a text box does not arrive here, as eventFilter consumes it. This is for a
    // focused button or another widget.
    if (m_settings.enterClicksButtons && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Box_Master::eventFilter(QObject *watched, QEvent *event)
{
    int index = -1;
    for (int i = 0; i < Text1.size(); ++i)
        if (watched == Text1.at(i))
            index = i;
    // Objects other than the Text1 boxes keep the standard handling.
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit *box = Text1.at(index);
    switch (event->type()) {
    case QEvent::FocusIn:
        Set_Background(box, Focus_Colour);
        // When a mouse press brings the focus, the same press goes on to place the cursor, which
        // would drop a selection made now. Select_On_Focus is therefore given the reason for the
        // focus change.
        if (m_settings.selectNow)
            Select_Active_Text();
        else
            Select_On_Focus(box, static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusOut: {
        Set_Background(box, Qt::white);
        const auto *leaving = static_cast<QFocusEvent *>(event);
        // The lambda holds a pointer to the event, which is valid only while this event is being
        // handled. It reports true whatever Box_Left does; a derived window that wants to keep the
        // user in the box has to put the focus back itself.
        Run_Leave_Check(box, leaving, [this, index, leaving] {
            Box_Left(index, leaving->reason());
            return true;
        });
        // If the focus is back in the box, the event is stopped here, so the line edit does not
        // act as though it had lost the focus.
        if (Has_Focus_Back(box))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key is consumed whether or not Box_Enter lets the focus go on; otherwise
            // keyPressEvent could move it a second time.
            if (Box_Enter(index))
                focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_F10) {
            Box_F10(index);
            return true;
        }
        // Tests the typed text rather than the key code, so it works whatever key the keyboard
        // layout puts the quotes on. Other keys go on to the box as usual.
        if (m_settings.refuseQuotes && (key->text() == QLatin1String("'") || key->text() == QLatin1String("\"")))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
