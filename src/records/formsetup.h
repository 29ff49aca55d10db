#pragma once
// Preparing a window's controls: the colour scheme, emptying and enabling
// the input controls, and the states of the record buttons.

class QWidget;
class XArray;

// Colour mode paints the window in the active colour scheme and nothing
// else; otherwise empties the input controls (clear) and makes them
// editable or read-only (enable). With clear and clearArray, the grid array
// is emptied and each grid re-reads it.
void Set_Form_Controls(QWidget *window, bool colourMode, bool clear, bool enable, XArray *gridArray = nullptr,
                       bool clearArray = false);

// Mode 0 sets the whole row of record buttons (browsing: true,false;
// editing: false,false; no record: false,true); modes 1 to 3 set only the
// navigation buttons for the first, the last and a middle record.
void Set_Button_State(QWidget *window, bool shown, bool swap, int mode);
