#pragma once
// The parts the report-request windows build their frames of, each control
// named as the window's code and its tests look it up: the caption band,
// a named control, the period row, a row of options and the row of buttons
// under the frames.

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <utility>

class DatePicker;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// A control made of args and named.
template <class Control, class... Args>
Control *Make_Named(const char *name, Args &&...args)
{
    auto *control = new Control(std::forward<Args>(args)...);
    control->setObjectName(QLatin1String(name));
    return control;
}

// The caption band at the top of the window ("lblCaption"): centred, bold,
// `grow` points larger than the window's font.
QLabel *Add_Request_Caption(QWidget *window, QBoxLayout *layout, int grow);

// A period's From and To pickers in `row` of the grid: "From Date" and
// "To Date" in columns 0 and 2 (captions named as given, "" unnamed), the
// pickers in 1 and 3. Answers the two captions.
std::pair<QLabel *, QLabel *> Add_Period_Row(QGridLayout *grid, DatePicker *from, DatePicker *to, int row = 0,
                                             const char *fromCaption = "", const char *toCaption = "");

// Option buttons exclude only their siblings, so each choice is a row of its
// own: the options are made into `row` (object name, caption), side by side
// and pushed to the left. Answers the row.
struct Option_Box {
    QRadioButton **option;
    const char *name;
    const char *caption;
};
QWidget *Fill_Option_Row(QWidget *row, std::initializer_list<Option_Box> options);

// A frame's period: its From and To pickers made into the frame, named, in
// row 0 of a new grid (Add_Period_Row). Answers the grid, for rows of its own.
struct Period_Boxes {
    DatePicker **from;
    const char *fromName;
    DatePicker **to;
    const char *toName;
    const char *fromCaption = "", *toCaption = "";             // the captions' names
    QLabel **fromLabel = nullptr, **toLabel = nullptr;          // where the window keeps them, if it does
};
QGridLayout *Fill_Period(QWidget *frame, const Period_Boxes &period);

// A frame's period (row 0) and under it a caption with the choice of All or
// Selected rows (row 1): the pickers, the caption and the options are made
// into the frame and named. Answers the frame's grid, for rows of its own.
struct Period_Choice_Boxes {
    Period_Boxes period;
    QString caption;
    const char *captionName = "";
    QLabel **captionLabel = nullptr; // where the window keeps the caption, if it does
    Option_Box all, selected;
};
QGridLayout *Fill_Period_Choice(QWidget *frame, const Period_Choice_Boxes &choice);

// The multi-select picker of `kind` over the year ("MainConn", searched by
// its fourth column), under the normal arrow whatever the window shows: the
// rows picked get this workstation's marker. False when the user cancelled.
bool Pick_Marked_Rows(const QString &kind);

// The window's buttons at the right of a row under the frames, made (and so
// taking the focus) in the order given; Enter never presses one on its own.
struct Request_Button {
    QPushButton **button;
    const char *name;
    const char *caption;
};
void Add_Request_Buttons(QWidget *window, QBoxLayout *layout, std::initializer_list<Request_Button> buttons);
