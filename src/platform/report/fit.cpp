#include "platform/report/fit.h"

#include "platform/report/draw.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace report {


// Whether a text is narrower than width without measuring it: a text of
// plain letters no longer than its length in the widest of them.
bool Surely_Fits(const QString &text, int fontSize, bool bold, double width)
{
    thread_local std::unordered_map<int, double> widest;
    double &w = widest[fontSize * 2 + (bold ? 1 : 0)];
    if (w <= 0)
        for (char16_t c = 32; c < 127; ++c)
            w = std::max(w, Page_Metrics(fontSize, bold).horizontalAdvance(QChar(c)));
    if (text.size() * w > width)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

namespace {

// An object less than half a point lower stands on the same line of its section.
constexpr double Same_Line = 0.5;
// How many lines down a figure kept at its size looks for room.
constexpr int Lines_Down = 6;
// The rule character the documents draw their lines with.
constexpr char16_t Rule_Char = 0x2500;

} // namespace

// A rule: the rule character, or a run of dashes or dots (a cut line), as
// long as its box.
bool Is_Rule(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.unicode() != Rule_Char && (text.size() < 8 || (c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('='))))
        return false;
    return std::all_of(text.begin(), text.end(), [c](QChar d) { return d == c; });
}

namespace {

// A figure: a number as the books print it, grouped or not, signed or in
// brackets, with its "Dr", "Cr" or "%" after it, or with its unit held to it
// by no-break spaces. A figure never wraps: it reads whole on one line or
// not at all (a unit goes under its figure only where nothing else fits).
bool Is_Figure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+(]?\\s*[0-9][0-9,]*(\\.[0-9]+)?\\)?\\s*(Dr|Cr|%)?\\.?(\\x{00A0}[^ ]+)?\\s*$"));
    return figure.match(text).hasMatch();
}

// The smallest a text of this size is drawn at to fit its box: two thirds
// of it, never under six points, which still reads on paper.
int Smallest_Font(int fontSize)
{
    return std::min(fontSize, std::max(6, fontSize * 2 / 3));
}

// How far down a text's letters reach in its box: the body of the letters,
// centred as the text is drawn.
QPair<double, double> Body_Of(const PageItem &it)
{
    const double h = Is_Rule(it.text) ? 1 : it.fontSize * 0.9;
    const double c = it.rect.center().y();
    return {c - h / 2, c + h / 2};
}

// Whether two texts' letters share a line: their bodies overlap by more
// than a hair.
bool Share_A_Line(const PageItem &a, const PageItem &b)
{
    const auto [top, bottom] = Body_Of(a);
    const auto [otherTop, otherBottom] = Body_Of(b);
    return std::min(bottom, otherBottom) - std::max(top, otherTop) > 0.5;
}

// Where a text's letters stand across its box, as aligned; no wider than
// the box, as a text not fitted yet would be drawn.
QPair<double, double> Letters_Of(const PageItem &it, double width)
{
    width = std::min(width, it.rect.width());
    if (it.align & Qt::AlignRight)
        return {it.rect.right() - width, it.rect.right()};
    if (it.align & Qt::AlignHCenter)
        return {it.rect.center().x() - width / 2, it.rect.center().x() + width / 2};
    return {it.rect.left(), it.rect.left() + width};
}

// The box made as wide as the text (never narrower than it was), grown on
// the side away from the alignment.
void Widen_To(PageItem &it, double width)
{
    if (width <= it.rect.width())
        return;
    if (it.align & Qt::AlignRight)
        it.rect.setLeft(it.rect.right() - width);
    else if (it.align & Qt::AlignHCenter)
        it.rect.adjust(-(width - it.rect.width()) / 2, 0, (width - it.rect.width()) / 2, 0);
    else
        it.rect.setRight(it.rect.left() + width);
}

enum class Break_At { Blanks, Separators, Letters };

