#pragma once
// The masked date box: day/month/year typed into "##/##/####", the blank
// positions reading "_"; the empty box reads "__/__/____".
//
// The digits typed after the focus arrives (or before it, typed ahead as a
// window opens), or after a click anywhere in the box, make the whole date
// from its day: the box's text is taken whole, so typing replaces it. The
// arrow keys still place the cursor on a part to type over.

#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

extern const QString Blank_Masked_Date; // "__/__/____"

class MaskDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskDateBox(QWidget *parent = nullptr);
    // The box's text with its blank positions, e.g. "12/04/17__".
    QString maskText() const { return displayText(); }
    // Sets the text; "_" or a blank leaves a position empty.
    void setMaskText(const QString &text) { setText(text); }
    bool isBlank() const { return maskText() == Blank_Masked_Date; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
