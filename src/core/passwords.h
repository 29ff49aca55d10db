#pragma once
// Users' passwords as UserPass.mPassWord keeps them: a salted, slow hash
// (Argon2id), from which no one, the administrator included, can read a
// password back. A Null or empty stored text is the empty password (the
// first Admin, a user just made in User Rights). A stored text that is not
// such a hash is an older version's scramble (Encript): it still lets its
// user in until Update Database, or that user's next login, moves it to a
// hash.

#include "platform/db.h"

#include <QString>
#include <QVariant>

// The longest password a box takes (what the column held when it kept the
// scrambled password itself).
const int Password_Max_Length = 100;

// The text to store for a password: a new salt each time, so two users with
// one password store different texts.
QString Password_Hash(const QString &plain);

// Whether the typed password is the one the stored text keeps.
bool Password_Matches(const QString &stored, const QString &typed);
bool Password_Matches(const QVariant &stored, const QString &typed);

// Whether the stored text is an older version's scramble still to be moved
// to a hash.
bool Is_Scrambled_Password(const QVariant &stored);

// Moves the stored scramble of one user to a hash of the same password,
// unless another workstation changed it meanwhile. Inside the caller's
// transaction.
void Hash_Scrambled_Password(db::Connection &conn, qint32 userId, const QString &scrambled);

// Moves every scrambled password of UserPass to a hash; answers how many.
int Hash_Scrambled_Passwords(db::Connection &conn);
