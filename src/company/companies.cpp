/*
 * Checks, numbers, stores and deletes company master rows, and keeps the session in step with
 * them. Insert_Company and Update_Company take the same path: the blank-name check, the length
 * check, then one statement in a transaction on Common_Conn; refusals and failures are shown here
 * and the caller gets only a number or a bool. Neither calls Company_Name_Exists, so a caller that
 * wants unique names has to ask first. The Editing column links the methods: Set_Company_Editing
 * writes it, Update_Company clears it along with the save, and Delete_Company refuses while it is
 * set. Company_No and Year_Db_Name tell which company is open.
 */
#include "company/companies.h"

#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "platform/msgbox.h"
#include "core/textwidth.h"

#include <algorithm>

// The type is stored as its text, not its position, so rows already saved keep the old spelling if
// an entry here is changed.
const QStringList Company_Types = {
    QStringLiteral("Propritorship Firm"), QStringLiteral("Partnership Firm"), QStringLiteral("Private Ltd."),
    QStringLiteral("Public Ltd."),        QStringLiteral("Trust"),            QStringLiteral("Personal A/c"),
};

// The order carries meaning: Style_Letter and Style_Index pair positions 0, 1 and 2 with B, Y and
// M, so reordering the list would change what a choice stores.
const QStringList Posting_Styles = {QStringLiteral("BillWise"), QStringLiteral("YearWise"),
                                    QStringLiteral("MonthWise")};

namespace {

const QString Blank_Name_Message = QStringLiteral("Company Name Can't Be Blank........");

// The text is escaped before the quotes go round it; a name such as O'Neil would otherwise end the
// literal early.
QString Quoted(const QString &text)
{
    return '\'' + Common_Conn.escape(text) + '\'';
}

// An empty number box is stored as Null, never as a blank text.
QString Number_Or_Null(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Null") : Quoted(text);
}

// The day comes from this workstation's clock, not the server's, and carries no time.
QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// max() over an empty table answers Null, which becomes 0 here, so an empty table never decides
// the highest number.
qint32 Highest(const QString &sql)
{
    QVariant v = Common_Conn.scalar(sql);
    return (!v.isValid() || v.isNull()) ? 0 : v.toInt();
}

} // namespace

