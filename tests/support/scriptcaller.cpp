/*
 * Runs a command inside a small bash harness and splits what comes back into its output, exit code
 * and descriptor 3 text. The harness prints those in a fixed order with two labels, which the
 * parsing then looks for from the end.
 */
#include "support/scriptcaller.h"

#include <QElapsedTimer>
#include <QProcess>

namespace test {

namespace {

// Descriptor 5 is the outer capture (the script's descriptor 3), 6 the
// harness's own output; neither is left to the script or to yes.
const char *const Harness = R"(
exec 6>&1
three=$( { out=$(yes 2>/dev/null 5>&- 6>&- | "$@" 3>&5 5>&- 6>&- 2>&1; echo "exit: ${PIPESTATUS[1]}")
           printf '%s\n' "$out" >&6; } 5>&1 )
printf 'descriptor 3: %s\n' "$three"
)";

} // namespace

Script_Run Run_As_Reading_Caller(const QStringList &command, const QProcessEnvironment &env, int limitSeconds)
{
    QProcess harness;
    harness.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    harness.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), QString::fromLatin1(Harness), QStringLiteral("caller")} + command);
    Script_Run run;
    run.returned = harness.waitForFinished(limitSeconds * 1000) && harness.exitStatus() == QProcess::NormalExit;
    run.seconds = clock.elapsed() / 1000.0;
    if (!run.returned) {
        harness.kill();
        harness.waitForFinished();
    }
    const QString said = QString::fromUtf8(harness.readAllStandardOutput());
    // Searching backwards finds the harness's own labels even when the script's output contains
    // the same words earlier on.
    const qsizetype threeAt = said.lastIndexOf(QLatin1String("descriptor 3: "));
    const qsizetype exitAt = threeAt < 0 ? -1 : said.lastIndexOf(QLatin1String("exit: "), threeAt);
    if (exitAt < 0) {
        run.output = said + QString::fromUtf8(harness.readAllStandardError());
        return run;
    }
    run.output = said.left(exitAt);
    run.exitCode = said.mid(exitAt + 6, said.indexOf('\n', exitAt) - exitAt - 6).toInt();
    // Fourteen characters of label go at the front, and the newline that printf added goes at the
    // end.
    run.descriptor3 = said.mid(threeAt + 14).chopped(1);
    return run;
}

} // namespace test
