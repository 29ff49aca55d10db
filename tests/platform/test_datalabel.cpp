// Names that look like markup, shown by the program's labels: each as it was
// written, one line high, and nothing it names loaded.

#include "platform/datalabel.h"
#include "support/readwatch.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Markup_Names : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath(QStringLiteral("p.png"));
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        ASSERT_TRUE(image.save(picture));
    }

    // Bold, a picture on this disk, a device that reads without end, and an
    // entity.
    QStringList Names() const
    {
        return {QStringLiteral("<b>Ganesh</b> Saw Mill"), QStringLiteral("<img src=\"%1\"> Kota Timber").arg(picture),
                QStringLiteral("<img src=/dev/zero> Zenith Sawing"), QStringLiteral("Shree <i>Ram</i> &amp; Sons")};
    }

    QTemporaryDir folder;
    QString picture;
};

// A label made for data, given its text before or after it is shown, and a
// bare label under the application's rule.
TEST_F(Markup_Names, LabelsShowThemAsWrittenAndLoadNothing)
{
    test::Read_Watch pictureOpens(picture), deviceOpens(QStringLiteral("/dev/zero"));
    const std::unique_ptr<QObject> rule(Install_Text_Rule(qApp));
    for (const QString &name : Names()) {
        SCOPED_TRACE(name.toStdString());
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        QLabel *made = Data_Label(name, &w);
        QLabel *later = Data_Label(&w);
        auto *bare = new QLabel(name, &w);
        for (QLabel *label : {made, later, bare})
            layout->addWidget(label);
        w.show();
        QApplication::processEvents();
        later->setText(name);
        QApplication::processEvents();
        for (QLabel *label : {made, later, bare}) {
            EXPECT_EQ(label->text(), name);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // A data label wraps: its height is the one it takes at its width.
            const int height = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_LT(height, 2 * label->fontMetrics().height()) << "a line of text, no picture";
        }
    }
    EXPECT_EQ(pictureOpens.opens(), 0) << "the picture a name names was loaded";
    EXPECT_EQ(deviceOpens.opens(), 0) << "the device a name names was read";
}

// The rule takes only the labels left to guess: one made to read rich text
// on purpose keeps it.
TEST(TextRule, LeavesALabelMadeRichOnPurpose)
{
    const std::unique_ptr<QObject> rule(Install_Text_Rule(qApp));
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setText(QStringLiteral("<b>Total</b>"));
    label.show();
    QApplication::processEvents();
    EXPECT_EQ(label.textFormat(), Qt::RichText);
}

} // namespace
