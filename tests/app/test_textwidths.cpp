// Every text box of the windows built so far takes no more than the column
// its text is stored in: the declared width, or a narrower rule of the window.
#include "company/CompanyMast.h"
#include "company/YearLock.h"
#include "masters/Rights.h"
#include "core/frmLogin.h"
#include "core/session.h"
#include "mainwin/FrmColorSet.h"
#include "masters/FrmBillSr.h"
#include "masters/FrmComMas.h"
#include "masters/FrmGroupMaster.h"
#include "masters/FrmLedgerMas.h"
#include "masters/frmConsignee.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "masters/frmLengthRangeMast.h"
#include "masters/request.h"
#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "invoices/frmInvoice.h"
#include "invoices/frmInvoiceCMT.h"
#include "invoices/frmInvoiceGST1.h"
#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST12.h"
#include "invoices/frmSale.h"
#include "invoices/frmSale_R.h"
#include "purchases/FrmPurEntry.h"
#include "reports/registers/FrmReport1.h"
#include "viewer/request.h"
#include "purchases/frmPurchaseEntry.h"
#include "purchases/frmPurchaseGST1.h"
#include "purchases/frmPurchaseGST2.h"
#include "platform/maskdate.h"
#include "schema/tables.h"
#include "support/testdb.h"
#include "vouchers/FrmTransnew.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

struct Box_Case {
    const char *box;    // object name
    const char *table;  // where its text is stored
    const char *column;
    int expected;       // the box's longest text
};

// Checks the listed boxes and that the window has no other box a text can be
// typed into without a limit, except the ones named as storing no text.
void Check_Window(QWidget *window, const std::vector<Box_Case> &cases, const QStringList &unlimited = {})
{
    SCOPED_TRACE(window->objectName().toStdString());
    QStringList listed;
    for (const Box_Case &c : cases) {
        auto *box = window->findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        listed << QLatin1String(c.box);
        const int declared = schema::Declared_Width(c.table, c.column);
        EXPECT_EQ(box->maxLength(), c.expected) << c.box << " (" << c.table << "." << c.column << ")";
        // The limit is the column's own, unless the window allows less.
        EXPECT_TRUE(declared == 0 || box->maxLength() <= declared) << c.box;
    }
    const int none = QLineEdit().maxLength();
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        // Date boxes have their mask; spin boxes and combo boxes own their editors.
        if (qobject_cast<MaskDateBox *>(box) || qobject_cast<QAbstractSpinBox *>(box->parentWidget())
            || qobject_cast<QComboBox *>(box->parentWidget()) || listed.contains(box->objectName()))
            continue;
        EXPECT_TRUE(unlimited.contains(box->objectName())) << "box not in the table: " << box->objectName().toStdString();
        EXPECT_EQ(box->maxLength(), none) << box->objectName().toStdString();
    }
}

class TextWidths : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        Is_Admin = true;
        User_Id = 1;
        User_Name = "Admin";
    }
    test::Box_Answers boxes;
};

