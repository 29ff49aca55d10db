#pragma once
// The company and year chooser: lists the companies and the chosen
// company's years, opens, adds and deletes years, and can open the
// remembered year by itself once per run.

#include "company/years.h"
#include "platform/db.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class CompanySet : public QDialog {
    Q_OBJECT
public:
    // Reads Call_Code (13 hides "Add", 14 shows it) and loads the lists.
    explicit CompanySet(QWidget *parent = nullptr);

    // Every company, in number order; after a company is chosen it stands on
    // that company's row. Callers test it for no company after the window closed.
    db::Recordset RecSet;
    // The chosen company's rows of myyear, in the server's order.
    QVector<Year_Row> Chosen_Years;

    QListWidget *Listcomp_name = nullptr;
    QListWidget *Listyear = nullptr;
    QPushButton *commandaddyear = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *Label6 = nullptr; // how a year is deleted: nothing else on the window says so

    void Fill_Choice_Lists();
    void Listcomp_name_Click();
    void Form_Activate();
    void Listyear_DblClick();
    void Listyear_Delete();
    void commandaddyear_Click();

    // True once the remembered year was opened (or passed over) in this run.
    static bool Auto_Open_Done;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load_Data();
    const Year_Row *Selected_Year() const;
    qint32 Selected_Company() const;
    bool m_saved = false;
};
