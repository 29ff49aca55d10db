/*
 * Guards what is typed into a window's bound fields. One part acts on the focused text box: it
 * passes or drops a key code, and reformats a number on leaving the box, steered by the box's
 * hint. The other checks a masked date in stages (blank, day and month, real date, open year), and
 * the first stage that fails shows a message and answers false.
 */
#include "records/fieldguard.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "core/storeddate.h"
#include "platform/datechecker.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/engine.h"

#include <QLineEdit>

namespace {

const QString Velmora = QStringLiteral("Velmora");
const QString Line_Break = QStringLiteral("\r\n");

int Leading_Int(const QString &text)
{
    return int(Leading_Number(text));
}

int Days_In_Month(int month, int year)
{
    // A month outside 1 to 12 gives 0, so no day can fit it and the refusal message can still be
    // built.
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return year % 4 == 0 ? 29 : 28;
    default:
        return 0;
    }
}

} // namespace

// Answers keyCode when the key is accepted and 0 otherwise; 0 also comes back when no text box has
// the focus. Number boxes get their own KEYDOWN and LOSTFOCUS handling, and their other events
// fall through to the general test at the end.
int Filter_Field_Key(QWidget *window, const QString &eventName, int keyCode)
{
    QWidget *active = window->focusWidget();
    if (!active || Kind_Of(active) != Control_Kind::Text_Box)
        return 0;
    auto *box = static_cast<QLineEdit *>(active);
    const QString hint = Control_Hint(box);
    const bool number = Is_Number_Hint(hint);
    const QString event = eventName.toUpper();
    if (number && event == QLatin1String("KEYDOWN")) {
        if ((keyCode >= 48 && keyCode <= 57) || keyCode == 32 || keyCode == 8 || keyCode == 13 || keyCode == 45
            || keyCode == 46)
            return keyCode;
        return 0;
    }
    if (number && event == QLatin1String("LOSTFOCUS")) {
        // The piece after the first "½" is the display pattern. Without one, or when the text does
        // not parse as a number, the box keeps what was typed.
        const QStringList pieces = hint.split(QStringLiteral("½"));
        bool ok = false;
        const double value = box->text().trimmed().toDouble(&ok);
        if (pieces.size() >= 2 && ok)
            box->setText(Format_Pattern_Number(value, pieces.at(1)));
        return 0;
    }
    if (keyCode == 39 || keyCode == 34)
        return 0;
    return keyCode;
}

bool Validate_Date_Field(MaskDateBox *box, bool blankRefused, int, bool rangeCheck)
{
    return Validate_Date_Field(box, blankRefused, rangeCheck);
}

bool Validate_Date_Field(MaskDateBox *box, bool blankRefused, bool rangeCheck)
{
    const QString text = box->maskText();
    if (text == Blank_Masked_Date) {
        if (!blankRefused)
            return true;
        Msg_Box(Blank_Date_Words(), vbInformation, Velmora);
        return false;
    }
    const QString dayText = text.left(2);
    const QString monthText = text.mid(3, 2);
    QString year = text.right(4);
    const int day = Leading_Int(dayText);
    const int month = Leading_Int(monthText);
    const bool monthValid = month >= 1 && month <= 12;
    if (monthValid) {
        // The three-blank test must come first, since "7___" also ends in two blanks. It becomes
        // 2007, while "51__" becomes 1951 and "50__" becomes 2050.
        if (year.right(3) == QLatin1String("___"))
            year = QStringLiteral("200") + year.left(1);
        else if (year.right(2) == QLatin1String("__"))
            year = (year.left(2).toInt() > 50 ? QStringLiteral("19") : QStringLiteral("20")) + year.left(2);
    }
    if (!monthValid || day < 1 || day > Days_In_Month(month, Leading_Int(year))) {
        // The date is named, so the clerk sees which part to correct.
        Msg_Box(QStringLiteral("Date you have enterd is not valid") + Line_Break
                    + Date_Refusal(day, month, Leading_Int(year), Days_In_Month(month, Leading_Int(year))) + Line_Break
                    + QStringLiteral("Please Insert The Valid Date . . ."),
                vbInformation, Velmora);
        return false;
    }
    const QString joined = dayText + '/' + monthText + '/' + year;
    const QDate date = Date_Check::Parse(joined);
    QDate start, end;
    try {
        if (rangeCheck) {
            start = To_Date_Time(Year_Start_Date).date();
            end = To_Date_Time(Year_End_Date).date();
        }
    } catch (const std::exception &) {
        // The null dates make the next test refuse the entry.
        start = end = QDate(); // no open year: nothing lies inside it
    }
    if (!date.isValid() || (rangeCheck && (!start.isValid() || !end.isValid()))) {
        Msg_Box(QStringLiteral("Please insert Valid Date"), vbInformation, Velmora);
        return false;
    }
    if (!rangeCheck || (date >= start && date <= end)) {
        // Only an accepted date is written back, with its year filled out to four digits; a
        // refused one stays as typed for correction.
        box->setMaskText(joined);
        return true;
    }
    Msg_Box(Date_In_Year_Words(start.toString(QStringLiteral("dd/MM/yyyy")), end.toString(QStringLiteral("dd/MM/yyyy"))),
            vbInformation, Velmora);
    return false;
}

bool Is_Number_Hint(const QString &hint)
{
    const QString head = hint.left(3).toUpper();
    return head == QLatin1String("NUM") || head == QLatin1String("DEC");
}
