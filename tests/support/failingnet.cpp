/*
 * Gives a test a second workstation whose connection has Year_Conn's parameters but runs through a
 * proxy port, where faults can be set before Act runs the steps.
 */
#include "support/failingnet.h"

#include "core/session.h"
#include "support/deadlock.h"
#include "support/testdb.h"

namespace test {

Failing_Network::Failing_Network() : network(Server_Params().port.toUShort())
{
    db::ConnectionParams through = Year_Conn.params();
    through.port = network.port();
    workstation.open(through);
}

void Failing_Network::Act(const std::function<void()> &steps)
{
    As_Other_Session(workstation, steps);
}

qint64 Failing_Network::Session()
{
    return workstation.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

void Failing_Network::Kill_Before(const QByteArray &text)
{
    // Read now, because in the callback this connection is already sending a statement. The killer
    // connects to the server directly, past the proxy.
    const qint64 session = Session();
    network.killBefore(text, [session] {
        db::Connection killer;
        killer.open(Server_Params(Year_Conn.databaseName()));
        Kill_Session(killer, session);
    });
}

void Failing_Network::Lose_Commit_Answer(const QByteArray &after)
{
    network.cutAfter("COMMIT");
    if (!after.isEmpty())
        network.onlyAfter(after);
}

} // namespace test
