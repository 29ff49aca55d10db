/*
 * Assembles the common controls of the report-request windows and runs the picker that marks rows
 * for a report. The window passes addresses of its own pointers, and the Fill functions and
 * Add_Request_Buttons store the new controls through them. Fill_Period_Choice builds on
 * Fill_Period, which builds on Add_Period_Row, so the grid's row 0 is taken before the choice goes
 * into row 1. Pick_Marked_Rows works apart from these, through the session's shared Help and
 * Entry_Mode variables.
 */
#include "reports/parts/requestparts.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/busycursor.h"
#include "platform/datepicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

QLabel *Add_Request_Caption(QWidget *window, QBoxLayout *layout, int grow)
{
    auto *caption = Make_Named<QLabel>("lblCaption", window);
    caption->setAlignment(Qt::AlignCenter);
    QFont big = caption->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + grow);
    caption->setFont(big);
    layout->addWidget(caption);
    return caption;
}

std::pair<QLabel *, QLabel *> Add_Period_Row(QGridLayout *grid, DatePicker *from, DatePicker *to, int row, const char *fromCaption,
                                             const char *toCaption)
{
    // The captions take the pickers' parent, so both pickers must exist, with their parent set,
    // before this runs.
    auto *fromLabel = Make_Named<QLabel>(fromCaption, QStringLiteral("From Date"), from->parentWidget());
    auto *toLabel = Make_Named<QLabel>(toCaption, QStringLiteral("To Date"), to->parentWidget());
    grid->addWidget(fromLabel, row, 0);
    grid->addWidget(from, row, 1);
    grid->addWidget(toLabel, row, 2);
    grid->addWidget(to, row, 3);
    return {fromLabel, toLabel};
}

QWidget *Fill_Option_Row(QWidget *row, std::initializer_list<Option_Box> options)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (const Option_Box &o : options) {
        *o.option = Make_Named<QRadioButton>(o.name, QLatin1String(o.caption), row);
        line->addWidget(*o.option);
    }
    line->addStretch();
    return row;
}

QGridLayout *Fill_Period(QWidget *frame, const Period_Boxes &period)
{
    auto *grid = new QGridLayout(frame);
    *period.from = Make_Named<DatePicker>(period.fromName, frame);
    *period.to = Make_Named<DatePicker>(period.toName, frame);
    const auto [fromLabel, toLabel] = Add_Period_Row(grid, *period.from, *period.to, 0, period.fromCaption, period.toCaption);
    // The caption pointers are optional, but from and to are written without a check and must not
    // be null.
    if (period.fromLabel)
        *period.fromLabel = fromLabel;
    if (period.toLabel)
        *period.toLabel = toLabel;
    return grid;
}

QGridLayout *Fill_Period_Choice(QWidget *frame, const Period_Choice_Boxes &choice)
{
    QGridLayout *grid = Fill_Period(frame, choice.period);
    auto *caption = Make_Named<QLabel>(choice.captionName, choice.caption, frame);
    if (choice.captionLabel)
        *choice.captionLabel = caption;
    grid->addWidget(caption, 1, 0);
    // The option row spans the three columns right of its caption, under the first picker through
    // the second.
    grid->addWidget(Fill_Option_Row(new QWidget(frame), {choice.all, choice.selected}), 1, 1, 1, 3);
    return grid;
}

bool Pick_Marked_Rows(const QString &kind)
{
    Help_Conn = QStringLiteral("MainConn");
    Help_Kind = kind;
    Help_Search_Col = 3;
    // Cleared first because the answer comes back in this shared variable: a "Cancel" left by an
    // earlier picker would otherwise read as this one's. Any other value, empty included, counts
    // as picked.
    Entry_Mode.clear();
    Override_Cursor arrow(Qt::ArrowCursor);
    Show_Selected_Help_Filter();
    return Entry_Mode != QLatin1String("Cancel");
}

void Add_Request_Buttons(QWidget *window, QBoxLayout *layout, std::initializer_list<Request_Button> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const Request_Button &b : buttons) {
        *b.button = Make_Named<QPushButton>(b.name, QLatin1String(b.caption), window);
        (*b.button)->setAutoDefault(false);
        row->addWidget(*b.button);
    }
    layout->addLayout(row);
}
