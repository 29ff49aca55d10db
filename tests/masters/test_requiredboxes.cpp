// The boxes the item and length-range masters may not leave blank, keyed:
// Enter on one left blank (blanks count as blank) is refused with the same
// prompt Save gives, and the focus stays there; once filled, Enter moves on.

#include "trading_fixture.h"

#include "masters/frmItemMaster.h"
#include "masters/frmLengthRangeMast.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

class RequiredBoxes : public Masters_Fixture {
protected:
    void SetUp() override { Use({"ItemMaster", "lengthrangemaster"}); }
};

TEST_F(RequiredBoxes, EnterOnABlankCodeOrNameIsRefusedAndTheFocusStays)
{
    const std::function<std::unique_ptr<Master_Window>()> windows[] = {
        [] { return std::make_unique<frmItemMaster>(); },
        [] { return std::make_unique<frmLengthRangeMast>(); },
    };
    for (const auto &make : windows) {
        const std::unique_ptr<Master_Window> w = make();
        SCOPED_TRACE(w->objectName().toStdString());
        w->Form_Load();
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        boxes.clear();
        test::Keyboard kb;
        kb.alt('a')
            .type("  ").enter()
            .check([&] {
                EXPECT_EQ(boxes.lastPrompt(), "Please Fill Item Code");
                EXPECT_EQ(test::Focus(), w->txt[0]);
            })
            .type("R1").enter()
            .check([&] { EXPECT_EQ(test::Focus(), w->txt[1]); })
            .enter()
            .check([&] {
                EXPECT_EQ(boxes.lastPrompt(), "Please Fill Item Desc");
                EXPECT_EQ(test::Focus(), w->txt[1]);
            })
            .type("ROUND").enter()
            .check([&] { EXPECT_NE(test::Focus(), w->txt[1]); });
        ASSERT_TRUE(kb.run(20));
        EXPECT_EQ(boxes.calls().size(), 2);
        w->CmdCancel_Click();
    }
}

} // namespace
