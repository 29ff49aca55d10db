#include "platform/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog of `rows` labelled boxes and a Save button at the bottom.
QDialog *Form_Of(int rows)
{
    auto *d = new QDialog;
    auto *outer = new QVBoxLayout(d);
    outer->addWidget(new QLabel(QStringLiteral("TITLE"), d));
    auto *grid = new QGridLayout; // nested, as the master windows lay out
    outer->addLayout(grid);
    for (int r = 0; r < rows; ++r) {
        grid->addWidget(new QLabel(QStringLiteral("Field %1").arg(r), d), r, 0);
        auto *box = new QLineEdit(d);
        box->setObjectName(QStringLiteral("txt_%1").arg(r));
        grid->addWidget(box, r, 1);
    }
    auto *save = new QPushButton(QStringLiteral("&Save"), d);
    save->setObjectName(QStringLiteral("CmdSave"));
    grid->addWidget(save, rows, 1);
    return d;
}

TEST(ScreenFit, ATallWindowScrollsInsideTheScreenAndKeepsItsControls)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QDialog> tall(Form_Of(room.height() / 10 + 20));
    Install_Screen_Fit(tall.get());
    ASSERT_GT(tall->sizeHint().height(), room.height());
    tall->show();
    EXPECT_TRUE(tall->findChild<QScrollArea *>("Screen_Scroll"));
    EXPECT_LE(tall->height(), room.height());
    // Controls are still found by name from the window, and still work.
    auto *save = tall->findChild<QPushButton *>("CmdSave");
    ASSERT_TRUE(save);
    bool clicked = false;
    QObject::connect(save, &QPushButton::clicked, [&] { clicked = true; });
    save->click();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(tall->findChild<QLineEdit *>("txt_3"));
    tall->hide();
    tall->show(); // a second showing changes nothing more
    EXPECT_EQ(tall->findChildren<QScrollArea *>().size(), 1);
}

TEST(ScreenFit, WindowsThatFitOrPlaceControlsByHandAreLeftAlone)
{
    std::unique_ptr<QDialog> small(Form_Of(3));
    Install_Screen_Fit(small.get());
    small->show();
    EXPECT_FALSE(small->findChild<QScrollArea *>());

    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QDialog> placed(Form_Of(room.height() / 10 + 20));
    Install_Screen_Fit(placed.get());
    auto *loose = new QLabel(QStringLiteral("placed"), placed.get());
    loose->move(5, 5);
    placed->show();
    EXPECT_FALSE(placed->findChild<QScrollArea *>());
}

const QRect Laptop(0, 0, 1366, 768);

// A message box wraps its text to the screen itself as it is shown: the
// fitting leaves it alone. Scrolled, a long message (a refused login names
// the server, the settings file and the keys that mend it) came up in a box
// a few letters wide.
TEST(ScreenFit, AMessageBoxWrapsALongTextToAReadableBox)
{
    QMessageBox box;
    Install_Screen_Fit(&box, Laptop);
    box.setIcon(QMessageBox::Critical);
    box.setText(QStringLiteral("The database server 127.0.0.1, port 3306, refused the account velmora with the password given. ")
                    .repeated(5));
    box.show();
    QApplication::processEvents();
    EXPECT_FALSE(box.findChild<QScrollArea *>("Screen_Scroll"));
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(text);
    EXPECT_GE(text->width(), 300);
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of the text in sight";
    box.hide();
}

