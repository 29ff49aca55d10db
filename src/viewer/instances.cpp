/*
 * Keeps makers of report definitions by name and builds a report from its maker when it is first
 * asked for, then hands out that same object. A maker must be registered before Report_Instance
 * asks for its name. The remaining functions prepare such an instance for showing: table password,
 * rows, heading and formula texts.
 */
#include "viewer/instances.h"

#include "core/session.h"
#include "core/settings.h"

#include <map>
#include <memory>

namespace {

std::map<QString, std::function<report::ReportDef()>> &Documents()
{
    static std::map<QString, std::function<report::ReportDef()>> d;
    return d;
}

std::map<QString, std::unique_ptr<report::Report>> &Instances()
{
    static std::map<QString, std::unique_ptr<report::Report>> i;
    return i;
}

// Stored commands name the connection they read; the system's two are the
// common and the year databases.
struct Resolver_Setup {
    Resolver_Setup()
    {
        report::Set_Connection_Resolver([](const QString &name) -> db::Connection & { return Conn_For(name); });
    }
};

} // namespace

void Register_Report_Document(const QString &name, std::function<report::ReportDef()> make)
{
    Documents()[name] = std::move(make);
}

bool Report_Document_Exists(const QString &name)
{
    return Documents().count(name) > 0;
}

QStringList Report_Document_Names()
{
    QStringList names;
    for (const auto &d : Documents())
        names << d.first;
    return names;
}

report::Report &Report_Instance(const QString &name)
{
    // The static makes the resolver be set once, before the first report is built.
    static Resolver_Setup resolver;
    auto it = Instances().find(name);
    if (it != Instances().end())
        return *it->second;
    auto doc = Documents().find(name);
    if (doc == Documents().end())
        throw report::ReportError(QStringLiteral("The report %1 is not available.").arg(name));
    // The definition is made before the slot, so a maker that throws leaves no empty entry behind.
    // The registered name overrides the one the maker gave.
    report::ReportDef def = doc->second();
    def.name = name;
    auto &slot = Instances()[name];
    slot = std::make_unique<report::Report>(std::move(def));
    return *slot;
}

// Destroys the reports, so references from Report_Instance become invalid; the makers stay
// registered.
void Reset_Report_Instances()
{
    Instances().clear();
}

void Table_Logon(report::Report &rep)
{
    // Tables are numbered from 1, hence the inclusive end.
    for (int i = 1; i <= rep.tableCount(); ++i)
        rep.setTablePassword(i, MySql_Password);
}

void Bind_Recordset(report::Report &rep, int table, db::Connection &conn, const QString &sql)
{
    // The rows as the server sent them, as a document's own command keeps
    // them: a cell becomes a value only when the layout reads it.
    rep.SetDataSource(table, report::Rows::From_Packed(conn.executePacked(sql)));
}

void Company_Heading(report::Report &rep)
{
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    rep.setFormulaText(3, Formula_Text(Company_Phone));
}

QString Formula_Text(const QString &value)
{
    return report::Quote_Formula_Text(value);
}

// Month and day are not padded: 5 March 2024 gives Date(2024,3,5).
QString Formula_Date(const QDate &date)
{
    return QStringLiteral("Date(%1,%2,%3)").arg(date.year()).arg(date.month()).arg(date.day());
}

QString Formula_Date_Time(const QDate &date)
{
    return QStringLiteral("DateTime(%1,%2,%3,00,00,00)").arg(date.year()).arg(date.month()).arg(date.day());
}
