/*
 * These tests drive the colour scheme form through its click handlers and check three places where
 * a colour lives: the form's Working values, the palettes of its preview widgets, and the rows of
 * setcolorMain and setcolorSub. setcolorMain holds a scheme's name and its Sel flag, and
 * setcolorSub holds the colours, tied to it by MainAuto. The dialogs are replaced by prepared
 * answers, which must be in place before the handler that asks for them runs. The active scheme is
 * global, so rows written straight into the tables count only after Load_Color_Scheme, and a form
 * must be built after that to open on them.
 */
#include "core/session.h"
#include "mainwin/FrmColorSet.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "platform/olecolor.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Gives each test empty scheme tables, the built-in colours and its own colour dialog, and puts
// the shared state back afterwards.
class ColorSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        Common_Conn.exec("DELETE FROM setcolorMain");
        Common_Conn.exec("DELETE FROM setcolorSub");
        // Must follow the deletes: with no scheme left to load, the active colours are the
        // built-in ones, which several tests compare against.
        Load_Color_Scheme();
        keep = FrmColorSet::Colour_Dialog;
    }
    void TearDown() override
    {
        // Colour_Dialog is static, so a test's replacement would otherwise still answer in the
        // tests that run later.
        FrmColorSet::Colour_Dialog = keep;
        Common_Conn.exec("DELETE FROM setcolorMain");
        Common_Conn.exec("DELETE FROM setcolorSub");
        // Emptying the tables does not change the scheme already in memory, so a scheme applied by
        // the test is dropped by loading again.
        Load_Color_Scheme();
    }
    int Count(const QString &table) { return Common_Conn.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // Reads one colour column of the named scheme by joining the two tables. The name is escaped
    // because a scheme such as Bob's Oak contains a quote; the column goes into the SQL as it is,
    // so it must be a plain column name.
    QVariant Stored(const QString &name, const QString &column)
    {
        return Common_Conn.scalar("SELECT s." + column + " FROM setcolorSub s JOIN setcolorMain m ON s.MainAuto = m.Autotrno "
                                  "WHERE m.Name = '" + Common_Conn.escape(name) + "'");
    }
    // The colour dialog answers this colour.
    void Pick(QColor c)
    {
        // The colour is captured by value because the function is called long after Pick has
        // returned. Returning true means the user accepted the colour.
        FrmColorSet::Colour_Dialog = [c](qint64 *colour) {
            *colour = Ole_Value(c);
            return true;
        };
    }
    std::function<bool(qint64 *)> keep;
};

TEST_F(ColorSet, OpensOnTheActiveSchemeAndPreviewsIt)
{
    // Set before the form is built, since the sample date box takes its text from it.
    Year_Start_Date = "01/04/2024";
    FrmColorSet w;
    EXPECT_EQ(w.Working.Color_Text_Back, Built_In_Colors.Color_Text_Back);
    EXPECT_EQ(w.MaskEdBox1->text(), "01/04/2024");
    EXPECT_EQ(w.Combo1->count(), 0);
    // With no items in the list, this text is a prompt and not a scheme.
    EXPECT_EQ(w.Combo1->currentText(), "Select Scheme");
    EXPECT_EQ(w.palette().color(w.backgroundRole()), Ole_Color(Built_In_Colors.Color_Form_Back));
    auto *title = w.findChild<QLabel *>("Label1");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(title->backgroundRole()), Ole_Color(Built_In_Colors.Color_Title));

    Pick(QColor(10, 20, 30));
    w.Colour_Button_Click("CmdTitle");
    // The red part sits in the lowest byte: 10, 20, 30 is 0A, 14, 1E in hex, which gives 0x1E140A.
    EXPECT_EQ(w.Working.Color_Title, 0x1E140A);
    EXPECT_EQ(title->palette().color(title->backgroundRole()), QColor(10, 20, 30));
    // The frame colour is kept as text and never shows in the preview.
    Pick(QColor(1, 2, 3));
    w.Colour_Button_Click("CmdFrem");
    // The text is decimal: 0x030201 becomes "197121".
    EXPECT_EQ(w.Working.Color_Frame, QString::number(0x030201));
    // A cancelled dialog keeps the working colour.
    FrmColorSet::Colour_Dialog = [](qint64 *) { return false; };
    w.Colour_Button_Click("CmdTitle");
    EXPECT_EQ(w.Working.Color_Title, 0x1E140A);
}