TEST_F(TextWidths, EveryBoxTakesNoMoreThanItsColumnHolds)
{
    {
        frmLogin login;
        Check_Window(&login, {{"txtUserName", "UserPass", "mUser", 100}, {"txtPassword", "UserPass", "mPassWord", 100}});
    }
    {
        Rights_Mode = "Pass";
        Rights rights;
        Check_Window(&rights, {{"Text1_0", "UserPass", "mUser", 100},     {"Text1_1", "UserPass", "mPassWord", 100},
                               {"Text1_2", "UserPass", "mUser", 100},     {"Text1_3", "UserPass", "mPassWord", 100},
                               {"Text1_4", "UserPass", "mPassWord", 100}, {"Text1_5", "UserPass", "mPassWord", 100},
                               {"Text2_0", "UserPass", "mUser", 100},     {"Text2_1", "UserPass", "mPassWord", 100},
                               {"Text2_2", "UserPass", "mUser", 100}});
    }
    {
        YearLock lock;
        Check_Window(&lock, {{"Text1_0", "UserPass", "mUser", 100}, {"Text1_1", "UserPass", "mPassWord", 100}});
    }
    {
        CompanyMast company;
        Check_Window(&company, {{"Text1_0", "mycomp", "Ac_name", 100},   {"Text1_1", "mycomp", "Ac_add1", 200},
                                {"Text1_2", "mycomp", "Ac_add2", 200},   {"Text1_3", "mycomp", "Ac_add3", 200},
                                {"Text1_4", "mycomp", "Ac_add4", 200},   {"Text1_5", "mycomp", "Ac_phone1", 50},
                                {"Text1_6", "mycomp", "Ac_phone2", 50},  {"Text1_33", "mycomp", "Ac_phone3", 30},
                                {"Text1_12", "mycomp", "Ac_email", 100}, {"Text1_7", "mycomp", "Ac_fax", 30},
                                {"Text1_10", "mycomp", "Pan_No", 10},    {"Text1_35", "mycomp", "GSTNo", 15},
                                {"Text1_36", "mycomp", "AadharNo", 12},  {"Text1_18", "mycomp", "HomeState", 50},
                                {"Text1_11", "mycomp", "TDSNo", 30},     {"Text1_8", "mycomp", "Gst_No", 30},
                                {"Text1_9", "mycomp", "Cst_No", 30},     {"Text1_39", "mycomp", "TCNo1", 120},
                                {"Text1_40", "mycomp", "TCNo2", 120},    {"Text1_41", "mycomp", "TCNo3", 120},
                                {"Text1_13", "mycomp", "TCNo4", 120},    {"Text1_14", "mycomp", "TCNo5", 120},
                                {"Text1_15", "mycomp", "TCNo6", 120}});
    }
    {
        FrmGroupMaster group;
        Check_Window(&group, {{"txt_0", "Category", "Ct_Code", 20}, {"txt_1", "Category", "Ct_Name", 100}});
    }
    {
        FrmLedgerMas ledger;
        Check_Window(&ledger,
                     {{"Text1_0", "Master", "AC_CODE", 20},     {"Text1_1", "Master", "AC_NAME", 100},
                      {"Text1_3", "Master", "F_ADD1", 200},     {"Text1_4", "Master", "F_ADD2", 200},
                      {"Text1_5", "Master", "F_ADD3", 200},     {"Text1_6", "Master", "F_ADD4", 200},
                      {"Text1_7", "Master", "F_CITY", 100},     {"Text1_8", "Master", "F_STATE", 100},
                      {"Text1_2", "Master", "PHONE1", 50},      {"Text1_15", "Master", "PHONE2", 50},
                      {"Text1_16", "Master", "MOBILE", 50},     {"Text1_17", "Master", "FAXNO", 50},
                      {"Text1_11", "Master", "CheckPost", 100}, {"Text1_18", "Master", "EMAIL", 100},
                      {"Text1_22", "Master", "FLGTYPE", 1},     {"Text1_13", "Master", "GSTNo", 15},
                      {"Text1_12", "Master", "AadharNo", 12},   {"Text1_24", "Master", "VAT_NO", 30},
                      {"Text1_23", "Master", "CstNo", 20}},
                     // Lookups show a name and numbers store no text.
                     {"Text1_19", "Text1_9", "Text1_10", "Text1_30", "Text1_33", "Text1_34", "Text1_35"});
    }
    // The trading masters: lookup boxes show a code or a name and numbers
    // store no text; a percentage box takes five characters.
    {
        frmItemMaster item;
        Check_Window(&item,
                     {{"txt_0", "ItemMaster", "ItemCode", 20}, {"txt_1", "ItemMaster", "ItemDesc", 100},
                      {"txt_8", "ItemMaster", "HSNNo", 20}},
                     {"txt_2", "txt_5", "txt_9", "txt_3", "txt_6", "txt_4", "txt_7"});
    }
    {
        frmLengthRangeMast range;
        Check_Window(&range, {{"txt_0", "lengthrangemaster", "Code", 20}, {"txt_1", "lengthrangemaster", "Name", 100}},
                     {"txt_2", "txt_3", "txt_4"});
    }
    {
        frmFormMasterNew gst;
        Check_Window(&gst,
                     {{"txt_0", "FormMast", "Code", 10},        {"txt_1", "FormMast", "Name", 100},
                      {"txt_2", "FormMast", "TPer1", 5},        {"txt_3", "FormMast", "TPer2", 5},
                      {"txt_4", "FormMast", "TPer3", 5},        {"txt_11", "FormMast", "TPer4", 5},
                      {"txt_5", "FormMast", "DISP_NAME1", 100}, {"txt_6", "FormMast", "DISP_NAME2", 100},
                      {"txt_7", "FormMast", "DISP_NAME3", 100}, {"txt_12", "FormMast", "Disp_Name4", 100}},
                     {"txt_8", "txt_9", "txt_10", "txt_13"});
    }
    {
        frmFormMaster taxClass;
        Check_Window(&taxClass,
                     {{"txt_0", "FormMast", "Code", 10},        {"txt_1", "FormMast", "Name", 100},
                      {"txt_2", "FormMast", "TPer1", 5},        {"txt_3", "FormMast", "TPer2", 5},
                      {"txt_4", "FormMast", "TPer3", 5},        {"txt_5", "FormMast", "DISP_NAME1", 100},
                      {"txt_6", "FormMast", "DISP_NAME2", 100}, {"txt_7", "FormMast", "DISP_NAME3", 100}},
                     {"txt_8", "txt_9", "txt_10"});
    }
    {
        frmConsignee consignee;
        Check_Window(&consignee, {{"Text_0", "Consignee", "Name", 100}, {"Text_1", "Consignee", "Add1", 200},
                                  {"Text_2", "Consignee", "Add2", 200}, {"Text_3", "Consignee", "Add3", 200}});
    }
    {
        FrmBillSr series;
        Check_Window(&series, {{"Text1_0", "billsrno", "srno", 4}, {"Text1_1", "Master", "AC_CODE", 10},
                               {"Text1_2", "Master", "AC_CODE", 10}, {"Text1_3", "billsrno", "LastNo", 9}});
    }
    {
        // The voucher window: the type and document boxes allow less than
        // their columns, as do the quick-add ledger's code and city; the
        // number and amount are only shown.
        FrmTransnew voucher;
        Check_Window(&voucher,
                     {{"Text1_0", "mast_tra", "typetra", 2},     {"Text1_1", "mast_tra", "fd_type", 10},
                      {"Text1_2", "Master", "AC_CODE", 20},      {"Text1_4", "mast_tra", "tr_des", 255},
                      {"Text1_13", "Master", "AC_CODE", 10},     {"Text1_14", "Master", "AC_NAME", 100},
                      {"Text1_12", "Master", "F_City", 10},      {"Text1_15", "Master", "FLGTYPE", 1},
                      {"Text1_11", "Category", "CT_CODE", 20}},
                     {"MyTrno", "MyNumAmt"});
    }
    {
        FrmColorSet colours;
        boxes.queueInput(QString());
        colours.CmdSave_Click();
        ASSERT_FALSE(boxes.calls().isEmpty());
        EXPECT_EQ(boxes.calls()[0].maxLength, 100) << "setcolorMain.Name";
        // The sample boxes of the preview store nothing.
        Check_Window(&colours, {}, {"txt_0", "txt_1"});
    }
}

