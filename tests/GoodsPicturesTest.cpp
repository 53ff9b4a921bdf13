// The goods item's picture: read from a file only when it is an image, its
// size line, and the goods names put into empty descriptions.

#include "RulesFixture.h"

#include "stock/GoodsPictures.h"
#include "stock/StockKeys.h"
#include "store/View.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::View;
using Goods = stock::keys::Goods;

namespace {

// Tests the item picture operations on PICTOVAR rows, which point to goods through Kod_Tovara.
// Helpers add goods and picture rows through views of their own, stand the fixture's "Tovar" view
// on an item with "pictovar" refreshed after it, and read pictures and descriptions back through
// the kodtovar index limited to one goods code. Image files are written into the fixture's data
// directory from PNG bytes built in memory, so each test decides exactly which bytes are a valid
// image and which are broken.
class GoodsPicturesTest : public test::RulesFixture {
protected:
    qint64 addGoods(const QString& name)
    {
        View t(store, Db::Basa, "TOVAR");
        t.open();
        t.append();
        t.setValue(Goods::Name, name);
        t.post();
        return t.postedId();
    }

    void addPicture(qint64 goods, const QVariant& description)
    {
        View p(store, Db::Basa, "PICTOVAR");
        p.open();
        p.append();
        p.setValue("Kod_Tovara", goods);
        p.setValue("PS", description);
        p.post();
    }

    void standOn(qint64 code)
    {
        // Refreshed first so that rows added through other views can be located; "pictovar" is
        // refreshed after the move so that it shows the new item's pictures.
        view("Tovar").refresh();
        ASSERT_TRUE(view("Tovar").locate(Goods::Kod, code));
        view("pictovar").refresh();
    }

    // Descriptions of the goods' picture records, in their order.
    QStringList descriptions(qint64 goods)
    {
        View p(store, Db::Basa, "PICTOVAR");
        p.setIndexName("kodtovar");
        // Equal lower and upper bounds on the kodtovar index keep only this goods code's rows.
        p.setRange({goods}, {goods});
        p.open();
        QStringList out;
        for (p.first(); !p.isEmpty() && !p.eof(); p.next()) out << p.asString("PS");
        return out;
    }

