#include "lookup/marker.h"

#include "lookup/lookupsearch.h"
#include "platform/db.h"
#include "platform/numbox.h"

namespace {
QString Lit(const QString &text) { return db::Escape_Text(text); }
QString Bare_Number(const QString &id) { return db::Sql_Number(Leading_Number(id)); }
} // namespace

QString Marker_Like(const QString &marker)
{
    return db::Escape_Text(Like_Escape(marker));
}

QString Selection_Strip_Sql(const QString &helpKind, const QString &marker)
{
    const QString m = Lit(marker), like = Marker_Like(marker);
    QString table;
    if (helpKind == QLatin1String("CATEGORY"))
        table = QStringLiteral("CATEGORY");
    else if (helpKind == QLatin1String("MASTER"))
        return "Update mASTER set branchstr = replace (branchstr,'" + m + "','')  where branchstr like '%" + like + "%'";
    else if (helpKind == QLatin1String("ItemMaster"))
        table = QStringLiteral("itemmaster");
    else if (helpKind == QLatin1String("ItemHelp"))
        table = QStringLiteral("ItemMaster");
    else if (helpKind == QLatin1String("PartyHelp"))
        table = QStringLiteral("Master");
    else if (helpKind == QLatin1String("VatHelp"))
        table = QStringLiteral("FormMast");
    else
        return {};
    return "Update " + table + " set branchstr = replace (branchstr,'" + m + "','') where branchstr like '%" + like + "%'";
}

QString Selection_Mark_Sql(const QString &helpKind, const QString &marker, const QString &id)
{
    const QString m = Lit(marker);
    if (helpKind == QLatin1String("CATEGORY") || helpKind == QLatin1String("MASTER")) {
        const QString table = helpKind == QLatin1String("CATEGORY") ? QStringLiteral("Category") : QStringLiteral("mASTER");
        return "Update " + table + " set branchstr = if(( branchstr) is not null, rpad(branchstr,length(branchstr)+1,'" + m
            + " ') ,'" + m + "') where  AutoTrNo ='" + Lit(id) + "'";
    }
    QString table;
    if (helpKind == QLatin1String("ItemMaster") || helpKind == QLatin1String("ItemHelp"))
        table = QStringLiteral("ItemMaster");
    else if (helpKind == QLatin1String("PartyHelp"))
        table = QStringLiteral("Master");
    else if (helpKind == QLatin1String("VatHelp"))
        table = QStringLiteral("FormMast");
    else
        return {};
    return "Update " + table + " set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'" + m
        + "') ,'" + m + "') where Autotrno = " + Bare_Number(id);
}

QString Picker_Strip_Sql(const QString &helpKind, const QString &marker)
{
    const QString table = helpKind == QLatin1String("CATEGORY") ? QStringLiteral("category") : QStringLiteral("Master");
    return "Update " + table + " set branchstr = replace (branchstr,'" + Lit(marker) + "','') where branchstr like \"%"
        + Marker_Like(marker) + "%\"";
}

QString Picker_Mark_Sql(const QString &helpKind, const QString &marker, const QString &key)
{
    const QString m = Lit(marker);
    if (helpKind == QLatin1String("CATEGORY"))
        return "Update Category set branchstr = if(( branchstr) is not null, rpad(branchstr,length(branchstr)+1,'" + m
            + " ') ,'" + m + "') where  AutoTrNo ='" + Lit(key) + "'";
    return "Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'" + m
        + " ') ,'" + m + "')where autotrno='" + Lit(key) + "'";
}
