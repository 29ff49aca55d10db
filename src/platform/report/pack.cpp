#include "platform/report/pack.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>

namespace report {

// A page's texts as bytes, compressed: a page of a long document holds
// hundreds of texts, each a few bytes of its own beside a rectangle, a font
// and the name of its object, which the pages repeat. Each object's name is
// written once a page and its texts refer to it; the texts go as UTF-8.
QByteArray Pack_Page(const Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The machine's own order: the pages are read back by this program alone.
    out.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
    out << qint32(page.items.size());
    QHash<QString, quint16> names;
    for (const PageItem &it : page.items) {
        auto name = names.constFind(it.object);
        if (name == names.constEnd()) {
            name = names.insert(it.object, quint16(names.size()));
            out << quint16(0xffff) << it.object;
        } else {
            out << *name;
        }
        out << it.text.toUtf8() << it.rect << qint32(it.fontSize) << it.bold << qint32(it.align);
    }
    QByteArray packed = qCompress(bytes, 1);
    // The compression leaves room for the bytes as they came.
    packed.squeeze();
    return packed;
}

Page Unpack_Page(const QByteArray &packed)
{
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
    qint32 count = 0;
    in >> count;
    Page page;
    page.items.resize(count);
    QStringList names;
    for (PageItem &it : page.items) {
        quint16 name = 0;
        in >> name;
        if (name == 0xffff) {
            names << QString();
            in >> names.last();
            name = quint16(names.size() - 1);
        }
        it.object = names.value(name);
        QByteArray text;
        qint32 fontSize = 0, align = 0;
        in >> text >> it.rect >> fontSize >> it.bold >> align;
        it.text = QString::fromUtf8(text);
        it.fontSize = fontSize;
        it.align = Qt::Alignment(align);
    }
    return page;
}

} // namespace report
