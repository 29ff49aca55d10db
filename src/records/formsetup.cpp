/*
 * Prepares the controls of a window according to their kind, as told by Kind_Of, with Control_Tag
 * and Control_Hint settling the exceptions. Set_Form_Controls hands each control either to Paint
 * or to Clear_And_Enable, so colouring and emptying take two calls. The record buttons are tied
 * together by object name: Make_Record_Buttons gives the names and Set_Button_State looks them up
 * at every call, while Connect_Record_Buttons works from the pointers. Colours are read from the
 * shared Color_Scheme at the time of the call, so a changed scheme shows only after another
 * colouring pass.
 */
#include "records/formsetup.h"
#include <QApplication>
#include <QPalette>

#include <QPushButton>
#include <QStyle>

#include <QBoxLayout>

#include "core/helpers.h"
#include "platform/datagrid.h"
#include "platform/datepicker.h"
#include "platform/keyrules.h"
#include "platform/maskdate.h"
#include "platform/olecolor.h"
#include "core/colorscheme.h"
#include "records/engine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

void Set_Back(QWidget *w, qint64 colour)
{
    QPalette p = w->palette();
    p.setColor(w->backgroundRole(), Ole_Color(colour));
    w->setPalette(p);
    // Without the fill a plain widget such as a label shows its parent's ground, and the colour
    // just set would not be seen.
    w->setAutoFillBackground(true);
}

void Set_Fore(QWidget *w, qint64 colour)
{
    QPalette p = w->palette();
    p.setColor(w->foregroundRole(), Ole_Color(colour));
    w->setPalette(p);
}

// Kinds not listed, such as the date picker, keep the colours they have.
void Paint(QWidget *w)
{
    const Color_Scheme_Values &s = Color_Scheme;
    const QString tag = Control_Tag(w);
    switch (Kind_Of(w)) {
    case Control_Kind::Label:
        if (tag == QLatin1String("T")) {
            Set_Back(w, s.Color_Title);
            Set_Fore(w, s.Color_Title_Back);
        } else if (tag != QLatin1String("N")) {
            // Only the text colour changes, so the ground behind an ordinary label still shows. A
            // label tagged "N" keeps both of its colours.
            Set_Fore(w, s.Color_Label);
        }
        break;
    case Control_Kind::Grid: {
        // The cast rests on Kind_Of alone: a control it reports as a grid must really be a
        // DataGrid. The same holds for the casts in Clear_And_Enable.
        auto *grid = static_cast<DataGrid *>(w);
        grid->setDeadAreaBackColor(Ole_Color(s.Color_Grid_Dead_Area));
        grid->setHeadBackColor(Ole_Color(s.Color_Grid_Header));
        grid->setGridBackColor(Ole_Color(s.Color_Text_Back));
        grid->setEditBackColor(Ole_Color(s.Color_Text_Back_Got_Focus));
        grid->setGridForeColor(Ole_Color(s.Color_Text_Fore));
        break;
    }
    case Control_Kind::Command_Button:
        Set_Back(w, s.Color_Command_Back);
        break;
    case Control_Kind::Text_Box:
    case Control_Kind::Combo_Box:
    case Control_Kind::Masked_Date:
        Set_Back(w, s.Color_Text_Back);
        Set_Fore(w, s.Color_Text_Fore);
        break;
    case Control_Kind::Frame:
    case Control_Kind::Check_Box:
    case Control_Kind::Option_Button:
        // Tag "N" opts out here too. Color_Frame is not held as a number like the other colours,
        // hence the conversion.
        if (tag != QLatin1String("N"))
            Set_Back(w, s.Color_Frame.toLongLong());
        break;
    default:
        break;
    }
}

