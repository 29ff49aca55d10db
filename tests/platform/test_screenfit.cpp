#include "platform/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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
    Install_Screen_Fit(qApp);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QDialog> tall(Form_Of(room.height() / 10 + 20));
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
    Install_Screen_Fit(qApp);
    std::unique_ptr<QDialog> small(Form_Of(3));
    small->show();
    EXPECT_FALSE(small->findChild<QScrollArea *>());

    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QDialog> placed(Form_Of(room.height() / 10 + 20));
    auto *loose = new QLabel(QStringLiteral("placed"), placed.get());
    loose->move(5, 5);
    placed->show();
    EXPECT_FALSE(placed->findChild<QScrollArea *>());
}

} // namespace