TEST_F(ColorSet, OpensOnTheAppliedSchemesColoursAndPreviewsEachOne)
{
    // Fourteen different colours, one of them a system colour stored as its
    // negative value, so a colour read into the wrong slot shows.
    Common_Conn.exec("INSERT INTO setcolorMain (Autotrno, Name, Sel) VALUES (1, 'Other', 0), (2, 'Teak', 1)");
    // The unselected scheme holds 1 in every column, so reading the wrong scheme's row fails every
    // comparison below.
    Common_Conn.exec("INSERT INTO setcolorSub (MainAuto, Title, TitleBack, FormBack, GridDeadArea, GridHeader, CommandFore,"
                     " CommandBack, TextFore, TextBack, TextBackGotFocus, Label, labelback, GridOddRowColor, Frame) VALUES"
                     " (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),"
                     " (2, 1056816, 1122867, 2109504, 3162192, 4214880, 5267568, 6320256, -2147483635, 8425632,"
                     " 9478320, 10531008, 11583696, 12636384, 13689072)");
    Load_Color_Scheme();
    FrmColorSet w;

    const Color_Scheme_Values &k = w.Working;
    // The column name only labels a failure, so that the message tells which slot was wrong.
    const struct {
        const char *column;
        qint64 working, stored;
    } colours[] = {
        {"Title", k.Color_Title, 0x102030},           {"TitleBack", k.Color_Title_Back, 0x112233},
        {"FormBack", k.Color_Form_Back, 0x203040},     {"GridDeadArea", k.Color_Grid_Dead_Area, 0x304050},
        {"GridHeader", k.Color_Grid_Header, 0x405060}, {"CommandFore", k.Color_Command_Fore, 0x506070},
        {"CommandBack", k.Color_Command_Back, 0x607080}, {"TextFore", k.Color_Text_Fore, -2147483635},
        {"TextBack", k.Color_Text_Back, 0x8090A0},     {"TextBackGotFocus", k.Color_Text_Back_Got_Focus, 0x90A0B0},
        {"Label", k.Color_Label, 0xA0B0C0},            {"labelback", k.Color_Label_Back, 0xB0C0D0},
        {"GridOddRowColor", k.Color_Grid_Odd_Row, 0xC0D0E0}, {"Frame", k.Color_Frame.toLongLong(), 0xD0E0F0},
    };
    for (const auto &c : colours)
        EXPECT_EQ(c.working, c.stored) << c.column;
    // The list offers the schemes but none is chosen yet.
    EXPECT_EQ(w.Combo1->count(), 2);
    // Teak has Sel = 1 and its colours are in use, yet the list does not show it as chosen.
    EXPECT_EQ(w.Combo1->currentText(), "Select Scheme");

    // Asks the widget which palette role paints its background, so one helper serves the form,
    // labels, shapes and frame alike.
    auto back = [](QWidget *x) { return x->palette().color(x->backgroundRole()); };
    auto role = [](QWidget *x, QPalette::ColorRole r) { return x->palette().color(r); };
    // ASSERT_NE cannot be used in a lambda that returns a value, so a missing widget is only
    // recorded here and null is returned.
    auto child = [&w](const char *name) {
        auto *x = w.findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    };
    // The stored -2147483635 is 0x8000000D as a signed 32-bit number; its low byte, 13, is the
    // system colour index.
    const QColor highlight(0x00, 0x78, 0xD7); // system colour 13
    EXPECT_EQ(back(&w), Ole_Color(0x203040));
    QWidget *title = child("Label1");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(back(title), Ole_Color(0x102030));
    // TitleBack colours the title's text as well as the Shape1 background, while the title's own
    // background comes from Title.
    EXPECT_EQ(role(title, QPalette::WindowText), Ole_Color(0x112233));
    EXPECT_EQ(back(child("Shape1")), Ole_Color(0x112233));
    EXPECT_EQ(back(child("Shape3")), Ole_Color(0x304050));
    QWidget *label = child("Label3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(role(label, QPalette::WindowText), Ole_Color(0xA0B0C0));
    EXPECT_EQ(back(label), Ole_Color(0xB0C0D0));
    QWidget *text = child("txt_0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(role(text, QPalette::Base), Ole_Color(0x8090A0));
    EXPECT_EQ(role(text, QPalette::Text), highlight);
    EXPECT_EQ(role(w.Combo1, QPalette::Base), Ole_Color(0x8090A0));
    EXPECT_EQ(role(w.Combo1, QPalette::Text), highlight);
    EXPECT_EQ(role(w.CmdSave, QPalette::Button), Ole_Color(0x607080));
    EXPECT_EQ(back(w.FrmLayOut), Ole_Color(0x8090A0));
    EXPECT_EQ(w.TDB1->deadAreaBackColor(), Ole_Color(0x304050));
    EXPECT_EQ(w.TDB1->headBackColor(), Ole_Color(0x405060));
    // TextBack has no slot of its own for the grid or the layout frame: text boxes, combo, frame
    // and grid background all share it.
    EXPECT_EQ(w.TDB1->gridBackColor(), Ole_Color(0x8090A0));
    EXPECT_EQ(w.TDB1->editBackColor(), Ole_Color(0x90A0B0));
    EXPECT_EQ(w.TDB1->oddRowColor(), Ole_Color(0xC0D0E0));
}

TEST_F(ColorSet, SaveNewOverwriteAskAgainAndCancel)
{
    FrmColorSet w;
    {
        test::Box_Answers boxes;
        boxes.queueInput("Bob's Oak");
        w.CmdSave_Click();
        // One call is the name box and the other the closing message.
        ASSERT_EQ(boxes.calls().size(), 2);
        EXPECT_EQ(boxes.calls()[0].prompt, "Enter Scheme Name ");
        EXPECT_EQ(boxes.calls()[0].title, "Scheme Name ");
        EXPECT_EQ(boxes.calls()[0].defaultText, "Scheme 1");
        EXPECT_EQ(boxes.lastPrompt(), "Scheme Save");
    }
    EXPECT_EQ(Count("setcolorMain"), 1);
    EXPECT_EQ(Count("setcolorSub"), 1);
    // Saving stores a scheme but does not apply it.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM setcolorMain WHERE Sel = 1").toInt(), 0);
    // A system colour is stored as its negative 32-bit value.
    EXPECT_EQ(Stored("Bob's Oak", "TextBack").toLongLong(), -2147483643LL);
    EXPECT_EQ(w.Combo1->count(), 1);

    // Same name in other letters: asked; No asks for a name again, Cancel ends.
    Pick(QColor(200, 100, 50));
    w.Colour_Button_Click("CmdTitle");
    {
        test::Box_Answers boxes;
        boxes.queueInput("BOB'S OAK");
        boxes.queue(vbNo);
        boxes.queueInput("bob's oak");
        boxes.queue(vbCancel);
        w.CmdSave_Click();
        // Name, question, name, question: No leads back to the name box, and Cancel ends without a
        // closing message.
        ASSERT_EQ(boxes.calls().size(), 4);
        EXPECT_EQ(boxes.calls()[1].prompt, "Scheme Name Already Exist Want To Update It ");
        // The low three bits of the style hold the button set, so the mask leaves out icon and
        // default button flags.
        EXPECT_EQ(boxes.calls()[1].style & 0x7, vbYesNoCancel);
        EXPECT_EQ(boxes.calls()[2].prompt, "Enter Scheme Name ");
    }
    // Neither No nor Cancel may write the newly picked title colour.
    EXPECT_NE(Stored("Bob's Oak", "Title").toLongLong(), 0x3264C8);
    {
        test::Box_Answers boxes;
        boxes.queueInput("bob's OAK");
        boxes.queue(vbYes);
        w.CmdSave_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Scheme Save");
    }
    // 200, 100, 50 is C8, 64, 32 in hex, stored as 0x3264C8. The counts below show that the
    // existing rows were updated and none added.
    EXPECT_EQ(Stored("Bob's Oak", "Title").toLongLong(), 0x3264C8);
    EXPECT_EQ(Count("setcolorMain"), 1);
    EXPECT_EQ(Count("setcolorSub"), 1);

    // An empty name changes nothing.
    {
        test::Box_Answers boxes;
        boxes.queueInput("");
        w.CmdSave_Click();
        // Only the name box appeared, with no question and no closing message.
        EXPECT_EQ(boxes.calls().size(), 1);
    }
    EXPECT_EQ(Count("setcolorMain"), 1);

    // Saving over a scheme whose colour row has gone makes the row again.
    Common_Conn.exec("DELETE FROM setcolorSub");
    {
        test::Box_Answers boxes;
        boxes.queueInput("Bob's Oak");
        boxes.queue(vbYes);
        w.CmdSave_Click();
    }
    EXPECT_EQ(Count("setcolorSub"), 1);
    // The new row is filled from the form's Working values, which still hold the colour picked
    // earlier.
    EXPECT_EQ(Stored("Bob's Oak", "Title").toLongLong(), 0x3264C8);
}

TEST_F(ColorSet, ASchemeNameStopsAtItsColumnsWidthSoASecondSaveFindsIt)
{
    const QString longName = QString("Teak and Rosewood ").repeated(8); // 144 characters
    FrmColorSet w;
    {
        test::Box_Answers boxes;
        boxes.queueInput(longName);
        w.CmdSave_Click();
        ASSERT_FALSE(boxes.calls().isEmpty());
        EXPECT_EQ(boxes.calls()[0].maxLength, 100);
        EXPECT_EQ(boxes.lastPrompt(), "Scheme Save");
    }
    // Five repeats make 90 characters and the next ten are "Teak and R", so the stored name does
    // not end in a space.
    EXPECT_EQ(Common_Conn.scalar("SELECT Name FROM setcolorMain").toString(), longName.left(100));
    {
        test::Box_Answers boxes;
        boxes.queueInput(longName);
        boxes.queue(vbCancel);
        w.CmdSave_Click();
        // The lookup has to use the shortened name too. Comparing all 144 characters would find
        // nothing and add a second scheme.
        EXPECT_EQ(boxes.lastPrompt(), "Scheme Name Already Exist Want To Update It ");
    }
    EXPECT_EQ(Count("setcolorMain"), 1);
}

TEST_F(ColorSet, ChoosingAndApplyingASchemes)
{
    FrmColorSet w;
    Pick(QColor(0, 0, 255));
    w.Colour_Button_Click("CmdFormBack");
    {
        test::Box_Answers boxes;
        boxes.queueInput("Blue");
        w.CmdSave_Click();
        boxes.queueInput("Empty");
        w.CmdSave_Click();
    }
    // Leaves the scheme's name in the list but takes away its colour row.
    Common_Conn.exec("DELETE s FROM setcolorSub s JOIN setcolorMain m ON s.MainAuto = m.Autotrno WHERE m.Name = 'Empty'");

    {
        test::Box_Answers boxes;
        // Index -1 means that nothing is chosen, so applying must only show the message and leave
        // every Sel at 0.
        w.Combo1->setCurrentIndex(-1);
        w.CmdApplay_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Please Select Colour Schem to Apply..");
    }
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM setcolorMain WHERE Sel = 1").toInt(), 0);

    // Built after both saves so that its list holds the two names. Neither is applied, so it still
    // opens on the built-in colours.
    FrmColorSet fresh;
    EXPECT_EQ(fresh.Working.Color_Form_Back, Built_In_Colors.Color_Form_Back);
    const int blue = fresh.Combo1->findText("Blue");
    const int empty = fresh.Combo1->findText("Empty");
    // A scheme without colours changes nothing on the screen.
    fresh.Combo1->setCurrentIndex(empty);
    // The handler is called directly with the index, after the list has been set to the same
    // entry.
    fresh.Combo1_Click(empty);
    EXPECT_EQ(fresh.Working.Color_Form_Back, Built_In_Colors.Color_Form_Back);
    fresh.Combo1->setCurrentIndex(blue);
    fresh.Combo1_Click(blue);
    EXPECT_EQ(fresh.Working.Color_Form_Back, 0xFF0000);
    EXPECT_EQ(fresh.palette().color(fresh.backgroundRole()), QColor(0, 0, 255));
    {
        test::Box_Answers boxes;
        fresh.CmdApplay_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Scheme Changed ..");
        EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    }
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM setcolorMain WHERE Sel = 1").toInt(), 1);
    EXPECT_EQ(Common_Conn.scalar("SELECT Name FROM setcolorMain WHERE Sel = 1").toString(), "Blue");
    // Applying also refreshes the global scheme; the test itself does not load it again.
    EXPECT_EQ(Color_Scheme.Color_Form_Back, 0xFF0000);
    // A system colour saved from the defaults reads back as the same colour.
    EXPECT_EQ(Ole_Color(Color_Scheme.Color_Text_Back), Ole_Color(Built_In_Colors.Color_Text_Back));

    // Applying another leaves exactly that one selected.
    fresh.Combo1->setCurrentIndex(empty);
    {
        test::Box_Answers boxes;
        fresh.CmdApplay_Click();
    }
    // The flag on Blue has to be cleared as Empty gets its own. A scheme without a colour row can
    // still be selected.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM setcolorMain WHERE Sel = 1").toInt(), 1);
    EXPECT_EQ(Common_Conn.scalar("SELECT Name FROM setcolorMain WHERE Sel = 1").toString(), "Empty");
}

} // namespace