// Emptying and enabling are independent: clear with enable off leaves empty, locked controls, and
// enable without clear opens the present contents for editing. Option buttons, command buttons and
// frames are left as they are.
void Clear_And_Enable(QWidget *w, bool clear, bool enable, XArray *gridArray, bool clearArray)
{
    switch (Kind_Of(w)) {
    case Control_Kind::Label: {
        // A label without a hint counts as a fixed caption and keeps its text. The whole hint must
        // be "NUM" to get a zero: "num" gives "0", while "DEC" gives an empty text.
        const QString hint = Control_Hint(w);
        if (clear && !hint.isEmpty())
            static_cast<QLabel *>(w)->setText(hint.toUpper() == QLatin1String("NUM") ? QStringLiteral("0") : QString());
        break;
    }
    case Control_Kind::Grid: {
        auto *grid = static_cast<DataGrid *>(w);
        // A disabled grid would take no mouse or keys, so read-only is reached through
        // setAllowUpdate and the grid itself stays enabled.
        grid->setEnabled(true);
        grid->setAllowUpdate(enable);
        if (clear && clearArray) {
            // The array is emptied before the grid re-reads it; the other way round the old rows
            // would stay on show. Without an array the grid is still bound again.
            if (gridArray)
                gridArray->clear();
            grid->reBind();
        }
        break;
    }
    case Control_Kind::Text_Box:
        w->setEnabled(enable);
        if (clear)
            static_cast<QLineEdit *>(w)->setText(QString());
        break;
    case Control_Kind::Combo_Box:
        w->setEnabled(enable);
        // Index -1 means no entry is chosen. If one was chosen before, the change signal fires, so
        // its handlers must cope with -1.
        if (clear)
            static_cast<QComboBox *>(w)->setCurrentIndex(-1);
        break;
    case Control_Kind::Check_Box:
        if (clear)
            static_cast<QCheckBox *>(w)->setCheckState(Qt::Unchecked);
        w->setEnabled(enable);
        break;
    case Control_Kind::Date_Picker:
        // A picker gets a proposed date where the masked box below gets its blank mask.
        if (clear)
            static_cast<DatePicker *>(w)->setValue(Proposed_Open_Year_Date());
        w->setEnabled(enable);
        break;
    case Control_Kind::Masked_Date:
        if (clear)
            static_cast<MaskDateBox *>(w)->setMaskText(Blank_Masked_Date);
        w->setEnabled(enable);
        break;
    default:
        break;
    }
}

// A window without a button of that name is passed over silently, so a window may lack some
// buttons, but a misspelt name goes unnoticed as well.
void Enable_Button(QWidget *window, const char *name, bool on)
{
    if (auto *b = window->findChild<QAbstractButton *>(QLatin1String(name)))
        b->setEnabled(on);
}

} // namespace

void Set_Form_Controls(QWidget *window, bool colourMode, bool clear, bool enable, XArray *gridArray, bool clearArray)
{
    // Done in both modes, so a call that only empties or enables also brings the window's ground
    // to the current scheme.
    Set_Back(window, Color_Scheme.Color_Form_Back);
    for (QWidget *w : Form_Controls(window)) {
        if (colourMode)
            Paint(w);
        else
            Clear_And_Enable(w, clear, enable, gridArray, clearArray);
    }
}

// In mode 0, swap reverses Add, Exit, Save and Cancel only. Thus false,true leaves just Add and
// Exit on, and false,false leaves just Save and Cancel on. Modes 1 to 3 read neither shown nor
// swap.
void Set_Button_State(QWidget *window, bool shown, bool swap, int mode)
{
    switch (mode) {
    case 0:
        // Back to browsing (Add on): the focus is taken off the buttons
        // before Save and Cancel are turned off.
        if (swap ? !shown : shown) {
            // Add and Edit are enabled ahead of the focus move because a disabled button cannot
            // take the focus. With no record shown Edit stays off and Add is the one left to
            // receive it.
            Enable_Button(window, "CmdAdd", true);
            Enable_Button(window, "CmdEdit", shown);
            const auto button = [window](const char *name) { return window->findChild<QAbstractButton *>(QLatin1String(name)); };
            Browse_Focus_To({button("CmdSave"), button("CmdCancel"), button("CmdDelete")}, {button("CmdAdd"), button("CmdEdit")});
        }
        Enable_Button(window, "CmdEdit", shown);
        Enable_Button(window, "CmdDelete", shown);
        Enable_Button(window, "CmdView", shown);
        Enable_Button(window, "CmdPrint", shown);
        Enable_Button(window, "CmdExit", swap ? !shown : shown);
        Enable_Button(window, "CmdCancel", swap ? shown : !shown);
        Enable_Button(window, "CmdSave", swap ? shown : !shown);
        Enable_Button(window, "CmdAdd", swap ? !shown : shown);
        Enable_Button(window, "CmdNext", shown);
        Enable_Button(window, "CmdPrev", shown);
        Enable_Button(window, "CmdFirst", shown);
        Enable_Button(window, "CmdLast", shown);
        break;
    case 1:
    case 2:
    case 3:
        // Mode 1 turns off First and Previous, mode 2 turns off Next and Last, and mode 3 fails
        // both tests' exceptions and so leaves all four on.
        Enable_Button(window, "CmdFirst", mode != 1);
        Enable_Button(window, "CmdPrev", mode != 1);
        Enable_Button(window, "CmdNext", mode != 2);
        Enable_Button(window, "CmdLast", mode != 2);
        break;
    default:
        break;
    }
}