TEST_F(TextWidths, InvoiceHeaderAndQuickLedgerBoxesTakeNoMoreThanTheirColumnsHold)
{
    const std::vector<Box_Case> shared = {
        {"txt_0", "Inv_Mast", "BillNo", 40},         {"txt_3", "Inv_Mast", "DeliveryNo", 20},
        {"txt_4", "Inv_Mast", "OrderNo", 20},        {"txt_32", "Inv_Mast", "VehicleNo", 20},
        {"txt_33", "Inv_Mast", "ItemName", 100},     {"txt_43", "Inv_Mast", "TransportName", 100},
        {"txt_38", "Inv_Mast", "DriverName", 100},   {"Text1_0", "Master", "AC_Code", 20},
        {"Text1_1", "Master", "AC_NAME", 100},       {"Text1_2", "Master", "FLGTYPE", 1},
        {"Text1_3", "Category", "Ct_Code", 20},      {"Text1_4", "Master", "F_City", 100},
        {"Text1_5", "Master", "VAT_NO", 30}};
    // Ledger, rate-class and charge boxes show a name; the others hold numbers.
    QStringList numbersAndLookups = {"txt_1", "txt_2", "txt_5", "txt_6", "txt_7", "txt_34"};
    for (int i = 12; i <= 29; ++i)
        numbersAndLookups << QStringLiteral("txt_%1").arg(i);
    {
        frmInvoiceGST14 round;
        std::vector<Box_Case> cases = shared;
        cases.insert(cases.end(), {{"txt_42", "Inv_Mast", "TransportOwner", 100}, {"txt_41", "Inv_Mast", "TransportAdd", 200},
                                   {"txt_35", "Inv_Mast", "LrNo", 20},            {"txt_36", "Inv_Mast", "LicenseState", 100},
                                   {"txt_39", "Inv_Mast", "LicenseNo", 50},       {"txt_40", "Inv_Mast", "DriverAddress", 200},
                                   {"txt_30", "Inv_Mast", "AgainstForm", 50}});
        Check_Window(&round, cases, numbersAndLookups + QStringList{"txt_9"}); // pay terms: a number of days
    }
    {
        frmInvoiceGST13 sawn;
        std::vector<Box_Case> cases = shared;
        cases.insert(cases.end(), {{"txt_30", "Inv_Mast", "Consignee", 100}, {"txt_11", "Inv_Mast", "C_Add1", 100},
                                   {"txt_35", "Inv_Mast", "C_Add2", 100},    {"txt_31", "Inv_Mast", "C_Add3", 100},
                                   {"txt_10", "Inv_Mast", "ToStation", 100}, {"txt_36", "Inv_Mast", "LrNo", 20}});
        Check_Window(&sawn, cases, numbersAndLookups);
    }
    // The one-grid GST windows: their quick ledgers keep a GST number (the
    // first design's a TIN), and the first design has no rate class of its
    // own, its box 5 being the place of supply.
    const std::vector<Box_Case> oneGrid = {{"txt_30", "Inv_Mast", "Consignee", 100}, {"txt_11", "Inv_Mast", "C_Add1", 100},
                                           {"txt_31", "Inv_Mast", "C_Add3", 100}};
    for (bool cmt : {false, true}) {
        std::unique_ptr<Invoice_Form> w;
        if (cmt)
            w = std::make_unique<frmInvoiceGST12>();
        else
            w = std::make_unique<frmInvoiceGST11>();
        std::vector<Box_Case> cases = shared;
        cases.erase(std::remove_if(cases.begin(), cases.end(), [](const Box_Case &c) { return std::string(c.box) == "Text1_5"; }),
                    cases.end());
        cases.insert(cases.end(), oneGrid.begin(), oneGrid.end());
        cases.insert(cases.end(), {{"txt_35", "Inv_Mast", "C_Add2", 100}, {"txt_10", "Inv_Mast", "ToStation", 100},
                                   {"txt_36", "Inv_Mast", "LrNo", 20},     {"Text1_5", "Master", "GSTNo", 20}});
        QStringList others = numbersAndLookups + QStringList{"txt_9"};
        if (!cmt)
            others << "txt_8"; // the sales job order, shown by its number
        Check_Window(w.get(), cases, others);
    }
    {
        frmInvoiceGST1 first;
        std::vector<Box_Case> cases = shared;
        cases.insert(cases.end(), oneGrid.begin(), oneGrid.end());
        cases.insert(cases.end(), {{"txt_10", "Inv_Mast", "C_Add2", 100}, {"txt_5", "Inv_Mast", "ToStation", 100},
                                   {"txt_35", "Inv_Mast", "LrNo", 20}});
        QStringList others = {"txt_1", "txt_2", "txt_34", "txt_8", "txt_9"};
        for (int i = 12; i <= 29; ++i)
            others << QStringLiteral("txt_%1").arg(i);
        Check_Window(&first, cases, others);
    }
    // The transport frame of round wood, which the round-wood VAT window and
    // the VAT-era one-grid windows share.
    std::vector<Box_Case> roundTransport = shared;
    roundTransport.insert(roundTransport.end(),
                          {{"txt_42", "Inv_Mast", "TransportOwner", 100}, {"txt_41", "Inv_Mast", "TransportAdd", 200},
                           {"txt_35", "Inv_Mast", "LrNo", 20},            {"txt_36", "Inv_Mast", "LicenseState", 100},
                           {"txt_39", "Inv_Mast", "LicenseNo", 50},       {"txt_40", "Inv_Mast", "DriverAddress", 200},
                           {"txt_30", "Inv_Mast", "AgainstForm", 50}});
    // The VAT-era one-grid windows, with the order link of goods.
    {
        frmInvoice goods;
        Check_Window(&goods, roundTransport, numbersAndLookups + QStringList{"txt_9", "txt_8"});
    }
    {
        frmInvoiceCMT cmt;
        Check_Window(&cmt, roundTransport, numbersAndLookups + QStringList{"txt_9"});
    }
    {
        frmSale_R round;
        Check_Window(&round, roundTransport, numbersAndLookups + QStringList{"txt_9"});
    }
    {
        frmSale sawn;
        std::vector<Box_Case> cases = shared;
        cases.insert(cases.end(), {{"txt_30", "Inv_Mast", "Consignee", 100}, {"txt_11", "Inv_Mast", "C_Add1", 100},
                                   {"txt_35", "Inv_Mast", "C_Add2", 100},    {"txt_31", "Inv_Mast", "C_Add3", 100},
                                   {"txt_10", "Inv_Mast", "ToStation", 100}, {"txt_36", "Inv_Mast", "LrNo", 20}});
        Check_Window(&sawn, cases, numbersAndLookups);
    }
}

