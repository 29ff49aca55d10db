#pragma once
// Labels that show data show it as written.
//
// A party's name, a narration, an address, a remark, a path or a server's
// name reaches a label exactly as a clerk keyed it or the server answered.
// A QLabel left to guess (Qt::AutoText) reads such a text as markup when it
// looks like markup: "<b>Ganesh</b> Saw Mill" turns bold, and
// "<img src=\"/dev/zero\">" makes the window read that file, here a device
// without end, until the workstation runs out of memory, on every
// workstation that shows the name. A label made here shows its text as
// plain text, character for character, and loads nothing.
//
// Every label of a window that shows data is made by Data_Label (the
// document windows' bound labels, the masters' labels, the lookups' labels)
// or made plain by Show_As_Written where another helper makes it; the rule
// installed on the application makes every other label plain as well, so a
// label added later that shows data is as safe as the rest.

class QLabel;
class QObject;
class QString;
class QWidget;

// A label that shows its text as written (plain text, nothing loaded).
QLabel *Data_Label(QWidget *parent);
QLabel *Data_Label(const QString &text, QWidget *parent);

// Makes a label made elsewhere show its text as written.
void Show_As_Written(QLabel *label);

// Makes a label show the whole of its text however long: wrapped at its
// width onto as many lines as the text takes, and taking the width its row
// of the window spares.
void Show_Whole(QLabel *label);

// Every label of the program that was not made to read rich text on purpose
// shows its text as written, whoever made it: the rule takes each label as
// it is first laid out or shown, before its text is measured or drawn.
// Answers the rule, which the application owns; deleting it takes it away.
QObject *Install_Text_Rule(QObject *application);
