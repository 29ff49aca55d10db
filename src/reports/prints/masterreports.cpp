/*
 * Defines the item list's layout and query and registers both with the viewer under the key
 * "ItemMaster". Item_List_Document describes a page heading with column captions, a line per item,
 * a count at the end and a page number. When the viewer binds the key, the block registered below
 * fills in the company heading and attaches the rows of Item_List_Sql. The layout finds its values
 * by the column names of that query, so the two must change together.
 */
#include "reports/prints/masterreports.h"

#include "core/session.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

using namespace report;

// The left join keeps an item whose taxAuto matches no FormMast row; it prints with its tax class
// blank. The tax class arrives as the column Name, which the layout reads as ItemMaster.Name.
const char *const Item_List_Sql =
    "select ItemCode,Itemdesc,FormmAst.Name,OpRate from ItemMaster LEFT Join FormMast on FormMast.Autotrno=itemmaster.taxAuto";

namespace {

// Sets the position and source alone; height, font and alignment stay at ObjectDef's defaults
// until the caller changes them.
ObjectDef Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double width, double y = 0)
{
    ObjectDef o;
    o.kind = kind;
    o.name = name;
    o.source = source;
    o.x = x;
    o.width = width;
    o.y = y;
    return o;
}

ReportDef Item_List_Document()
{
    ReportDef d;
    d.title = QStringLiteral("Item Master");
    d.tables = {{QStringLiteral("ItemMaster"), QString(), QString(), QString(), QString()}};
    // The company formulas start empty; the binding block calls Company_Heading for them on each
    // bind.
    d.formulas = {{QStringLiteral("CompanyName"), QString()},
                  {QStringLiteral("CompanyAddress"), QString()},
                  {QStringLiteral("CompanyPhone"), QString()},
                  {QStringLiteral("Items"), QStringLiteral("Count({ItemMaster.ItemCode})")},
                  {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")}};

    SectionDef head;
    head.name = QStringLiteral("PageHeaderSection1");
    head.kind = SectionKind::PageHeader;
    head.height = 100;
    ObjectDef company = Object(ObjectDef::Formula, QStringLiteral("CompanyName"), QStringLiteral("CompanyName"), 0, 539);
    company.fontSize = 14;
    company.bold = true;
    company.height = 18;
    company.align = Qt::AlignHCenter;
    ObjectDef address = Object(ObjectDef::Formula, QStringLiteral("CompanyAddress"), QStringLiteral("CompanyAddress"), 0, 539, 20);
    address.align = Qt::AlignHCenter;
    ObjectDef phone = Object(ObjectDef::Formula, QStringLiteral("CompanyPhone"), QStringLiteral("CompanyPhone"), 0, 539, 34);
    phone.align = Qt::AlignHCenter;
    ObjectDef title = Object(ObjectDef::Text, QStringLiteral("Title"), QStringLiteral("ITEM LIST"), 0, 539, 54);
    title.bold = true;
    title.fontSize = 11;
    title.height = 14;
    title.align = Qt::AlignHCenter;
    head.objects = {company, address, phone, title};
    // The x and width of each caption are repeated in the detail fields below, so a column has to
    // be moved in both places. The last one, 465 plus 74, ends at 539, the width of the centred
    // heading.
    const struct { const char *caption; double x, width; bool right; } columns[] = {
        {"Item Code", 0, 90, false}, {"Item Name", 95, 230, false}, {"Tax Class", 330, 130, false}, {"Rate Per", 465, 74, true}};
    for (const auto &c : columns) {
        // The object's name is the caption without its blanks: "Item Code" becomes HeadItemCode.
        ObjectDef o = Object(ObjectDef::Text, QStringLiteral("Head") + QString::fromLatin1(c.caption).remove(' '),
                             QString::fromLatin1(c.caption), c.x, c.width, 80);
        o.bold = true;
        o.align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        head.objects << o;
    }

    SectionDef detail;
    detail.name = QStringLiteral("Section3");
    detail.kind = SectionKind::Detail;
    detail.height = 14;
    ObjectDef rate = Object(ObjectDef::Field, QStringLiteral("OpRate"), QStringLiteral("ItemMaster.OpRate"), 465, 74);
    rate.align = Qt::AlignRight;
    detail.objects = {Object(ObjectDef::Field, QStringLiteral("ItemCode"), QStringLiteral("ItemMaster.ItemCode"), 0, 90),
                      Object(ObjectDef::Field, QStringLiteral("Itemdesc"), QStringLiteral("ItemMaster.Itemdesc"), 95, 230),
                      Object(ObjectDef::Field, QStringLiteral("TaxClass"), QStringLiteral("ItemMaster.Name"), 330, 130), rate};

    SectionDef footer;
    footer.name = QStringLiteral("ReportFooterSection1");
    footer.kind = SectionKind::ReportFooter;
    footer.height = 24;
    ObjectDef count = Object(ObjectDef::Formula, QStringLiteral("Items"), QStringLiteral("Items"), 95, 100, 8);
    footer.objects = {Object(ObjectDef::Text, QStringLiteral("ItemsCaption"), QStringLiteral("Total Items :"), 0, 90, 8), count};

    SectionDef pageFoot;
    pageFoot.name = QStringLiteral("PageFooterSection1");
    pageFoot.kind = SectionKind::PageFooter;
    pageFoot.height = 16;
    pageFoot.objects = {Object(ObjectDef::Formula, QStringLiteral("PageText"), QStringLiteral("PageText"), 439, 100)};
    pageFoot.objects.last().align = Qt::AlignRight;

    d.sections = {head, detail, footer, pageFoot};
    return d;
}

} // namespace

void Register_Master_Reports()
{
    Register_Report_Document(QStringLiteral("ItemMaster"), Item_List_Document);
    // The rows are bound as table 1, the only entry in the document's tables, on the year's
    // connection. Saved data is discarded last, so that a second preview reads the items again
    // instead of showing the earlier rows. The block answers the address of the instance, which
    // therefore has to outlive this call.
    Register_Binding_Block(QStringLiteral("ItemMaster"), [] {
        Report &rep = Report_Instance(QStringLiteral("ItemMaster"));
        Table_Logon(rep);
        Company_Heading(rep);
        Bind_Recordset(rep, 1, Year_Conn, QString::fromLatin1(Item_List_Sql));
        rep.DiscardSavedData();
        return &rep;
    });
}
