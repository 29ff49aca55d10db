#pragma once
// What the report viewer showed for one request, caught while it is open
// and closed again, so a window's View can be pressed in a test.

#include "platform/report/report.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <functional>

struct Shown {
    bool opened = false;
    QString key;
    report::Layout layout;
    QStringList formulas; // of the shown report, from 1
    QString title;

    QStringList texts(const QString &object) const
    {
        QStringList out;
        for (const report::Page &p : layout.pages)
            out << p.texts(object);
        return out;
    }
};

// Runs the action (a View press) and catches the viewer it opens.
inline Shown Catch_Viewer(const std::function<void()> &action)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *form = qobject_cast<RepForm *>(QApplication::activeModalWidget())) {
            shown.opened = true;
            shown.key = Report_Key;
            shown.layout = form->viewer()->layout();
            if (report::Report *rep = form->viewer()->reportSource()) {
                for (int n = 1; n <= rep->formulaCount(); ++n)
                    shown.formulas << rep->formulaText(n);
                shown.title = rep->reportTitle();
            }
            form->close();
        }
    });
    action();
    QApplication::processEvents();
    return shown;
}

// For a look at a layout: VELMORA_SHOTS=folder writes its first page there.
inline void Shot(const report::Layout &l, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (folder.isEmpty() || l.pages.isEmpty())
        return;
    QImage image(l.pageSize.toSize() * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::Draw_Page(painter, l.pages.first(), 2.0);
    painter.end();
    image.save(folder + '/' + name + ".png");
}

// The same for a window as it stands on screen.
inline void Shot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + '/' + name + ".png");
}