// The text in lines no wider than width where it can be: broken at its
// blanks; with Separators a word wider than that also after its "/" and "-"
// (a bill number "SB/114/5368", a code "DR-0038"); with Letters a piece still
// wider between any two of its letters. A line may stay wider than width
// where no allowed break makes it narrower.
QStringList Break_Text(const QString &text, double width, int fontSize, bool bold, Break_At how, double later = -1)
{
    // The lines after the first may be wider (later); a word is broken by
    // the widest line it may stand on.
    if (later < 0)
        later = width;
    const double first = width;
    width = std::max(first, later);
    struct Piece {
        QString text;
        bool afterBlank;
    };
    QVector<Piece> pieces;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts;
        if (how != Break_At::Blanks && Text_Width(word, fontSize, bold) > width) {
            QString part;
            for (QChar c : word) {
                part += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
                    parts << part;
                    part.clear();
                }
            }
            if (!part.isEmpty())
                parts << part;
        } else {
            parts << word;
        }
        if (how == Break_At::Letters) {
            QStringList letters;
            for (const QString &part : std::as_const(parts)) {
                if (Text_Width(part, fontSize, bold) <= width) {
                    letters << part;
                    continue;
                }
                QString run;
                for (QChar c : part) {
                    if (!run.isEmpty() && Text_Width(run + c, fontSize, bold) > width) {
                        letters << run;
                        run.clear();
                    }
                    run += c;
                }
                if (!run.isEmpty())
                    letters << run;
            }
            parts = letters;
        }
        for (int k = 0; k < parts.size(); ++k)
            pieces.append({parts.at(k), k == 0 && !pieces.isEmpty()});
    }
    QStringList lines;
    QString line;
    for (const Piece &p : std::as_const(pieces)) {
        const QString longer = line.isEmpty() ? p.text : line + (p.afterBlank ? QStringLiteral(" ") : QString()) + p.text;
        if (!line.isEmpty() && Text_Width(longer, fontSize, bold) > (lines.isEmpty() ? first : later)) {
            lines << line;
            line = p.text;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Whether the letters of `line` moved down by `shift` would stand on those
// of another text than item `self`'s (the letters of a text not fitted yet
// within its box). The text's own later lines move down with it, and so
// does what stands on a lower line of the section as the text grows.
template <typename Width_Of>
bool Letters_Blocked(const QVector<PageItem> &items, const QVarLengthArray<double, 64> &tops, int self, const PageItem &line, double shift,
                     const Width_Of &widthOf)
{
    PageItem moved = line;
    moved.rect.translate(0, shift);
    const auto [left, right] = Letters_Of(moved, Text_Width(moved.text, moved.fontSize, moved.bold));
    for (int j = 0; j < items.size(); ++j) {
        const PageItem &other = items[j];
        if (j == self || other.text.trimmed().isEmpty() || tops[j] > tops[self] + Same_Line)
            continue;
        // Its own lines, and those of a text in the same box on its line:
        // a document's alternatives, of which its requester shows one.
        const PageItem &own = items[self];
        if (tops[j] == tops[self]
            && (other.object == own.object || (other.rect.left() == own.rect.left() && other.rect.right() == own.rect.right())))
            continue;
        if (!Share_A_Line(moved, other))
            continue;
        const auto [otherLeft, otherRight] = Letters_Of(other, widthOf(j));
        if (std::min(right, otherRight) - std::max(left, otherLeft) > 0.5)
            return true;
    }
    return false;
}

} // namespace

// Fits every text of a section that is wider than its box, so that the page
// never cuts one. A rule is drawn as long as its box. Any other text first
// grows its box into the room free beside it on the line (a figure into the
// blank part of a neighbouring box, a name or caption only where no other
// box stands). Then a word text wraps at its own size onto further lines,
// which push down what lies below it (see Break_Text) and go past the
// letters of another text that grew into their place; a figure is drawn
// smaller, down to the smallest size, else on a line of its own under its
// line, else at the smallest size as wide as it needs: a figure loses no
// digit. With figuresWhole a figure keeps its size and looks for its line
// further down. minX and maxX bound the room: the page within its margins.
void Fit_Texts(QVector<PageItem> &items, QVarLengthArray<double, 64> &tops, QVector<Text_Growth> &grown, double minX, double maxX,
               double gap, bool figuresWhole)
{
    // A text is measured only where its width decides something: whether it
    // fits its box (not where it plainly does), and where a figure beside it
    // needs the room its letters leave. -1: not measured yet.
    QVarLengthArray<double, 64> widths(items.size(), -1);
    const auto widthOf = [&](int j) {
        if (widths[j] < 0)
            widths[j] = items[j].text.isEmpty() ? 0 : Text_Width(items[j].text, items[j].fontSize, items[j].bold);
        return widths[j];
    };
    // The lines after item `from` of the text whose line grew (the same
    // object on the same line of the section, next among the items) move
    // down with it.
    const auto ownLinesDown = [&](int from, double extra) {
        for (int j = from + 1; j < items.size() && items[j].object == items[from].object && tops[j] == tops[from]; ++j)
            items[j].rect.translate(0, extra);
    };
    for (int i = 0; i < items.size(); ++i) {
        // A page count is written once the document ends, in its own box.
        if (items[i].object.startsWith(QLatin1Char('\x01')))
            continue;
        if (Surely_Fits(items[i].text, items[i].fontSize, items[i].bold, items[i].rect.width())
            || widthOf(i) <= items[i].rect.width() + 0.01)
            continue;
        PageItem &it = items[i];
        if (Is_Rule(it.text)) {
            const QChar c = it.text.front();
            const double each = Text_Width(QString(c), it.fontSize, it.bold);
            it.text = QString(std::max(0, int(it.rect.width() / each)), c);
            widths[i] = Text_Width(it.text, it.fontSize, it.bold);
            continue;
        }
        // A document's number is kept whole as a figure is: it finds its
        // room as one, and is never drawn smaller.
        const bool number = it.number;
        const bool figure = number || Is_Figure(it.text);
        // The room beside the text on its line: from the nearest texts
        // either side (their letters for a figure, their boxes for words).
        const auto roomFor = [&](const PageItem &at) {
            double lo = minX, hi = maxX;
            for (int j = 0; j < items.size(); ++j) {
                const PageItem &other = items[j];
                if (j == i || other.text.trimmed().isEmpty() || !Share_A_Line(at, other))
                    continue;
                const QPair<double, double> across = figure ? Letters_Of(other, widthOf(j))
                                                            : QPair<double, double>{other.rect.left(), other.rect.right()};
                if ((across.first + across.second) / 2 < at.rect.center().x())
                    lo = std::max(lo, across.second + gap);
                else
                    hi = std::min(hi, across.first - gap);
            }
            if (at.align & Qt::AlignRight)
                return at.rect.right() - std::min(at.rect.left(), lo);
            if (at.align & Qt::AlignHCenter)
                return 2 * std::max(at.rect.width() / 2, std::min(at.rect.center().x() - lo, hi - at.rect.center().x()));
            return std::max(at.rect.right(), hi) - at.rect.left();
        };
        double room = roomFor(it);
        if (widths[i] <= room) {
            Widen_To(it, widths[i]);
            continue;
        }
        const auto wrapWords = [&] {
            // Words wrap at their own size, never smaller: at their blanks,
            // a word wider than the line after its "/" and "-" too, and a
            // piece that no line holds at the line's edge, every letter of
            // it printed.
            const int size = it.fontSize;
            QStringList lines;
            // Words that gave their first line's room to a number beside
            // them take their own box back on the lines under it.
            const QRectF later = it.laterLines;
            const bool wider = !later.isNull() && later.width() > room;
            const auto tryLines = [&](Break_At how, bool laterWider) {
                const double rest = laterWider ? later.width() : room;
                lines = Break_Text(it.text, room, size, it.bold, how, rest);
                for (int k = 0; k < lines.size(); ++k)
                    if (Text_Width(lines.at(k), size, it.bold) > (k == 0 ? room : rest))
                        return false;
                return true;
            };
            const bool fits = (wider && (tryLines(Break_At::Blanks, true) || tryLines(Break_At::Separators, true)))
                || tryLines(Break_At::Blanks, false) || tryLines(Break_At::Separators, false) || tryLines(Break_At::Letters, false);
            // Lines that fit the first line's room fit the wider box too.
            const bool laterBox = wider && fits && lines.size() > 1;
            const double step = it.rect.height();
            const double at = tops[i];
            if (lines.size() > 1)
                grown.append({at, (lines.size() - 1) * step, it.object});
            QVector<PageItem> wrapped;
            for (int k = 0; k < lines.size(); ++k) {
                PageItem line = it;
                line.text = lines.at(k);
                line.fontSize = size;
                if (k > 0 && laterBox) {
                    line.rect.setLeft(later.left());
                    line.rect.setRight(later.right());
                }
                line.laterLines = QRectF();
                line.rect.translate(0, k * step);
                Widen_To(line, Text_Width(line.text, line.fontSize, line.bold));
                wrapped << line;
            }
            if (wrapped.isEmpty())
                return;
            // The lines after the first go where no other text's letters
            // stand: a neighbour's figure may have grown into this column's
            // room on a line below. Each goes down past them, the lines
            // after it with it.
            double shift = 0;
            for (int k = 1; k < wrapped.size(); ++k) {
                for (int tries = 0; tries < 64 && Letters_Blocked(items, tops, i, wrapped.at(k), shift, widthOf); ++tries)
                    shift += step;
                wrapped[k].rect.translate(0, shift);
            }
            if (shift > 0)
                grown.last().extra += shift;
            items[i] = wrapped.first();
            widths[i] = Text_Width(wrapped.first().text, wrapped.first().fontSize, wrapped.first().bold);
            for (int k = 1; k < wrapped.size(); ++k) {
                items.insert(i + k, wrapped.at(k));
                tops.insert(tops.begin() + i + k, at);
                widths.insert(widths.begin() + i + k, Text_Width(wrapped.at(k).text, wrapped.at(k).fontSize, wrapped.at(k).bold));
            }
            i += wrapped.size() - 1;
            if (wrapped.size() > 1)
                ownLinesDown(i, (wrapped.size() - 1) * step + shift);
        };
        if (!figure) {
            wrapWords();
            continue;
        }
        // A number with no room on its line takes it from the words beside
        // it, first on the side it grows to, then on the other (its box
        // moving over), where they are not fitted yet: their box gives up
        // what the number needs, and they wrap in what is left at their own
        // size. Their longest word stays theirs, where it fits.
        if (number && !(it.align & Qt::AlignHCenter)) {
            const bool growsLeft = it.align & Qt::AlignRight;
            for (const bool leftwards : {growsLeft, !growsLeft}) {
                int nearest = -1;
                for (int j = 0; j < items.size(); ++j) {
                    const PageItem &other = items[j];
                    if (j == i || other.text.trimmed().isEmpty() || !Share_A_Line(it, other))
                        continue;
                    const bool beside = leftwards ? other.rect.center().x() < it.rect.center().x()
                                                  : other.rect.center().x() > it.rect.center().x();
                    if (beside
                        && (nearest < 0
                            || (leftwards ? other.rect.right() > items[nearest].rect.right()
                                          : other.rect.left() < items[nearest].rect.left())))
                        nearest = j;
                }
                if (nearest <= i || Is_Figure(items[nearest].text) || items[nearest].number || Is_Rule(items[nearest].text))
                    continue;
                PageItem &words = items[nearest];
                double longest = 0;
                for (const QString &word : words.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    longest = std::max(longest, Text_Width(word, words.fontSize, words.bold));
                longest = std::min(longest, words.rect.width() / 2);
                // Taken on the side it does not grow to, the number moves
                // over: it ends where its room on its own side ends.
                const QRectF before = it.rect;
                QRectF box = it.rect;
                if (leftwards != growsLeft) {
                    if (leftwards)
                        box.setLeft(it.rect.left() + room - widths[i]);
                    else
                        box.setLeft(it.rect.right() - room);
                    box.setWidth(widths[i]);
                }
                const double edge = leftwards ? box.right() - widths[i] - gap : box.left() + widths[i] + gap;
                const double kept = leftwards ? edge - words.rect.left() : words.rect.right() - edge;
                if (kept < longest)
                    continue;
                const QRectF wordsBefore = words.rect;
                const QRectF laterBefore = words.laterLines;
                if (words.laterLines.isNull())
                    words.laterLines = words.rect;
                if (leftwards)
                    words.rect.setRight(std::min(words.rect.right(), edge));
                else
                    words.rect.setLeft(std::max(words.rect.left(), edge));
                if (leftwards != growsLeft)
                    it.rect = box;
                room = roomFor(it);
                if (widths[i] <= room + 0.01) {
                    Widen_To(it, widths[i]);
                    break;
                }
                it.rect = before;
                words.rect = wordsBefore;
                words.laterLines = laterBefore;
                room = roomFor(it);
            }
            if (widths[i] <= room + 0.01 && widths[i] <= it.rect.width() + 0.01)
                continue;
        }
        bool fitted = false;
        for (int size = it.fontSize - 1; !number && !figuresWhole && size >= Smallest_Font(it.fontSize) && !fitted; --size) {
            const double w = Text_Width(it.text, size, it.bold);
            if (w <= room) {
                it.fontSize = size;
                widths[i] = w;
                Widen_To(it, w);
                fitted = true;
            }
        }
        if (fitted)
            continue;
        // A figure with no room on its line at any size takes a line of its
        // own under it, at its own size, pushing what is below down; one
        // kept at its size takes the first line under it with room (a
        // neighbour's total may have gone down a line before it).
        if (figure) {
            bool placed = false;
            for (int down = 1; down <= (figuresWhole ? Lines_Down : 1) && !placed; ++down) {
                PageItem lower = it;
                lower.rect.translate(0, down * it.rect.height());
                if (widths[i] > roomFor(lower))
                    continue;
                grown.append({tops[i], down * it.rect.height(), it.object});
                ownLinesDown(i, down * it.rect.height());
                it = lower;
                Widen_To(it, widths[i]);
                placed = true;
            }
            if (placed)
                continue;
        }
        // Only a figure held to its unit that fits nowhere whole lets its
        // unit go under it, as words wrap.
        if (it.text.contains(No_Break)) {
            it.text.replace(No_Break, QLatin1Char(' '));
            wrapWords();
            continue;
        }
        // Nowhere whole at its size: a figure at the smallest (or kept at
        // its size), a number at its own size, as wide as it needs.
        if (!number && !figuresWhole)
            it.fontSize = Smallest_Font(it.fontSize);
        widths[i] = Text_Width(it.text, it.fontSize, it.bold);
        Widen_To(it, widths[i]);
    }
}

} // namespace report