TEST_F(TextWidths, PurchaseHeaderVoucherAndQuickLedgerBoxesTakeNoMoreThanTheirColumnsHold)
{
    // The quick ledger's code is at most 10 characters in the purchase windows.
    const std::vector<Box_Case> ledger = {{"Text1_0", "Master", "AC_Code", 10}, {"Text1_1", "Master", "AC_NAME", 100},
                                          {"Text1_2", "Master", "FLGTYPE", 1},   {"Text1_3", "Category", "Ct_Code", 20}};
    QStringList numbersAndLookups = {"txt_1", "txt_2", "txt_5", "txt_6", "txt_7"};
    QStringList charges = numbersAndLookups;
    for (int i = 12; i <= 29; ++i)
        charges << QStringLiteral("txt_%1").arg(i);
    const std::vector<Box_Case> consignee = {{"txt_30", "Pur_Mast", "Consignee", 100}, {"txt_11", "Pur_Mast", "C_Add1", 100},
                                             {"txt_35", "Pur_Mast", "C_Add2", 100},    {"txt_31", "Pur_Mast", "C_Add3", 100},
                                             {"txt_10", "Pur_Mast", "ToStation", 100}};
    {
        frmPurchaseGST1 gst;
        std::vector<Box_Case> cases = ledger;
        cases.insert(cases.end(), consignee.begin(), consignee.end());
        cases.insert(cases.end(), {{"txt_0", "Pur_Mast", "BillNo", 40},        {"txt_32", "Pur_Mast", "VehicleNo", 20},
                                   {"txt_33", "Pur_Mast", "ItemName", 100},    {"txt_3", "Pur_Mast", "DriverName", 100},
                                   {"Text1_4", "Master", "F_City", 100},       {"Text1_5", "Master", "GSTNo", 20}});
        Check_Window(&gst, cases, charges);
    }
    {
        frmPurchaseEntry vat;
        std::vector<Box_Case> cases = ledger;
        cases.insert(cases.end(), {{"txt_0", "Pur_Mast", "BillNo", 40},     {"txt_32", "Pur_Mast", "VehicleNo", 20},
                                   {"txt_33", "Pur_Mast", "ItemName", 100}, {"Text1_4", "Master", "F_City", 30},
                                   {"Text1_5", "Master", "VAT_NO", 30}});
        Check_Window(&vat, cases, charges);
    }
    {
        frmPurchaseGST2 urd;
        std::vector<Box_Case> cases = ledger;
        cases.insert(cases.end(), {{"txt_0", "PurMast", "BillNo", 40},        {"txt_32", "PurMast", "VehicleNo", 40},
                                   {"txt_33", "PurMast", "Itemname", 100},    {"txt_3", "PurMast", "drivername", 200},
                                   {"txt_30", "PurMast", "Consignee", 100},   {"txt_11", "PurMast", "C_Add1", 100},
                                   {"txt_35", "PurMast", "C_Add2", 100},      {"txt_31", "PurMast", "C_Add3", 100},
                                   {"txt_10", "PurMast", "ToStation", 100},   {"Text1_4", "Master", "F_City", 100},
                                   {"Text1_5", "Master", "GSTNo", 20}});
        Check_Window(&urd, cases, numbersAndLookups);
    }
    {
        FrmPurEntry voucher;
        Check_Window(&voucher,
                     {{"txt_0", "PurchaseEntry", "VoucherNo", 20},   {"txt_2", "PurchaseEntry", "PartyName", 100},
                      {"txt_3", "PurchaseEntry", "City", 50},        {"txt_4", "PurchaseEntry", "Taluko", 50},
                      {"txt_5", "PurchaseEntry", "Vehicle", 50},     {"txt_6", "PurchaseEntry", "DriverName", 100},
                      {"txt_7", "PurchaseEntry", "D_City", 50},      {"txt_8", "PurchaseEntry", "ItemDesc", 100}},
                     {"txt_1", "txt_9", "txt_10", "txt_11"});
    }
}

