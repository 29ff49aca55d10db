#pragma once
// The program's application object. An error that escapes a window's
// handler (a lost connection in the middle of a lookup, say) would otherwise
// end the program from inside the event loop; here it is shown in a box
// titled "Velmora" and the user goes on working.

#include <QApplication>

#include <functional>

// Runs the delivery of one event; an exception it raises is shown (critical
// icon, title "Velmora") and the event counts as not handled.
bool Deliver_Guarded(const std::function<bool()> &deliver);

class Guarded_Application : public QApplication {
public:
    Guarded_Application(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};
