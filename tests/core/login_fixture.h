#pragma once
// Users of the login tests: made in this program's common database and
// removed again, leaving the seeded "Admin" alone.

#include "core/passwords.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "support/testdb.h"

#include <QString>
#include <QVariant>

namespace logintest {

// Adds a user; password Null when it is a null QString. Answers the id.
inline qint32 Add_User(const QString &name, const QString &password, int administrator = 0)
{
    const QString stored = password.isNull() ? QStringLiteral("NULL") : '\'' + Common_Conn.escape(Password_Hash(password)) + '\'';
    Common_Conn.exec(QStringLiteral("INSERT INTO UserPass (mUser, mPassWord, Administrator) VALUES ('%1', %2, %3)")
                         .arg(Common_Conn.escape(name), stored)
                         .arg(administrator));
    return qint32(Common_Conn.lastInsertId());
}

inline void Remove_Added_Users()
{
    Common_Conn.exec(QStringLiteral("DELETE FROM ParaRights"));
    Common_Conn.exec(QStringLiteral("DELETE FROM UserPass WHERE autotrno <> 1"));
    Common_Conn.exec(QStringLiteral("UPDATE UserPass SET mPassWord = NULL, Administrator = 1 WHERE autotrno = 1"));
}

// Logs a user in as the login window leaves things.
inline void Log_In_As(qint32 id, const QString &name, bool admin)
{
    User_Id = id;
    User_Name = name;
    Is_Admin = admin;
    Open_User_Rights();
}

} // namespace logintest
