#include "core/passwords.h"

#include "core/action.h"
#include "core/rightsgate.h"

#include <sodium.h>

#include <QVector>

#include <stdexcept>

namespace {

// The library's own prefix for its Argon2id texts; a scramble of a plain
// password (printable characters raised by 3) is never tried as a hash.
const QLatin1String Hash_Prefix("$argon2id$");

void Start_Library()
{
    // Idempotent and safe from any thread; it fails only without a source of
    // randomness, and then no salt could be made.
    if (sodium_init() < 0)
        throw std::runtime_error("The system gives no random numbers: a password cannot be stored.");
}

QString Stored_Text(const QVariant &stored)
{
    return stored.isValid() && !stored.isNull() ? stored.toString() : QString();
}

} // namespace

QString Password_Hash(const QString &plain)
{
    Start_Library();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits: about a tenth of a second and 64 MB at each
    // login on a workstation, far beyond what a guesser can afford per try.
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("The workstation has not the memory to store a password.");
    return QString::fromLatin1(out);
}

bool Password_Matches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!stored.startsWith(Hash_Prefix))
        return Encript(typed) == stored;
    Start_Library();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool Password_Matches(const QVariant &stored, const QString &typed)
{
    return Password_Matches(Stored_Text(stored), typed);
}

bool Is_Scrambled_Password(const QVariant &stored)
{
    const QString text = Stored_Text(stored);
    return !text.isEmpty() && !text.startsWith(Hash_Prefix);
}

namespace {

// Unless another workstation changed the password meanwhile.
void Replace_Scramble(db::Connection &conn, qint32 userId, const QString &scrambled, const QString &hash)
{
    conn.exec(QStringLiteral("UPDATE UserPass SET mPassWord = '%1' WHERE autotrno = %2 AND mPassWord = '%3'")
                  .arg(conn.escape(hash), QString::number(userId), conn.escape(scrambled)));
}

} // namespace

void Hash_Scrambled_Password(db::Connection &conn, qint32 userId, const QString &scrambled)
{
    Replace_Scramble(conn, userId, scrambled, Password_Hash(Decript(scrambled)));
}

int Hash_Scrambled_Passwords(db::Connection &conn)
{
    struct Scrambled {
        qint32 id;
        QString text;
        QString hash;
    };
    QVector<Scrambled> found;
    db::Recordset rs = conn.execute(QStringLiteral("SELECT autotrno, mPassWord FROM UserPass"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (Is_Scrambled_Password(rs.value(1)))
            found.append({rs.value(0).toInt(), rs.text(QStringLiteral("mPassWord")), QString()});
    // Hashed before the transaction, so that it holds the rows only as long
    // as the updates take.
    for (Scrambled &s : found)
        s.hash = Password_Hash(Decript(s.text));
    Run_Action(conn, [&] {
        for (const Scrambled &s : found)
            Replace_Scramble(conn, s.id, s.text, s.hash);
    });
    return int(found.size());
}
