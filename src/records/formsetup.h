#pragma once
// Preparing a window's controls: the colour scheme, emptying and enabling
// the input controls, and the states of the record buttons.

#include <functional>

class QBoxLayout;
class QColor;
class QDialog;
class QPushButton;
class QWidget;
class XArray;

// Colour mode paints the window in the active colour scheme and nothing
// else; otherwise empties the input controls (clear) and makes them
// editable or read-only (enable). With clear and clearArray, the grid array
// is emptied and each grid re-reads it.
// Paints a text box's background (the focus colour of the entry windows).
void Set_Background(QWidget *w, const QColor &colour);
// A list or date box's focus mark: the colour behind its text and its
// button while it has the focus (on), the application's own otherwise.
void Mark_List_Focus(QWidget *w, const QColor &colour, bool on);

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

// What the record buttons do: each given action runs on its button's click,
// an empty one leaves its button unconnected, and Exit closes the window
// (accept).
struct Record_Actions {
    std::function<void()> add, edit, save, cancel, remove, view, print;
    std::function<void(int mode)> move; // 1 first, 2 previous, 3 next, 4 last
};
void Connect_Record_Buttons(QDialog *window, const Record_Buttons &buttons, const Record_Actions &actions);

// The wiring of a window whose handlers have the usual names (CmdAdd_Click,
// CmdEdit_Click, CmdSave_Click, CmdCancel_Click, CmdDelete_Click,
// CmdView_Click, Navigate(mode)); what Print does is the window's own (an
// empty print leaves the button unconnected).
template <class Window>
void Connect_Record_Buttons(Window *w, std::function<void()> print)
{
    Connect_Record_Buttons(w, *w,
                           {.add = [w] { w->CmdAdd_Click(); },
                            .edit = [w] { w->CmdEdit_Click(); },
                            .save = [w] { w->CmdSave_Click(); },
                            .cancel = [w] { w->CmdCancel_Click(); },
                            .remove = [w] { w->CmdDelete_Click(); },
                            .view = [w] { w->CmdView_Click(); },
                            .print = std::move(print),
                            .move = [w](int mode) { w->Navigate(mode); }});
}
