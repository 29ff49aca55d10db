#include "platform/report/report.h"

#include "platform/report/draw.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace report {

static QFont Page_Font(int fontSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(fontSize);
    font.setBold(bold);
    return font;
}

const QFontMetricsF &Page_Metrics(int fontSize, bool bold)
{
    thread_local std::unordered_map<int, std::unique_ptr<QFontMetricsF>> metrics;
    std::unique_ptr<QFontMetricsF> &m = metrics[fontSize * 2 + (bold ? 1 : 0)];
    if (!m)
        m = std::make_unique<QFontMetricsF>(Page_Font(fontSize, bold));
    return *m;
}

namespace {

// A font's width of a plain text (the letters from the blank to the tilde)
// without shaping it: shaped, such a text is as wide as its letters'
// advances and the kerning of each pair of neighbours, exactly, unless a
// ligature joins letters ("ff", "fi", "fl"). A long listing's texts are
// mostly new ones (its amounts, balances and particulars), which shaping
// would make the layout's main cost. Each advance and pair is measured as
// it is first met. The font is checked against shaping first: where any
// probe differs, its texts are all shaped.
class Advance_Table
{
public:
    explicit Advance_Table(const QFontMetricsF &metrics) : m_metrics(metrics)
    {
        m_advance.fill(-1);
        m_kern.fill(std::numeric_limits<double>::quiet_NaN());
        static const char *const probes[] = {"AVAWAY To Tyre Wv. 'Yo' \"LT\" P.O.", "[A0012]  Sharma Traders   Cash paid (r/v)",
                                             "12,34,567.89 Dr  (1,000.00) Cr 45%", "Total of March 2019 ~ {x} <y> _z_ @#$^&*+=|;:?!`"};
        m_usable = std::all_of(std::begin(probes), std::end(probes), [&](const char *probe) {
            const QString text = QString::fromLatin1(probe);
            return width(text) == m_metrics.horizontalAdvance(text);
        });
    }

    // The text's width as shaping gives it, or -1 where the table cannot
    // give it.
    double width(const QString &text)
    {
        const qsizetype n = text.size();
        const QChar *c = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = c[i].unicode();
            if (u < First || u > Last || (u == u'f' && i + 1 < n && (c[i + 1] == u'f' || c[i + 1] == u'i' || c[i + 1] == u'l')))
                return -1;
        }
        double w = 0;
        for (qsizetype i = 0; i < n; ++i) {
            w += advance(c[i].unicode());
            if (i > 0)
                w += kern(c[i - 1].unicode(), c[i].unicode());
        }
        return w;
    }

    bool usable() const { return m_usable; }

private:
    static constexpr char16_t First = 32, Last = 126, Count = Last - First + 1;

    double advance(char16_t u)
    {
        double &a = m_advance[u - First];
        if (a < 0)
            a = m_metrics.horizontalAdvance(QChar(u));
        return a;
    }
    double kern(char16_t a, char16_t b)
    {
        double &k = m_kern[(a - First) * Count + (b - First)];
        if (std::isnan(k))
        {
            const QChar pair[2] = {QChar(a), QChar(b)};
            k = m_metrics.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b);
        }
        return k;
    }

    const QFontMetricsF &m_metrics;
    std::array<double, Count> m_advance;
    std::array<double, Count * Count> m_kern;
    bool m_usable = false;
};

} // namespace

// A plain text is worked out from its letters (Advance_Table); any other
// is shaped once per font and its width read back after, as a listing
// repeats them (names, headings). The cache of a font is emptied when it
// grows large, so that the texts of a year's listing that never come again
// do not pile up.
double Text_Width(const QString &text, int fontSize, bool bold)
{
    const int font = fontSize * 2 + (bold ? 1 : 0);
    thread_local std::unordered_map<int, std::unique_ptr<Advance_Table>> tables;
    std::unique_ptr<Advance_Table> &table = tables[font];
    if (!table)
        table = std::make_unique<Advance_Table>(Page_Metrics(fontSize, bold));
    if (table->usable())
        if (const double w = table->width(text); w >= 0)
            return w;
    constexpr qsizetype Most_Kept = 1 << 17;
    thread_local std::unordered_map<int, QHash<QString, double>> widths;
    QHash<QString, double> &kept = widths[font];
    if (const auto known = kept.constFind(text); known != kept.constEnd())
        return *known;
    if (kept.size() >= Most_Kept)
        kept.clear();
    const double width = Page_Metrics(fontSize, bold).horizontalAdvance(text);
    kept.insert(text, width);
    return width;
}

QStringList Wrap_Text(const QString &text, double width, int fontSize, bool bold)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && Text_Width(longer, fontSize, bold) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

void Draw_Page(QPainter &painter, const Page &page, double scale)
{
    painter.save();
    painter.scale(scale, scale);
    for (const PageItem &it : page.items) {
        painter.setFont(Page_Font(it.fontSize, it.bold));
        // A text is fitted to its box as it is laid out; should one still be
        // wider, it is drawn whole rather than cut.
        painter.drawText(it.rect, int(it.align | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, it.text);
    }
    painter.restore();
}

} // namespace report
