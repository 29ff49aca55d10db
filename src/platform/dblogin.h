#pragma once
// Why a server would not take a login, as far as the client can tell from
// its answer: the server's words are the same for several causes.

#include "platform/db.h"

namespace db {

enum class Login_Refusal {
    None,             // no refused login: the server down, a database missing, ...
    Password,         // the password is not the account's, or the account may not connect from here
    Needs_Tls,        // the account is taken only over an encrypted connection
    Tls_Unverified,   // the connection could not be encrypted, or the server's certificate not verified
    Account_Locked,   // the account is locked
    Host_Not_Allowed, // no account may connect from this machine
};
// For an error of Connection::open with params. A refusal of a connection
// in clear that an encrypted one would pass is told by trying that one
// (without checking the server's certificate, and closed at once): the
// server says only that access is denied.
Login_Refusal Login_Refusal_Of(const DbError &e, const ConnectionParams &params);

} // namespace db
