#pragma once
// The masked date box: day/month/year typed into "##/##/####", the blank
// positions reading "_"; the empty box reads "__/__/____".

#include <QLineEdit>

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
    void mouseReleaseEvent(QMouseEvent *event) override;
};
