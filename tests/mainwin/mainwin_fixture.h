#pragma once
// A logged-in ordinary user whose rights the tests set.

#include "core/rightsgate.h"
#include "core/session.h"
#include "support/testdb.h"

namespace mainwintest {

// An ordinary user (id 77) with the given rights flags.
inline void Log_In_User(const QString &name, const QVector<QPair<QString, int>> &rights)
{
    User_Id = 77;
    User_Name = name;
    Is_Admin = false;
    Common_Conn.exec(QStringLiteral("DELETE FROM ParaRights WHERE UserId = 77"));
    for (const auto &r : rights)
        Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (77, '%1', %2)")
                             .arg(r.first)
                             .arg(r.second));
    Open_User_Rights();
}

} // namespace mainwintest
