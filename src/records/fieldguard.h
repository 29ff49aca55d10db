#pragma once
// Guards of the data-bound windows' input: the keys a text box takes, and
// the day/month/year typed into a masked date box.

#include <QString>

class QWidget;
class MaskDateBox;

// Whether a control hint marks a number box ("NUM" or "DEC" first).
bool Is_Number_Hint(const QString &hint);

// Answers the character code to keep (0: drop the key) for the window's
// active text box: number boxes ("NUM"/"DEC" hints) take only the
// characters of a number, the others refuse the two quote characters.
// "LOSTFOCUS" re-writes a number box in the pattern after "½" and answers 0.
int Filter_Field_Key(QWidget *window, const QString &eventName, int keyCode);

// Checks the date in the box, completes a short year and writes the date
// back; answers false (after its message) for a refused blank, an invalid
// date or, with the range check, a date outside the open year.
bool Validate_Date_Field(MaskDateBox *box, bool blankRefused, bool rangeCheck);
// The form some windows call with an argument that is not read.
bool Validate_Date_Field(MaskDateBox *box, bool blankRefused, int unused, bool rangeCheck);
