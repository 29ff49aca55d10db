#pragma once
// What a keyed test sees of the lookup list a window opened.

#include "lookup/SelectedHelpFilter.h"
#include "platform/datagrid.h"

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

namespace test {

// The list opened on what the clerk typed: its search box holds `typed`
// and its current row is the one whose code (the second column) is `code`.
inline void Expect_List_Opened_On(const QString &typed, const QString &code)
{
    const SelectedHelpFilter &list = SelectedHelpFilter::Instance();
    EXPECT_EQ(list.Text1->text(), typed);
    ASSERT_GE(list.TDBGrid1->row(), 0);
    EXPECT_EQ(list.TDBGrid1->cellText(list.TDBGrid1->row(), 1), code);
}

} // namespace test