// The statutory-form register writes its form number into the bills'
// FormNo: the box takes no more than that column holds.
TEST_F(TextWidths, TheFormNumberOfTheFormRegisterTakesNoMoreThanItsColumnHolds)
{
    Report_Mode = "FormIssue";
    FrmReport1 forms;
    // The party and form codes are looked up, the other two take figures.
    Check_Window(&forms, {{"txt2", "Inv_Mast", "FormNo", 20}}, {"txt0", "txt1", "txt3", "txt4", "txt5"});
    EXPECT_EQ(schema::Declared_Width("Pur_Mast", "FormNo"), 20);
    Report_Mode.clear();
}

TEST_F(TextWidths, EverySmallMastersCellsTakeNoMoreThanTheirColumnsHold)
{
    test::Open_Year_Database("textwidths_");
    struct Master_Case {
        const char *table, *conn, *sql;
        std::map<std::string, int> widths; // by field; the others hold no text
    };
    const Master_Case cases[] = {
        {"station", "Conn", "Select Autotrno,Name from station order by Name", {{"Name", 100}}},
        {"unitmast", "MainConn", "Select * from unitmast order by Code", {{"Code", 20}, {"Name", 100}, {"Measure", 12}}},
        {"itemgrp", "Conn", "Select Autotrno,Name from itemgrp order by Name", {{"Name", 100}}},
        {"itemgroupmaster", "MainConn", "Select Autotrno,Code,Name from itemgroupmaster order by Code",
         {{"Code", 20}, {"Name", 100}}},
        {"TransportMast", "Conn", "Select Autotrno,Name,Owner,Address from TransportMast order by Name",
         {{"Name", 100}, {"Owner", 100}, {"Address", 200}}},
        {"EntryType", "MainConn", "Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno",
         {{"Srno", 20}, {"Name", 100}}},
        {"Descrip", "Conn", "select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc",
         {{"fd_Desc", 255}}},
        {"INVTAX", "MainConn", "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX", {{"TAXNAME", 100}}},
    };
    for (const Master_Case &c : cases) {
        SCOPED_TRACE(c.table);
        Com_Mas_Table = c.table;
        Com_Mas_Key = "Conn";
        Com_Mas_Conn = c.conn;
        Report_Key = "Widths";
        Com_Mas_Simple = 1;
        List_Sql = c.sql;
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        for (int j = 0; j < w.List_Rs.fieldCount(); ++j) {
            const std::string field = w.List_Rs.fieldInfo(j).name.toStdString();
            const auto found = c.widths.find(field);
            EXPECT_EQ(w.TDB1->column(j).maxLength, found == c.widths.end() ? 0 : found->second) << field;
        }
    }
}

} // namespace