    QByteArray storedPicture(qint64 goods)
    {
        View p(store, Db::Basa, "PICTOVAR");
        p.setIndexName("kodtovar");
        p.setRange({goods}, {goods});
        p.open();
        // Empty bytes mean the item has no picture row; otherwise the first row in index order is
        // read.
        return p.isEmpty() ? QByteArray() : p.value("Pict").toByteArray();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = data.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QByteArray png(int w, int h)
    {
        // A solid colour image encoded as PNG into memory; if encoding fails, the test fails.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "PNG"));
        return bytes;
    }
};

} // namespace

TEST_F(GoodsPicturesTest, OnlyAReadableImageBecomesThePictureAndTheRestIsRefused)
{
    const qint64 item = addGoods(QStringLiteral("Чайник"));
    standOn(item);
    const QByteArray first = png(64, 48);
    ASSERT_TRUE(stock::loadPictureFile(*ctx, writeFile("kettle.png", first)));
    // The item had no picture record: one is made for it, holding the file's bytes.
    EXPECT_EQ(storedPicture(item), first);
    EXPECT_EQ(descriptions(item).size(), 1);
    EXPECT_EQ(stock::pictureSize(storedPicture(item)), QSize(64, 48));
    EXPECT_EQ(stock::pictureSizeText(QSize(64, 48)), QStringLiteral("Размер картинки 64х48 pixel"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    // Not images: a text, a cut-off PNG, an empty file, a missing file.
    const std::pair<const char*, QByteArray> notImages[] = {
        {"notes.png", QByteArray("это не картинка, а текст")},
        {"cut.png", png(64, 48).left(60)},
        {"empty.jpg", QByteArray()},
    };
    // Each refusal shows one error naming the file and saying the picture was not changed, while
    // the stored bytes stay the first image.
    for (const auto& [name, bytes] : notImages) {
        SCOPED_TRACE(name);
        prompt.shown.clear();
        EXPECT_FALSE(stock::loadPictureFile(*ctx, writeFile(QString::fromLatin1(name), bytes)));
        ASSERT_EQ(prompt.of("error").size(), 1);
        EXPECT_TRUE(prompt.of("error").first().contains(QString::fromLatin1(name)));
        EXPECT_TRUE(prompt.of("error").first().contains(QStringLiteral("Картинка товара не изменена.")));
        EXPECT_EQ(storedPicture(item), first);
    }
    prompt.shown.clear();
    EXPECT_FALSE(stock::loadPictureFile(*ctx, data.filePath("absent.png")));
    EXPECT_EQ(prompt.of("error").size(), 1);
    EXPECT_EQ(storedPicture(item), first);

    // Another image replaces the picture in the same record.
    const QByteArray second = png(10, 20);
    // A second image overwrites the existing row rather than adding one.
    EXPECT_TRUE(stock::loadPictureFile(*ctx, writeFile("small.png", second)));
    EXPECT_EQ(storedPicture(item), second);
    EXPECT_EQ(descriptions(item).size(), 1);
}

TEST_F(GoodsPicturesTest, TheNameGoesOnlyIntoAnEmptyDescription)
{
    // Three cases: no picture row at all, a description of spaces only, and a real description.
    const qint64 without = addGoods(QStringLiteral("Молоко"));
    const qint64 blank = addGoods(QStringLiteral("Кефир"));
    const qint64 described = addGoods(QStringLiteral("Сыр"));
    addPicture(blank, QStringLiteral("   "));
    addPicture(described, QStringLiteral("Твёрдый, 45%"));

    struct Case {
        qint64 item;
        QStringList after;
        int changed;
    };
    const Case cases[] = {
        {without, {"Молоко"}, 1},
        {blank, {"Кефир"}, 1},
        {described, {"Твёрдый, 45%"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.join(',').toStdString());
        standOn(c.item);
        // changed counts the descriptions written: a row is created for an item without one, and
        // spaces count as empty.
        const stock::OperationResult r = stock::loadCurrentName(*ctx);
        EXPECT_TRUE(r.done);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(descriptions(c.item), c.after);
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST_F(GoodsPicturesTest, AllNamesFillEveryEmptyDescriptionAndLeaveThePersonWhereTheyStood)
{
    const qint64 a = addGoods(QStringLiteral("Мука"));
    const qint64 b = addGoods(QStringLiteral("Сахар"));
    const qint64 c = addGoods(QStringLiteral("Соль"));
    // A null description also counts as empty.
    addPicture(b, QVariant());
    addPicture(c, QStringLiteral("Поваренная, йодированная"));
    standOn(b);
    const int before = count(Db::Basa, "PICTOVAR");

    // Mука gets a new row and Сахар's null description is filled, making 2 changed, while Соль
    // keeps its text and is the 1 skipped.
    const stock::OperationResult r = stock::loadAllNames(*ctx);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(descriptions(a), QStringList{"Мука"});
    EXPECT_EQ(descriptions(b), QStringList{"Сахар"});
    EXPECT_EQ(descriptions(c), QStringList{"Поваренная, йодированная"});
    EXPECT_EQ(count(Db::Basa, "PICTOVAR"), before + 1);
    // After the run the view is back on Сахар, and "pictovar" shows its row with the new
    // description.
    EXPECT_EQ(view("Tovar").asInt(Goods::Kod), b);
    EXPECT_EQ(view("pictovar").asString("PS"), QStringLiteral("Сахар"));
    // A second run finds nothing empty.
    const stock::OperationResult again = stock::loadAllNames(*ctx);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(count(Db::Basa, "PICTOVAR"), before + 1);
}
