#pragma once
// A script run as a caller that reads what it says runs it:
//     out=$(yes | SCRIPT... 3>&5 2>&1)
// its standard input a pipe that never ends, its output, its errors and its
// descriptor 3 read to their end. The caller gets everything back only
// once nothing the script left running (a server, a watch) holds any of
// them: a daemon that keeps one shows as a run that does not return.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test {

struct Script_Run {
    bool returned = false; // the caller got everything back within the limit
    int exitCode = -1;     // the script's own
    QString output;        // its output and its errors
    QString descriptor3;   // what it wrote on descriptor 3
    double seconds = 0;    // until the caller got everything back
};

Script_Run Run_As_Reading_Caller(const QStringList &command, const QProcessEnvironment &env, int limitSeconds);

} // namespace test