// A message that names many items (the valued stock's items without a cost,
// say) is taller than the screen: its text is scrolled once the box has
// wrapped it, so its last name can be reached, while its OK button stays in
// sight below it.
TEST(ScreenFit, AMessageListingMoreThanTheScreenHoldsIsScrolledWithinIt)
{
    QMessageBox box;
    Install_Screen_Fit(&box, Laptop);
    box.setIcon(QMessageBox::Warning);
    QStringList items;
    for (int i = 1; i <= 80; ++i)
        items << QStringLiteral("ITEM%1  Sawn teak planks of the second grade").arg(i);
    box.setText(QStringLiteral("These items are valued at their last known cost:\r\n\r\n") + items.join(QStringLiteral("\r\n")));
    box.show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(Laptop.contains(box.frameGeometry())) << box.frameGeometry().height();
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(text);
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(items.last())) << "each name on a line of its own";
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of the text in its page";
    auto *scroll = box.findChild<QScrollArea *>("Screen_Scroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->isAncestorOf(text));
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(scroll->isAncestorOf(ok));
    EXPECT_TRUE(Laptop.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    EXPECT_EQ(ok->visibleRegion().boundingRect(), ok->rect()) << "the OK wholly in sight";
    // The box sizes itself to its text again at a layout request: fitted,
    // it keeps its height and its text scrolled.
    const QSize fitted = box.size();
    const QRect textPlace = text->geometry();
    text->updateGeometry();
    box.layout()->invalidate();
    QCoreApplication::sendPostedEvents(&box, QEvent::LayoutRequest);
    EXPECT_EQ(box.size(), fitted);
    EXPECT_EQ(text->geometry(), textPlace);
    box.hide();
}

TEST(ScreenFit, AWindowThatGrowsWhileOpenStaysOnTheScreen)
{
    // A row of choices appears at the bottom of a window that fitted when
    // it opened, first within the screen's height, then beyond it.
    std::unique_ptr<QDialog> w(Form_Of(20));
    Install_Screen_Fit(w.get(), Laptop);
    auto *choices = new QWidget(w.get());
    choices->setObjectName(QStringLiteral("Choices"));
    auto *row = new QVBoxLayout(choices);
    for (int i = 0; i < 40; ++i)
        row->addWidget(new QPushButton(QStringLiteral("Choice %1").arg(i), choices));
    choices->hide();
    w->layout()->addWidget(choices);
    w->move(200, 700 - w->sizeHint().height()); // low on the screen, as a window may open
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(Laptop.contains(w->frameGeometry())) << "fits as it opens";

    choices->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(Laptop.contains(w->frameGeometry()))
        << w->frameGeometry().x() << ',' << w->frameGeometry().y() << ' ' << w->frameGeometry().width() << 'x'
        << w->frameGeometry().height();
    EXPECT_TRUE(w->findChild<QScrollArea *>("Screen_Scroll"));
    EXPECT_TRUE(w->findChild<QWidget *>("Choices")->isVisible());
}

TEST(ScreenFit, AWindowPlacedOffTheScreenOpensCentredAndOneInsideKeepsItsPlace)
{
    struct Case {
        QPoint at;
        bool centred;
    };
    for (const Case &c : {Case{QPoint(1000, 600), true}, Case{QPoint(-50, 10), true}, Case{QPoint(40, 30), false}}) {
        std::unique_ptr<QDialog> w(Form_Of(4));
        Install_Screen_Fit(w.get(), Laptop);
        w->adjustSize();
        w->move(c.at);
        w->show();
        QApplication::processEvents();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(Laptop.contains(frame)) << c.at.x();
        if (c.centred)
            EXPECT_LE((frame.center() - Laptop.center()).manhattanLength(), 4) << c.at.x();
        else
            EXPECT_EQ(frame.topLeft(), c.at);
    }
}

TEST(ScreenFit, TheScrolledPageFollowsTheBoxWithTheFocus)
{
    std::unique_ptr<QDialog> tall(Form_Of(60));
    Install_Screen_Fit(tall.get(), Laptop);
    tall->show();
    tall->activateWindow();
    QApplication::processEvents();
    auto *scroll = tall->findChild<QScrollArea *>("Screen_Scroll");
    ASSERT_TRUE(scroll);
    for (const char *name : {"txt_58", "txt_30", "txt_0"}) {
        auto *box = tall->findChild<QLineEdit *>(name);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QRect shown(box->mapTo(scroll->viewport(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name;
    }
}

TEST(ScreenFit, AWindowTallerThanALaptopScreenFitsItInTheFittingFunction)
{
    std::unique_ptr<QDialog> tall(Form_Of(60));
    ASSERT_GT(tall->sizeHint().height(), Laptop.height());
    Fit_Window_To_Screen(tall.get(), Laptop);
    EXPECT_TRUE(tall->findChild<QScrollArea *>("Screen_Scroll"));
    EXPECT_TRUE(Laptop.contains(tall->frameGeometry()));
    EXPECT_LE((tall->frameGeometry().center() - Laptop.center()).manhattanLength(), 4);
}

// The desktop puts a title bar on a window only after it is shown: a window
// sized to the whole room then ran off the bottom by the bar's height, with
// its lowest row of buttons out of reach.
TEST(ScreenFit, AScrolledWindowShrinksOnceItsFrameIsKnownSoTheFrameFits)
{
    std::unique_ptr<QDialog> tall(Form_Of(60));
    Fit_Window_To_Screen(tall.get(), Laptop);
    ASSERT_TRUE(tall->findChild<QScrollArea *>("Screen_Scroll"));
    const QMargins frame(4, 24, 4, 4);
    const bool overflowed = tall->height() + frame.top() + frame.bottom() > Laptop.height();
    EXPECT_TRUE(overflowed) << "sized to the room before the frame was known";
    EXPECT_EQ(Fit_Frame_Into_Room(tall.get(), Laptop, frame), overflowed);
    EXPECT_LE(tall->height() + frame.top() + frame.bottom(), Laptop.height());
    EXPECT_LE(tall->width() + frame.left() + frame.right(), Laptop.width());
    EXPECT_FALSE(Fit_Frame_Into_Room(tall.get(), Laptop, frame)) << "a second frame event changes nothing";

    // A window that fits without scroll bars is the desktop's to place and size.
    std::unique_ptr<QDialog> small(Form_Of(3));
    small->resize(300, Laptop.height());
    EXPECT_FALSE(Fit_Frame_Into_Room(small.get(), Laptop, frame));
    EXPECT_EQ(small->height(), Laptop.height());
}

// A part that asks for much room and makes do with little, as a grid of
// invoice lines does.
class Giving_Part : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {1300, 900}; }
    QSize minimumSizeHint() const override { return {300, 80}; }
};

// An invoice window asks for more than a 1024x768 screen holds, but its
// lines can give way: it is sized to the room, not scrolled, so that its
// totals and its buttons below the lines stay in sight.
TEST(ScreenFit, AWindowWhoseLayoutCanGiveWayIsSizedToTheRoomNotScrolled)
{
    const QRect small(0, 0, 1024, 768);
    QDialog d;
    auto *outer = new QVBoxLayout(&d);
    outer->addWidget(new Giving_Part(&d), 1);
    auto *net = new QLabel(QStringLiteral("1,180.00"), &d);
    outer->addWidget(net);
    auto *exit = new QPushButton(QStringLiteral("E&xit"), &d);
    outer->addWidget(exit);
    Fit_Window_To_Screen(&d, small);
    EXPECT_FALSE(d.findChild<QScrollArea *>("Screen_Scroll"));
    EXPECT_TRUE(small.contains(d.frameGeometry()));
    outer->activate();
    for (QWidget *w : {static_cast<QWidget *>(net), static_cast<QWidget *>(exit)})
        EXPECT_TRUE(d.rect().contains(QRect(w->pos(), w->size()))) << w->metaObject()->className();
    // Once the desktop's frame is known, the window shrinks inside the room.
    const QMargins frame(4, 24, 4, 4);
    EXPECT_TRUE(Fit_Frame_Into_Room(&d, small, frame));
    EXPECT_LE(d.height() + frame.top() + frame.bottom(), small.height());
    EXPECT_LE(d.width() + frame.left() + frame.right(), small.width());
}

// A window whose Enter order crosses its frames (the header's last box, then
// the lines below, and only then the header's button): scrolled inside a
// small screen, the order is the window's still, not the order the frames
// were laid out in.
TEST(ScreenFit, TheOrderOfTheBoxesAcrossFramesSurvivesTheScrolling)
{
    auto *d = new QDialog;
    std::unique_ptr<QDialog> owner(d);
    auto *outer = new QVBoxLayout(d);
    auto *header = new QWidget(d);
    auto *headerGrid = new QGridLayout(header);
    auto *name = new QLineEdit(header);
    auto *form = new QPushButton(QStringLiteral("Form"), header);
    headerGrid->addWidget(name, 0, 0);
    headerGrid->addWidget(form, 0, 1);
    outer->addWidget(header);
    QList<QLineEdit *> lines;
    for (int r = 0; r < 80; ++r) {
        lines << new QLineEdit(d);
        outer->addWidget(lines.last());
    }
    QWidget::setTabOrder(name, lines.first());
    for (int r = 1; r < lines.size(); ++r)
        QWidget::setTabOrder(lines[r - 1], lines[r]);
    QWidget::setTabOrder(lines.last(), form);
    Fit_Window_To_Screen(d, QRect(0, 0, 800, 600));
    ASSERT_TRUE(d->findChild<QScrollArea *>("Screen_Scroll"));
    // The next box Enter would reach from each, as focusNextChild walks.
    const auto next = [](QWidget *from) {
        QWidget *w = from->nextInFocusChain();
        while (w != from && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        return w;
    };
    EXPECT_EQ(next(name), lines.first());
    EXPECT_EQ(next(lines[40]), lines[41]);
    EXPECT_EQ(next(lines.last()), form);
}

} // namespace
