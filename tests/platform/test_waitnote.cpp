// The note a window shows while the program waits for the server.
#include "platform/waitnote.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window laid out as the entry windows are: buttons in a row under the
// grid, or over it, or both, the grid on a tab, and a row of totals under
// it. The note covers none of the buttons, the tabs or the totals (before,
// it lay across the bottom of the window, over the button row, and then
// just over it, across the totals), and shows the text as written, markup
// too. With no other room it lies over the grid's rows; with room left
// over the tabs, there, clear of the tabs and of the grid.
TEST(WaitNote, TheNoteCoversNoneOfTheWindowsButtonsTabsAndFigures)
{
    const QString text = QStringLiteral("<b>x</b> on VM (program 982), saving voucher BR No. 1 for 13 s, is the one workstation "
                                        "in an action now and most likely holds the entries this save needs: waiting 32 s more.");
    struct Layout {
        bool top, bottom; // a row of buttons over the tabs, under the totals
        bool room;        // room for the note left over the tabs
    };
    for (const Layout layout : {Layout{false, true, false}, Layout{true, false, false}, Layout{true, true, false},
                                Layout{false, true, true}, Layout{true, true, true}}) {
        const auto [top, bottom, room] = layout;
        SCOPED_TRACE(std::to_string(top) + std::to_string(bottom) + std::to_string(room));
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto row = [&] {
            auto *buttons = new QHBoxLayout;
            for (const char *caption : {"&Add", "&Edit", "&Save", "&Cancel", "E&xit"})
                buttons->addWidget(new QPushButton(QString::fromLatin1(caption)));
            column->addLayout(buttons);
        };
        if (top)
            row();
        if (room)
            column->addSpacing(90);
        auto *tabs = new QTabWidget;
        tabs->addTab(new QTableWidget(20, 5), QStringLiteral("Lines"));
        tabs->addTab(new QWidget, QStringLiteral("Sizes"));
        column->addWidget(tabs, 1);
        auto *totals = new QHBoxLayout;
        for (const char *caption : {"Amount", "Tax", "Net Amount :"}) {
            totals->addWidget(new QLabel(QString::fromLatin1(caption)));
            totals->addWidget(new QLineEdit(QStringLiteral("1,23,456.00")));
        }
        column->addLayout(totals);
        if (bottom)
            row();
        window.resize(640, 420);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        Show_Wait_Note(text);
        const QLabel *note = window.findChild<QLabel *>(QStringLiteral("WaitNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), text);
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        QList<const QWidget *> inSight;
        for (const QWidget *w : window.findChildren<QWidget *>())
            if (w != note && w->isVisible()
                && (qobject_cast<const QPushButton *>(w) || qobject_cast<const QTabBar *>(w) || qobject_cast<const QLineEdit *>(w)
                    || qobject_cast<const QLabel *>(w)))
                inSight << w;
        ASSERT_GE(inSight.size(), (top ? 5 : 0) + (bottom ? 5 : 0) + 7);
        for (const QWidget *w : inSight)
            EXPECT_FALSE(note->geometry().intersects(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())))
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        const QWidget *grid = window.findChild<QTableWidget *>();
        EXPECT_EQ(note->geometry().intersects(QRect(grid->mapTo(&window, QPoint(0, 0)), grid->size())), !room)
            << "over the grid only when no other room is left";
        Hide_Wait_Note();
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("WaitNote")), nullptr);
    }
}

} // namespace
