#include "core/rightsgate.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/msgbox.h"

namespace {

const int Password_Shift = 3;

} // namespace

QString Encript(const QString &plain)
{
    return Shift_Printable(plain, Password_Shift);
}

QString Decript(const QString &stored)
{
    return Shift_Printable(stored, -Password_Shift);
}

db::Recordset &User_Rights_Rows()
{
    static db::Recordset rows;
    return rows;
}

void Open_User_Rights()
{
    User_Rights_Rows() = Common_Conn.execute(QStringLiteral("Select * from ParaRights where userid = ")
                                             + QString::number(User_Id)
                                             + QStringLiteral(" order by userid,ProcNo "));
}

bool Check_Rights(const QString &code)
{
    bool answer = true;
    if (!Is_Admin) {
        // Re-read every time, so that rights changed since login count at once.
        db::Recordset &rows = User_Rights_Rows();
        rows.requery();
        if (!rows.isEmpty()) {
            rows.moveFirst();
            // Compared by hand rather than through a criterion text, so a
            // number with an apostrophe cannot break the search.
            for (; !rows.eof(); rows.moveNext()) {
                if (rows.text(QStringLiteral("ProcNo")) == code) {
                    answer = rows.value(QStringLiteral("ProcFlg")).toInt() != 0;
                    break;
                }
            }
        }
    }
    if (!answer)
        Msg_Box(QStringLiteral("Sorry.......You Have No Rights ........."), vbOKOnly);
    return answer;
}
