#pragma once
// A workstation whose connection runs through a network that fails (a
// Server_Proxy to the tests' server), the program's Year_Conn while it acts.

#include "platform/db.h"
#include "support/netproxy.h"

#include <QByteArray>

#include <functional>

namespace test {

class Failing_Network {
public:
    Failing_Network();
    // Runs the steps as this workstation (As_Other_Session).
    void Act(const std::function<void()> &steps);
    qint64 Session();
    // The workstation's session killed just before its statement holding text reaches the server.
    void Kill_Before(const QByteArray &text);
    // The answer to the next commit lost: that of the first transaction the
    // action sends, or of the one that sends a statement holding `after`.
    void Lose_Commit_Answer(const QByteArray &after = QByteArray());

    Server_Proxy network;
    db::Connection workstation;
};

} // namespace test
