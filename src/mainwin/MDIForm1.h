#pragma once
// The main window.

#include <QMainWindow>
#include <QString>

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
};

// The caption the main window takes at load, from the open company and year
// (both empty before one is opened), the server and the time of login.
QString Main_Window_Caption();