// The fields are tried in the order listed and the first refusal wins, so the user hears of one
// field at a time. A new text column of mycomp needs a line here, or its length goes unchecked
// before the save.
QString Company_Value_Too_Long(const Company_Values &v)
{
    // The value is a reference into v, so the list must not outlive the call.
    struct Text { const char *column; QString caption; const QString &value; };
    // Two columns differ by little more than an underscore: Gst_No takes gstNo, the VAT number,
    // while GSTNo takes gstin. The update and insert statements keep the same pairing.
    const QVector<Text> texts = {
        {"Ac_Name", QStringLiteral("Company Name"), v.name},
        {"Ac_Add1", QStringLiteral("Address Line 1"), v.address[0]},
        {"Ac_Add2", QStringLiteral("Address Line 2"), v.address[1]},
        {"Ac_Add3", QStringLiteral("Address Line 3"), v.address[2]},
        {"Ac_Add4", QStringLiteral("Address Line 4"), v.address[3]},
        {"Ac_Phone1", QStringLiteral("Phone 1"), v.phone[0]},
        {"Ac_Phone2", QStringLiteral("Phone 2"), v.phone[1]},
        {"Ac_Phone3", QStringLiteral("Phone 3"), v.phone[2]},
        {"Ac_Fax", QStringLiteral("Fax No"), v.fax},
        {"Ac_Email", QStringLiteral("E-Mail"), v.email},
        {"Gst_No", QStringLiteral("Vat No."), v.gstNo},
        {"Cst_No", QStringLiteral("C.St No."), v.cstNo},
        {"Pan_No", QStringLiteral("PAN No"), v.panNo},
        {"HomeState", QStringLiteral("State"), v.homeState},
        {"GSTNo", QStringLiteral("GST No"), v.gstin},
        {"TCNo1", QStringLiteral("Terms & Conditions Line 1"), v.terms[0]},
        {"TCNo2", QStringLiteral("Terms & Conditions Line 2"), v.terms[1]},
        {"TCNo3", QStringLiteral("Terms & Conditions Line 3"), v.terms[2]},
        {"TCNo4", QStringLiteral("Terms & Conditions Line 4"), v.terms[3]},
        {"TCNo5", QStringLiteral("Terms & Conditions Line 5"), v.terms[4]},
        {"TCNo6", QStringLiteral("Terms & Conditions Line 6"), v.terms[5]},
        {"Ac_Type", QStringLiteral("Type of Company"), v.companyType},
        {"TdsNo", QStringLiteral("TDS No"), v.tdsNo},
    };
    for (const Text &t : texts) {
        const QString refusal = Text_Too_Long(QStringLiteral("mycomp"), QLatin1String(t.column), t.value, t.caption);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// An index of -1, nothing chosen, also gives B, so a saved row always has a letter.
QString Style_Letter(int index)
{
    if (index == 2)
        return QStringLiteral("M");
    if (index == 1)
        return QStringLiteral("Y");
    return QStringLiteral("B");
}

// Reverses Style_Letter for 0, 1 and 2. A choice of -1 does not come back as such: it is stored as
// B and read as 0. An empty text that is not Null gives -1.
int Style_Index(const QString &letter, bool isNull)
{
    if (isNull || letter == QLatin1String("B"))
        return 0;
    if (letter == QLatin1String("Y"))
        return 1;
    if (letter == QLatin1String("M"))
        return 2;
    return -1;
}

qint32 Next_Company_Number()
{
    // A deleted company's years and locks stay behind under its number; a
    // new company taking that number would inherit them.
    const bool empty = Is_Table_Empty(Common_Conn, QStringLiteral("mycomp"), QStringLiteral("AutoTrNo"))
        && Is_Table_Empty(Common_Conn, QStringLiteral("myyear"), QStringLiteral("cauto"))
        && Is_Table_Empty(Common_Conn, QStringLiteral("yearlock"), QStringLiteral("comp_code"));
    // Start_Id counts only when all three tables are empty; a single leftover year or lock row is
    // enough to number from the highest instead.
    if (empty)
        return Start_Id;
    // With highest numbers 4 in mycomp, 7 in myyear and 6 in yearlock, the next company gets 8.
    const qint32 highest = std::max({Highest(QStringLiteral("select max(autotrno) from mycomp")),
                                     Highest(QStringLiteral("select max(cauto) from myyear")),
                                     Highest(QStringLiteral("select max(comp_code) from yearlock"))});
    return highest + 1;
}

bool Company_Name_Blank(const QString &name)
{
    // A name of blanks only would list as an empty line in the chooser.
    if (!name.trimmed().isEmpty())
        return false;
    Msg_Box(Blank_Name_Message, vbOKOnly, QString());
    return true;
}

// With editingNo 0 the second condition is left out and any row of that name counts. While company
// 5 is edited its own row is skipped, so saving it under an unchanged name is no duplicate. The
// name is compared as passed, without trimming.
bool Company_Name_Exists(const QString &name, qint32 editingNo)
{
    QString sql = QStringLiteral("Select * from MyComp where Ac_Name = ") + Quoted(name);
    if (editingNo != 0)
        sql += QStringLiteral(" and Autotrno <> ") + QString::number(editingNo);
    return !Common_Conn.execute(sql).isEmpty();
}

// An answer of 0 means nothing was inserted, and the user has already been told why.
qint32 Insert_Company(const Company_Values &v)
{
    if (Company_Name_Blank(v.name))
        return 0;
    if (const QString refusal = Company_Value_Too_Long(v); !refusal.isEmpty()) {
        Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
        return 0;
    }
    try {
        db::Transaction t(Common_Conn);
        // The number is worked out inside the transaction that inserts the row.
        const qint32 number = Next_Company_Number();
        // Columns and values are matched by position alone, 33 of each. A column added here needs
        // its value at the same place in the list below, or the later values move into the wrong
        // columns.
        QString sql = QStringLiteral("INSERT INTO mycomp ")
            + QStringLiteral("(AutoTrNo, Ac_Name, Ac_Add1, Ac_Add2, Ac_Add3,")
            + QStringLiteral("Ac_Add4, Ac_Phone1, Ac_Phone2, Ac_Phone3, ") + QStringLiteral("Ac_Fax, Ac_Email,")
            + QStringLiteral("Op_Date, Gst_No, Cst_No, Pan_No, ")
            + QStringLiteral(" HomeState, GSTNo, AadharNo, TCNo1, TCNo2, TCNo3, TCNo4, TCNo5, TCNo6, ")
            + QStringLiteral(" Ac_Type, MaintainSr, FmtAuto, Editing, ")
            + QStringLiteral("KapatStyle, TdsStyle, TdsNo, AddUser, AddDateTime)") + QStringLiteral("Values") + '(';
        QStringList values;
        values << QString::number(number) << Quoted(v.name);
        for (const QString &line : v.address)
            values << Quoted(line);
        for (const QString &phone : v.phone)
            values << Quoted(phone);
        values << Quoted(v.fax) << Quoted(v.email) << Quoted(v.openingDate.toString(QStringLiteral("yyyy-MM-dd")))
               << Quoted(v.gstNo) << Quoted(v.cstNo) << Quoted(v.panNo) << Quoted(v.homeState) << Quoted(v.gstin)
               << Number_Or_Null(v.aadharNo);
        for (const QString &line : v.terms)
            values << Quoted(line);
        // The two unquoted zeros go to FmtAuto and Editing, so a new company does not start out
        // marked as being edited.
        values << Quoted(v.companyType) << Quoted(v.maintainSeries ? QStringLiteral("1") : QStringLiteral("0"))
               << QStringLiteral("0") << QStringLiteral("0") << Quoted(Style_Letter(v.kapatStyleIndex))
               << Quoted(Style_Letter(v.tdsStyleIndex)) << Quoted(v.tdsNo) << QString::number(User_Id)
               << Quoted(Today());
        sql += values.join(',') + ')';
        Common_Conn.exec(sql);
        t.commit();
        // Set only after the commit, so a failed insert leaves Start_Id as it was.
        Start_Id = number;
        return number;
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return 0;
    }
}

// The checks come before the transaction, so a refused value never reaches the server. Success
// returns from inside the try block; falling out of it means that no row was updated.
bool Update_Company(qint32 number, const Company_Values &v)
{
    if (Company_Name_Blank(v.name))
        return false;
    if (const QString refusal = Company_Value_Too_Long(v); !refusal.isEmpty()) {
        Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
        return false;
    }
    QStringList set;
    set << QStringLiteral("Ac_name = ") + Quoted(v.name);
    // The arrays count from 0 and the columns from 1, so address[0] goes to Ac_add1 and address[3]
    // to Ac_add4. Phones and terms follow the same rule.
    for (int i = 0; i < 4; ++i)
        set << QStringLiteral("Ac_add%1 = ").arg(i + 1) + Quoted(v.address[i]);
    set << QStringLiteral("Op_Date = ") + Quoted(v.openingDate.toString(QStringLiteral("yyyy-MM-dd")));
    for (int i = 0; i < 3; ++i)
        set << QStringLiteral("Ac_phone%1 = ").arg(i + 1) + Quoted(v.phone[i]);
    set << QStringLiteral("Ac_fax = ") + Quoted(v.fax) << QStringLiteral("Gst_No = ") + Quoted(v.gstNo)
        << QStringLiteral("Cst_No = ") + Quoted(v.cstNo) << QStringLiteral("Pan_No = ") + Quoted(v.panNo)
        << QStringLiteral("HomeState = ") + Quoted(v.homeState) << QStringLiteral("GSTNo = ") + Quoted(v.gstin)
        << QStringLiteral("AadharNo = ") + Number_Or_Null(v.aadharNo);
    for (int i = 0; i < 6; ++i)
        set << QStringLiteral("TCNo%1 = ").arg(i + 1) + Quoted(v.terms[i]);
    // Editing = 0 goes out with the values, so the edit flag falls in the same statement that
    // saves. After a refused or failed save the flag is still set, and clearing it is left to
    // Set_Company_Editing.
    set << QStringLiteral("TdsNo = ") + Quoted(v.tdsNo) << QStringLiteral("Ac_email = ") + Quoted(v.email)
        << QStringLiteral("Ac_type = ") + Quoted(v.companyType)
        << QStringLiteral("MaintainSr = ") + Quoted(v.maintainSeries ? QStringLiteral("1") : QStringLiteral("0"))
        << QStringLiteral("KapatStyle = ") + Quoted(Style_Letter(v.kapatStyleIndex))
        << QStringLiteral("TDSStyle = ") + Quoted(Style_Letter(v.tdsStyleIndex)) << QStringLiteral("Editing = 0")
        << QStringLiteral("EditUser = ") + QString::number(User_Id)
        << QStringLiteral("EditDateTime = ") + Quoted(Today());
    try {
        db::Transaction t(Common_Conn);
        const qint64 matched = Common_Conn.exec(QStringLiteral("Update mycomp set ") + set.join(QStringLiteral(","))
                                                + QStringLiteral(" where AutoTrNo = ") + QString::number(number));
        // A count of zero skips the commit and goes on to the message at the end.
        if (matched > 0) {
            t.commit();
            return true;
        }
    } catch (const db::DbError &e) {
        // A conflict with another user's edit gets its own wording; other database errors show the
        // server's text.
        if (e.kind() == db::ErrorKind::UpdateConflict)
            Msg_Box(QStringLiteral("Another User Exist On the Same Entry...Can't Edit....Wait...."), vbOKOnly, QString());
        else
            Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    // Deleted by another workstation meanwhile: nothing was stored.
    Msg_Box(QStringLiteral("Cannot Save Record !!! "), vbCritical, QStringLiteral("Velmora"));
    return false;
}

// Does nothing for 0 or for a company that is not open. Only the two posting styles are read
// again; the session's copies of the name, address and the rest stay as Open_Year set them.
void Refresh_Open_Company_Styles(qint32 number)
{
    if (number == 0 || number != Company_No)
        return;
    db::Recordset rs = Common_Conn.execute(QStringLiteral("select * From mycomp where AutoTrNo = ") + QString::number(number));
    if (rs.isEmpty())
        return;
    Kapat_Style = rs.text(QStringLiteral("KapatStyle"));
    Tds_Style = rs.text(QStringLiteral("TdsStyle"));
}

// The flag is committed by itself, apart from the save that follows. Nothing is caught here, so a
// db::DbError goes to the caller, unlike in Insert_Company and Update_Company.
void Set_Company_Editing(qint32 number, int flag)
{
    db::Transaction t(Common_Conn);
    Common_Conn.exec(QStringLiteral("Update MyComp set Editing=") + QString::number(flag)
                     + QStringLiteral(" where AutotrNo = ") + QString::number(number));
    t.commit();
}

// Company_No alone does not settle it: with Year_Db_Name empty no year is open, and Delete_Company
// would have no database to look into.
bool Is_Open_Company(qint32 number)
{
    return number != 0 && !Year_Db_Name.isEmpty() && number == Company_No;
}

bool Delete_Company(qint32 number)
{
    // The second button, No, is the default, so pressing Enter by habit does not delete.
    if (Msg_Box(QStringLiteral("Delete.....Are you Sure......."), vbYesNo + vbDefaultButton2,
                QStringLiteral("Confirmation"))
        != vbYes)
        return false;
    // Decided and done in one transaction that holds the row, so no edit can
    // start in between; a refusal is told once the row is let go.
    QString refusal;
    try {
        db::Transaction t(Common_Conn);
        // The for update clause makes another session's change of this row wait until the
        // transaction ends, the setting of its Editing flag included.
        const db::Recordset row = Common_Conn.execute(QStringLiteral("Select Editing from mycomp where AutoTrNo = ")
                                                      + QString::number(number) + QStringLiteral(" for update"));
        // A Null flag reads as 0 and counts as free. A row that is already gone passes too; the
        // delete then finds nothing and the answer is still true.
        if (!row.isEmpty() && row.valueAt(0, 0).toLongLong() != 0) {
            refusal = QStringLiteral("Sorry...Another mUser On the Same Entry.............");
        } else if (Is_Open_Company(number)) {
            // The look into the year uses a connection of its own, which leaves Year_Conn and
            // whatever runs on it alone.
            db::Connection own;
            own.open(Connection_Params(Year_Db_Name));
            // One row in either table is enough to refuse. Open_Year itself adds the system
            // ledgers to Master, so a year opened through it has rows there.
            if (!own.execute(QStringLiteral("Select * from Mast_Tra ")).isEmpty()
                || !own.execute(QStringLiteral("Select * from Master")).isEmpty())
                refusal = QStringLiteral("Transaction Records Exist.....Can't Delete.....");
        }
        if (refusal.isEmpty()) {
            // Only the mycomp row goes; the company's myyear and yearlock rows stay, which is why
            // Next_Company_Number looks at those tables too.
            Common_Conn.exec(QStringLiteral("Delete from mycomp where AutoTrNo = ") + QString::number(number));
            t.commit();
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
        return false;
    }
    if (!refusal.isEmpty()) {
        Msg_Box(refusal, vbOKOnly, QString());
        return false;
    }
    return true;
}
