#pragma once
// Preparing a window's controls: the colour scheme, emptying and enabling
// the input controls, and the states of the record buttons.

class QBoxLayout;
class QColor;
class QPushButton;
class QWidget;
class XArray;

// Colour mode paints the window in the active colour scheme and nothing
// else; otherwise empties the input controls (clear) and makes them
// editable or read-only (enable). With clear and clearArray, the grid array
// is emptied and each grid re-reads it.
// Paints a text box's background (the focus colour of the entry windows).
void Set_Background(QWidget *w, const QColor &colour);

void Set_Form_Controls(QWidget *window, bool colourMode, bool clear, bool enable, XArray *gridArray = nullptr,
                       bool clearArray = false);

// Mode 0 sets the whole row of record buttons (browsing: true,false;
// editing: false,false; no record: false,true); modes 1 to 3 set only the
// navigation buttons for the first, the last and a middle record.
void Set_Button_State(QWidget *window, bool shown, bool swap, int mode);

// The standard row of record buttons, named as Set_Button_State expects and
// added to the row in their usual order.
// A window holds them by deriving from Record_Buttons.
struct Record_Buttons {
    QPushButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                *CmdDelete = nullptr, *CmdView = nullptr, *CmdFirst = nullptr, *CmdPrev = nullptr,
                *CmdNext = nullptr, *CmdLast = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
};
Record_Buttons Make_Record_Buttons(QWidget *window, QBoxLayout *row);
