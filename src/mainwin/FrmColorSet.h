#pragma once
// The colour-scheme editor: composes the fourteen colours of a scheme on a
// live preview, stores schemes and makes one the active scheme.

#include "core/colorscheme.h"

#include <QDialog>
#include <QFrame>
#include <QHash>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class DataGrid;
class MaskDateBox;
class XArray;

// A filled shape of the sample layout.
class Color_Shape : public QFrame {
    Q_OBJECT
public:
    explicit Color_Shape(QWidget *parent = nullptr) : QFrame(parent) { setAutoFillBackground(true); }
};

class FrmColorSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmColorSet(QWidget *parent = nullptr);
    ~FrmColorSet() override;

    // The colour dialog: answers false when cancelled (the working colour
    // then stays). Replaceable so that tests can choose.
    static std::function<bool(qint64 *colour)> Colour_Dialog;

    QComboBox *Combo1 = nullptr;
    QPushButton *CmdApplay = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdQuit = nullptr;
    QPushButton *CmdCancle = nullptr;
    QGroupBox *FrmLayOut = nullptr;
    MaskDateBox *MaskEdBox1 = nullptr;
    DataGrid *TDB1 = nullptr;
    // The colour buttons by control name ("CmdTitle", "CmdFrem", ...).
    QHash<QString, QPushButton *> Colour_Buttons;

    // The working colours: what the buttons change, the preview shows and Save stores.
    Color_Scheme_Values Working;

    void FillCombo();
    void gRIDsETTING();
    void Combo1_Click(int index);
    void Colour_Button_Click(const QString &control);
    void CmdSave_Click();
    void CmdApplay_Click();
    void CmdQuit_Click();

private:
    void Preview_Colors();
    XArray *m_sample = nullptr;
};
