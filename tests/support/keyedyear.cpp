/*
 * Prepares a company year in the test databases and fills in the master rows that keyed tests
 * start from. Open_Keyed_Year comes first: it writes the account groups and the company row
 * through Common_Conn, then opens the year the other functions reach through Year_Conn. Ledgers
 * come next, since each is filed under a group looked up by code, and the rate class is tied to
 * tax ledgers already in the year. A year that will not open or an unknown group raises
 * std::runtime_error, so a test stops there.
 */
#include "support/keyedyear.h"

#include "company/years.h"
#include "core/session.h"
#include "platform/msgbox.h"
#include "support/chooseryear.h"
#include "support/testdb.h"

#include <stdexcept>

namespace test {

namespace {

// The account groups of the common database that the keyed years' ledgers
// and the year's own system ledgers are filed under, as a new installation
// has them (other tests of the same program may have replaced them).
struct Group {
    int id;
    const char *code, *name;
    int balFlag;
};
const Group Groups[] = {{5, "CASH", "CASH-IN-HAND", 6},        {6, "BANK", "BANK ACCOUNTS", 6},
                        {7, "SDR", "SUNDRY DEBTORS", 6},       {8, "SCR", "SUNDRY CREDITORS", 5},
                        {14, "SALE", "SALES ACCOUNTS", 2},     {15, "PUR", "PURCHASE ACCOUNTS", 1},
                        {17, "DEPR", "DEPRECIATION", 3},       {18, "DUTY", "DUTIES & TAXES", 5},
                        {21, "IEXP", "INDIRECT EXPENSES", 3}};

} // namespace

void Open_Keyed_Year(qint64 company, int year, const QString &companyName)
{
    Box_Answers boxes;
    Use_Test_Databases();
    // REPLACE overwrites a row that has the same key, so the groups can be written again for every
    // year opened.
    for (const Group &g : Groups)
        Common_Conn.exec(QStringLiteral("REPLACE INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES (%1, '%2', '%3', %4, 0)")
                             .arg(g.id)
                             .arg(QLatin1String(g.code), QLatin1String(g.name))
                             .arg(g.balFlag));
    Open_Chooser_Year(company, year);
    // The company's row is deleted before the insert, so a second call for the same company starts
    // with Editing at 0.
    Common_Conn.exec(QStringLiteral("DELETE FROM mycomp WHERE AutoTrNo = %1").arg(company));
    Common_Conn.exec(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name, KapatStyle, TdsStyle, Editing) VALUES (%1, '%2', 'M', 'Y', 0)")
                         .arg(company)
                         .arg(Common_Conn.escape(companyName)));
    const qint32 row = Common_Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = %2").arg(company).arg(year))
                           .toInt();
    // The text of the last box goes into the exception, as a refusal is otherwise only a false.
    if (!Open_Year(company, row))
        throw std::runtime_error(("the year could not be opened: " + boxes.lastPrompt()).toStdString());
}

qint64 Make_Ledger(const QString &code, const QString &name, const QString &groupCode, double opening, const QString &state)
{
    const qint64 group = Common_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Category WHERE CT_CODE = '%1'").arg(Common_Conn.escape(groupCode)))
                             .toLongLong();
    if (group == 0)
        throw std::runtime_error(("no account group " + groupCode).toStdString());
    // Master's CT_CODE takes the group's id, not its code. %4 stands twice, so an opening of 500
    // gives both OP_BAL and CL_BAL 500.
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL, F_STATE, F_CITY) VALUES ('%1', '%2', %3, %4, %4, '%5', 'Kota')")
                       .arg(Year_Conn.escape(code), Year_Conn.escape(name))
                       .arg(group)
                       .arg(opening)
                       .arg(Year_Conn.escape(state)));
    // The new id is found by code, so the code must not already be in the year.
    return Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(Year_Conn.escape(code))).toLongLong();
}

void Make_Gst18_Class()
{
    const auto id = [](const char *code) {
        return Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(QLatin1String(code))).toLongLong();
    };
    // Rates and ledgers pair by position: 9 to CGST, 9 to SGST, 18 to IGST. The % in 'GST 18%' has
    // no digit after it, so arg() leaves it alone.
    Year_Conn.exec(QStringLiteral("INSERT INTO FormMast (Code, Name, TPer1, TPer2, TPer3, Tot_Per, Party_Autotrno, Party_Autotrno1,"
                                  " Party_Autotrno2, ExciseFlg) VALUES ('G18', 'GST 18%', 9, 9, 18, 18, %1, %2, %3, 0)")
                       .arg(id("CGST A/C"))
                       .arg(id("SGST A/C"))
                       .arg(id("IGST A/C")));
}

qint64 Item_Id(const QString &code)
{
    return Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM ItemMaster WHERE ItemCode = '%1'").arg(Year_Conn.escape(code))).toLongLong();
}

} // namespace test
