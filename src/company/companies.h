#pragma once
// The company rows of mycomp: numbering, the name checks, the insert and
// update of the company master, the edit flag and the delete with its
// open-company check. Every statement runs on Common_Conn.

#include <QDate>
#include <QString>
#include <QStringList>

// The six constitutions, in the order of the company master's list.
extern const QStringList Company_Types;
// The three journal groupings, in the order of the posting-style lists.
extern const QStringList Posting_Styles;

// What the company master's boxes hold, as typed.
struct Company_Values {
    QString name;
    QString address[4];
    QString phone[3];
    QString fax;
    QString email;
    QDate openingDate;
    QString gstNo; // the VAT number
    QString cstNo;
    QString panNo;
    QString homeState;
    QString gstin;
    QString aadharNo;
    QString terms[6];
    QString companyType;
    bool maintainSeries = false;
    int kapatStyleIndex = -1; // item of the posting-style list; -1 none
    int tdsStyleIndex = -1;
    QString tdsNo;
};

// "M" for the third item of a posting-style list, "Y" for the second, "B" otherwise.
QString Style_Letter(int index);
// The list item a stored letter selects: Null or "B" 0, "Y" 1, "M" 2; -1 for another value.
int Style_Index(const QString &letter, bool isNull);

// The number the next company takes: Start_Id on an empty system, else one
// above the highest number any company, year row or year lock has used.
qint32 Next_Company_Number();

// True, after "Company Name Can't Be Blank........", when the name is empty
// or blanks only.
bool Company_Name_Blank(const QString &name);

// True when another company already bears the name. editingNo is the
// company being edited (0 while adding), which does not count.
bool Company_Name_Exists(const QString &name, qint32 editingNo);

// The first value longer than its mycomp column can hold, as the message
// that refuses it ("Company Name Can't Be Longer Than 100 Characters........");
// "" when every value fits.
QString Company_Value_Too_Long(const Company_Values &values);

// Inserts a new company and answers its number (Start_Id follows it).
// A blank name is refused with "Company Name Can't Be Blank........" and
// answers 0; so do a value longer than its column and a failed insert,
// after saying why.
qint32 Insert_Company(const Company_Values &values);

// Updates the company from the boxes. False (after saying why) on a blank
// name, a value longer than its column, a company deleted meanwhile or a
// failure; nothing is then written.
bool Update_Company(qint32 number, const Company_Values &values);

// After a save of the open company, the session follows its posting styles.
void Refresh_Open_Company_Styles(qint32 number);

// Sets the company's Editing flag (1 when an edit starts, 0 afterwards).
void Set_Company_Editing(qint32 number, int flag);

// True when the company's year is the one open in this session.
bool Is_Open_Company(qint32 number);

// Deletes the company after the confirmation; a company another user is
// editing is refused, and so is the open company when its year holds ledgers
// or transactions. Answers true when deleted.
bool Delete_Company(qint32 number);