// The window is the parent and owns the buttons; the returned struct only points at them and must
// not outlive it. Nothing is connected yet.
Record_Buttons Make_Record_Buttons(QWidget *window, QBoxLayout *row)
{
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), window);
        b->setObjectName(QString::fromLatin1(name));
        // The style gives every captioned button at least 80 pixels: twelve
        // of them made the row, and so the window, wider than a 1024-pixel
        // screen. A button may narrow to its caption when room is short.
        QString shown = b->text();
        // The ampersand marks the shortcut letter and is not drawn, so "P&rint" is measured as
        // "Print". Only this copy loses it.
        shown.remove(QLatin1Char('&'));
        // A caption 30 pixels wide with a button margin of 6 gives 30 + 12 + 8 = 50 pixels.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(shown) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + 8);
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        row->addWidget(b);
        return b;
    };
    Record_Buttons r;
    r.CmdAdd = button("CmdAdd", "&Add");
    r.CmdEdit = button("CmdEdit", "&Edit");
    r.CmdSave = button("CmdSave", "&Save");
    r.CmdCancel = button("CmdCancel", "&Cancel");
    r.CmdDelete = button("CmdDelete", "&Delete");
    r.CmdView = button("CmdView", "&View");
    r.CmdFirst = button("CmdFirst", "&First");
    r.CmdPrev = button("CmdPrev", "&Previous");
    r.CmdNext = button("CmdNext", "&Next");
    r.CmdLast = button("CmdLast", "&Last");
    r.CmdPrint = button("CmdPrint", "P&rint");
    r.CmdExit = button("CmdExit", "E&xit");
    return r;
}

// Each call adds connections, so a second call for the same window would run every action twice
// per click.
void Connect_Record_Buttons(QDialog *window, const Record_Buttons &buttons, const Record_Actions &actions)
{
    auto on = [window](QPushButton *button, const std::function<void()> &action) {
        // An empty std::function throws when called, so it must not be connected.
        if (button && action)
            QObject::connect(button, &QPushButton::clicked, window, action);
    };
    on(buttons.CmdAdd, actions.add);
    on(buttons.CmdEdit, actions.edit);
    on(buttons.CmdSave, actions.save);
    on(buttons.CmdCancel, actions.cancel);
    on(buttons.CmdDelete, actions.remove);
    on(buttons.CmdView, actions.view);
    on(buttons.CmdPrint, actions.print);
    if (actions.move) {
        // The array order fixes the numbers passed to move. They are not the modes of
        // Set_Button_State: 2 is the previous record here and the last record there.
        const QPushButton *moves[] = {buttons.CmdFirst, buttons.CmdPrev, buttons.CmdNext, buttons.CmdLast};
        for (int mode = 1; mode <= 4; ++mode)
            if (moves[mode - 1])
                QObject::connect(moves[mode - 1], &QPushButton::clicked, window, [move = actions.move, mode] { move(mode); });
    }
    // Nothing asks about unsaved input here; in the editing state Set_Button_State keeps Exit
    // turned off.
    if (buttons.CmdExit)
        QObject::connect(buttons.CmdExit, &QPushButton::clicked, window, [window] { window->accept(); });
}

void Set_Background(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// Turning the mark off takes the application's palette for this widget's class, so no earlier
// colour has to be remembered.
void Mark_List_Focus(QWidget *w, const QColor &colour, bool on)
{
    QPalette p = w->palette();
    const QPalette plain = QApplication::palette(w);
    p.setColor(QPalette::Base, on ? colour : plain.color(QPalette::Base));
    p.setColor(QPalette::Button, on ? colour : plain.color(QPalette::Button));
    w->setPalette(p);
}
