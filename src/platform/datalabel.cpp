#include "platform/datalabel.h"

#include <QEvent>
#include <QLabel>
#include <QSizePolicy>

QLabel *Data_Label(QWidget *parent)
{
    auto *label = new QLabel(parent);
    Show_As_Written(label);
    Show_Whole(label);
    return label;
}

QLabel *Data_Label(const QString &text, QWidget *parent)
{
    QLabel *label = Data_Label(parent);
    label->setText(text);
    return label;
}

void Show_As_Written(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
}

void Show_Whole(QLabel *label)
{
    label->setWordWrap(true);
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    label->setSizePolicy(policy);
}

namespace {

// A label is polished before its size is first measured and before it is
// first drawn, which is when a rich text would load what it names: setting
// the format there takes every label before any markup is read.
class Text_Rule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
                Show_As_Written(label);
        return false;
    }
};

} // namespace

QObject *Install_Text_Rule(QObject *application)
{
    auto *rule = new Text_Rule(application);
    application->installEventFilter(rule);
    return rule;
}
