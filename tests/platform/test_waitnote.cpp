// The note a window shows while the program waits for the server.
#include "platform/waitnote.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window laid out as the entry windows are: buttons in a row under the
// grid, or over it, or both. The note covers none of them (before, it lay
// across the bottom of the window, over the button row), and shows the
// text as written, markup too.
TEST(WaitNote, TheNoteCoversNoneOfTheWindowsButtons)
{
    const QString text = QStringLiteral("<b>x</b> on VM (program 982), saving voucher BR No. 1 for 13 s, is the one workstation "
                                        "in an action now and most likely holds the entries this save needs: waiting 32 s more.");
    for (const bool top : {false, true}) {
        for (const bool bottom : {true, false}) {
            SCOPED_TRACE(std::to_string(top) + std::to_string(bottom));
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
            column->addWidget(new QTableWidget(20, 5));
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
            for (const QPushButton *button : window.findChildren<QPushButton *>())
                EXPECT_FALSE(note->geometry().intersects(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())))
                    << button->text().toStdString();
            Hide_Wait_Note();
            EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("WaitNote")), nullptr);
        }
    }
}

} // namespace
