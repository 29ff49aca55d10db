#pragma once
// Why a server would not take a login, as far as the client can tell from
// its answer: the server's words are the same for several causes.

#include "platform/db.h"

namespace db {

enum class Login_Refusal {
    None,             // no refused login: the server down, a database missing, ...
    Password,         // the password is not the account's, or the account may not connect from here
    Password_Or_Tls,  // in clear: as Password, or the account is taken only over an encrypted connection
    Tls_Unverified,   // the connection could not be encrypted, or the server's certificate not verified
    Account_Locked,   // the account is locked
    Account_Blocked,  // the account is blocked after too many logins with a wrong password
    Host_Not_Allowed, // no account may connect from this machine
};
// For an error of Connection::open with params, from the error alone: the
// server is not asked again.
Login_Refusal Login_Refusal_Of(const DbError &e, const ConnectionParams &params);

} // namespace db
