/*
 * Wraps Qt's event delivery in a try block, since an exception must not pass through the event
 * loop; the catch-all covers thrown values that are not derived from std::exception.
 */
#include "platform/application.h"

#include "platform/msgbox.h"

#include <exception>

bool Deliver_Guarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
    } catch (...) {
        Msg_Box(QStringLiteral("Unexpected error"), vbCritical, QStringLiteral("Velmora"));
    }
    return false;
}

bool Guarded_Application::notify(QObject *receiver, QEvent *event)
{
    return Deliver_Guarded([&] { return QApplication::notify(receiver, event); });
}
